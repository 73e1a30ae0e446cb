// The bytes a reader takes one at a time, from a string or from a file read
// piece by piece, with a short look ahead. What lies behind the reader is let
// go, so that memory stays one piece whatever the size of the file. Not safe
// to share between threads.
#ifndef BBSVIEW_BYTE_FEED_H_
#define BBSVIEW_BYTE_FEED_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace bbsview {

// Where a feed's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Appends the next bytes to `out`; returns false when none are left.
  virtual bool read_more(std::string* out) = 0;
};

// A string, given whole.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  bool read_more(std::string* out) override;

 private:
  std::string_view bytes_;
  bool given_ = false;
};

class ByteFeed {
 public:
  static constexpr int kEnd = -1;

  explicit ByteFeed(ByteSource* source) : source_(source) {}
  ByteFeed(const ByteFeed&) = delete;
  ByteFeed& operator=(const ByteFeed&) = delete;

  // Returns the next byte and moves past it, or kEnd.
  int next() {
    if (at_ >= buffer_.size() && !fill(1)) return kEnd;
    return static_cast<unsigned char>(buffer_[at_++]);
  }
  // Returns the next byte, or kEnd, and stays.
  int peek() {
    if (at_ >= buffer_.size() && !fill(1)) return kEnd;
    return static_cast<unsigned char>(buffer_[at_]);
  }
  // Returns up to `n` bytes from here on, fewer at the end; valid until the
  // next call.
  std::string_view ahead(size_t n);
  // The offset of the next byte.
  size_t position() const { return base_ + at_; }

 private:
  // Lets go of what was read and reads on until `n` bytes lie ahead or the
  // source ends; returns false when none lies ahead.
  bool fill(size_t n);

  ByteSource* source_;
  std::string buffer_;
  size_t at_ = 0;    // of the next byte in buffer_
  size_t base_ = 0;  // the offset of buffer_[0]
  bool ended_ = false;
};

}  // namespace bbsview

#endif  // BBSVIEW_BYTE_FEED_H_
