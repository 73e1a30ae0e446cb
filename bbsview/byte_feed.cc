/*
 * Refills the reader's buffer from its source once fewer bytes lie ahead than asked for.
 */
#include "bbsview/byte_feed.h"

namespace bbsview {

bool StringSource::read_more(std::string* out) {
  if (given_ || bytes_.empty()) return false;
  given_ = true;
  out->append(bytes_);
  return true;
}

std::string_view ByteFeed::ahead(size_t n) {
  if (buffer_.size() - at_ < n) fill(n);
  return std::string_view(buffer_).substr(at_, n);
}

bool ByteFeed::fill(size_t n) {
  // Dropping the read bytes while base_ grows by at_ keeps position() unchanged.
  buffer_.erase(0, at_);
  base_ += at_;
  at_ = 0;
  while (!ended_ && buffer_.size() < n) {
    if (!source_->read_more(&buffer_)) ended_ = true;
  }
  return !buffer_.empty();
}

}  // namespace bbsview
