#include "platform/dos_text_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"
#include "platform/files.h"

namespace platform {

namespace {

// How far the piece reader's mapped window moves on at a time (each step
// searched for byte 26), how far a pass over lines looks ahead (it finds
// byte 26 itself: to the next multiple of kPassWindow at least half of it
// on, so that passes resumed close together end alike), and how much is
// populated at a time.
constexpr size_t kMappedStep = 4 * 1024;
constexpr size_t kPassWindow = 256 * 1024;
constexpr size_t kPopulate = 256 * 1024;
// How far past the end of an area the reader reads with read() (see
// start_detour), and how far behind the reader areas are joined again, so
// that they do not grow in number with the file.
constexpr size_t kDetour = 16 * 1024;
constexpr size_t kJoinBehind = 4 * 1024 * 1024;

constexpr char kEndOfText = 26;

}  // namespace

DosTextReader::DosTextReader(size_t buffer_size)
    : buf_(buffer_size < 16 ? 16 : buffer_size), data_(buf_.data()), window_(buf_.size()) {}

DosTextReader::~DosTextReader() { close(); }

IoStatus DosTextReader::open(const std::string& path) {
  close();
  // A device or FIFO never ends, or never begins: only a file is text.
  if (IoStatus opened = open_regular_file(path, O_RDONLY, &fd_); !opened.ok()) {
    error_ = opened.error;
    return opened;
  }
  pos_ = end_ = 0;
  file_pos_ = 0;
  limit_ = -1;
  eof_ = false;
  at_line_start_ = true;
  error_ = 0;
  return IoStatus::Ok();
}

IoStatus DosTextReader::open_live_log(const std::string& path) {
  if (IoStatus opened = open(path); !opened.ok()) return opened;
  stop_before_unfinished_line();  // the board may be writing it now
  read_by_mapping();
  return IoStatus::Ok();
}

void DosTextReader::close() {
  unmap();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = end_ = 0;
  file_pos_ = 0;
  limit_ = -1;
  eof_ = true;
}

bool DosTextReader::fill() {
  if (fd_ < 0 || eof_) return false;
  if (map_ != nullptr && !detour_) return extend_mapped_window();
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buf_.size()) return false;
  size_t room = buf_.size() - end_;
  // Across an area's end, no further than the mapping is to take over.
  if (detour_ && file_pos_ >= 0) {
    const size_t upto = detour_until_ + kMappedStep;
    const size_t at = static_cast<size_t>(file_pos_);
    room = std::min(room, at < upto ? upto - at : kMappedStep);
  }
  if (limit_ >= 0) {
    if (file_pos_ >= limit_) {
      eof_ = true;
      return false;
    }
    room = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(room), limit_ - file_pos_));
  }
  size_t fresh = 0;
  if (int failed = read_full(fd_, buf_.data() + end_, room, &fresh); failed != 0) {
    error_ = failed;
    eof_ = true;
  } else if (fresh == 0) {
    // A file now shorter than when it was mapped (across an area's end), or
    // than the text that stop_before_unfinished_line measured, was cut
    // short: a read failure, as a fault in the mapping would be.
    if (detour_ && static_cast<uint64_t>(file_pos_) < map_size_) error_ = EIO;
    if (limit_ >= 0 && file_pos_ < limit_) error_ = EIO;
    eof_ = true;
  }
  if (fresh == 0) return false;
  file_pos_ += static_cast<int64_t>(fresh);
  if (const void* z = std::memchr(buf_.data() + end_, kEndOfText, fresh)) {
    size_t keep = static_cast<size_t>(static_cast<const char*>(z) - (buf_.data() + end_));
    file_pos_ -= static_cast<int64_t>(fresh - keep);
    fresh = keep;
    eof_ = true;
  }
  end_ += fresh;
  return fresh > 0;
}

int DosTextReader::peek() {
  for (;;) {
    while (pos_ < end_) {
      if (data_[pos_] != '\r') return static_cast<unsigned char>(data_[pos_]);
      ++pos_;
    }
    if (!fill()) return -1;
  }
}

int DosTextReader::get() {
  int c = peek();
  if (c >= 0) {
    ++pos_;
    at_line_start_ = c == '\n';
  }
  return c;
}

bool DosTextReader::at_end() { return pos_ == end_ && !fill(); }

bool DosTextReader::read_piece(std::string* out, size_t max) {
  out->clear();
  size_t count = 0;
  while (count < max) {
    if (pos_ == end_ && !fill()) break;
    const char* start = data_ + pos_;
    size_t avail = end_ - pos_;
    const void* lf = std::memchr(start, '\n', avail);
    size_t seg = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : avail;
    size_t used = 0;
    while (used < seg && count < max) {
      size_t room = max - count;
      size_t run = seg - used;
      const void* cr = std::memchr(start + used, '\r', run < room ? run : room);
      size_t take = cr ? static_cast<size_t>(static_cast<const char*>(cr) - (start + used))
                       : (run < room ? run : room);
      out->append(start + used, take);
      count += take;
      used += take;
      if (cr) ++used;  // drop the CR
    }
    while (used < seg && data_[pos_ + used] == '\r') ++used;  // CRs cost nothing
    pos_ += used;
    if (count == max) break;
    if (lf && used == seg) {
      ++pos_;
      at_line_start_ = true;
      return true;
    }
  }
  at_line_start_ = false;
  return count > 0;
}

bool DosTextReader::read_piece_view(std::string_view* out, size_t max) {
  const char* start = data_ + pos_;
  size_t avail = end_ - pos_;
  const void* lf = std::memchr(start, '\n', avail);
  if (lf == nullptr) return false;
  size_t n = static_cast<size_t>(static_cast<const char*>(lf) - start);
  size_t content = n > 0 && start[n - 1] == '\r' ? n - 1 : n;
  if (content + 1 > max || std::memchr(start, '\r', content) != nullptr) return false;
  *out = std::string_view(start, content);
  pos_ += n + 1;
  at_line_start_ = true;
  return true;
}

bool DosTextReader::read_line_cut(std::string* out, size_t max) {
  if (!read_piece(out, max + 1)) return false;
  if (at_line_start_) return true;
  if (out->size() > max) out->resize(max);
  for (int c = get(); c >= 0 && c != '\n'; c = get()) {
  }
  at_line_start_ = true;
  return true;
}

void DosTextReader::pass_lines(LinePass& pass) {
  if (!at_line_start_) return;
  for (;;) {
    if (map_ != nullptr && !detour_) {
      pass_mapped_lines(pass);
      if (!detour_) return;  // else it met the end of an area: on from a buffer
    }
    if (detour_ && position() >= static_cast<int64_t>(detour_until_) && !eof_) {
      end_detour();
      continue;
    }
    const char* start = data_ + pos_;
    const void* last_lf = memrchr(start, '\n', end_ - pos_);
    if (last_lf != nullptr) {
      bool stop = false;
      pos_ += pass.lines(start, static_cast<size_t>(static_cast<const char*>(last_lf) - start) + 1,
                         &stop);
      if (stop) return;
      if (detour_) continue;
    }
    if (end_ - pos_ >= window_ / 2 || !fill()) return;
  }
}

void DosTextReader::stop_before_unfinished_line() {
  int64_t end = size();
  if (end <= 0) return;  // empty, or a file whose size the system does not tell (/proc)
  // From the end back to the nearest LF or byte 26: an LF ends the last
  // whole line; a byte 26 ends the text by itself.
  char block[64 * 1024];
  for (int64_t at = end; at > 0;) {
    int64_t from =
        at > static_cast<int64_t>(sizeof block) ? at - static_cast<int64_t>(sizeof block) : 0;
    const size_t want = static_cast<size_t>(at - from);
    size_t got = 0;
    // A failure comes again where the text is read; a file now shorter
    // than its size just told ends where the read ends.
    if (pread_full(fd_, block, want, from, &got) != 0 || got < want) return;
    for (int64_t i = static_cast<int64_t>(got) - 1; i >= 0; --i) {
      if (block[i] == kEndOfText) return;
      if (block[i] == '\n') {
        limit_ = from + i + 1;
        return;
      }
    }
    at = from;
  }
  limit_ = 0;
}

int64_t DosTextReader::size() const {
  if (fd_ < 0) return -1;
  struct stat st;
  if (fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t DosTextReader::read_at(int64_t offset, char* out, size_t n) const {
  size_t got = 0;
  if (fd_ < 0 || offset < 0 || pread_full(fd_, out, n, offset, &got) != 0) return -1;
  return static_cast<int64_t>(got);
}

namespace {

int64_t monotonic_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

bool DosTextReader::search_by_read(int64_t from, int64_t to, std::vector<char>* block,
                                   int64_t* found) {
  block->resize(1 << 20);
  for (int64_t at = from; at < to;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(to - at, 1 << 20));
    size_t got = 0;
    if (int err = pread_full(fd_, block->data(), want, at, &got); err != 0 || got < want) {
      error_ = err != 0 ? err : EIO;  // a file now shorter than its text
      return false;
    }
    if (const void* z = std::memchr(block->data(), kEndOfText, got); z != nullptr) {
      *found = at + (static_cast<const char*>(z) - block->data());
      return true;
    }
    at += static_cast<int64_t>(got);
  }
  *found = to;
  return true;
}

bool DosTextReader::search_by_mapping(size_t from, size_t to, int64_t* found) {
  // Its own cursor: the reader's window and its populate and release marks
  // stay where reading left them.
  for (size_t at = from; at < to;) {
    const size_t area_end = std::min(to, (at / area_ + 1) * area_);
#ifdef MADV_POPULATE_READ
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t first = at & ~(page - 1);
    if (madvise(map_ + first, area_end - first, MADV_POPULATE_READ) != 0 && errno == EFAULT) {
      error_ = EIO;
      return false;
    }
#endif
    const void* z = std::memchr(map_ + at, kEndOfText, area_end - at);
    if (mapping_failed()) {
      error_ = EIO;
      return false;
    }
    // Whole areas behind are let go again: the search keeps none resident.
    const size_t whole = at / area_ * area_;
    if (area_end % area_ == 0 && whole >= released_) {
      madvise(map_ + whole, area_end - whole, MADV_DONTNEED);
    }
    if (z != nullptr) {
      *found = static_cast<int64_t>(static_cast<const char*>(z) - map_);
      return true;
    }
    at = area_end;
  }
  *found = static_cast<int64_t>(to);
  return true;
}

int64_t DosTextReader::find_end_of_text(int64_t from, int64_t to) {
  if (fd_ < 0 || from < 0 || to < from) return -1;
  std::vector<char> block;  // for the reads, made on the first
  int64_t at = from, found = to;
  bool by_mapping = false;
  const int64_t area = static_cast<int64_t>(area_);
  const bool mappable = map_ != nullptr && static_cast<uint64_t>(to) <= map_size_;
  if (mappable && search_way_ != SearchWay::kTimed) {
    by_mapping = search_way_ == SearchWay::kMapping;
  } else if (mappable && to - from >= 8 * area) {
    // Mapping the large pieces of a log read from disk costs less than a
    // copy; mapping the 4 KiB pieces of one the board appended line by line
    // costs three times as much, and no call tells which pieces the page
    // cache holds. So an area is searched each way, and the cheaper way
    // takes the rest.
    const int64_t start = (from / area + 1) * area;
    const int64_t t0 = monotonic_ns();
    if (!search_by_read(from, start + area, &block, &found)) return -1;
    if (found < start + area) return found;
    const int64_t t1 = monotonic_ns();
    if (!search_by_mapping(static_cast<size_t>(start + area), static_cast<size_t>(start + 2 * area),
                           &found)) {
      return -1;
    }
    if (found < start + 2 * area) return found;
    const int64_t t2 = monotonic_ns();
    by_mapping = (t2 - t1) < (t1 - t0) * area / (start + area - from);
    at = start + 2 * area;
  }
  const bool ok = by_mapping ? search_by_mapping(static_cast<size_t>(at), static_cast<size_t>(to), &found)
                             : search_by_read(at, to, &block, &found);
  return ok ? found : -1;
}

bool DosTextReader::seek(int64_t offset) {
  if (fd_ < 0) return false;
  // Back through a mapping: the pages read are let go, and read afresh.
  if (map_ != nullptr && offset >= 0 && offset < position()) {
    restart_mapping_at(static_cast<size_t>(offset));
    end_ = 0;  // the window is made anew below
  }
  int64_t start = buffer_start();
  if (offset >= start && offset - start < static_cast<int64_t>(end_)) {
    pos_ = static_cast<size_t>(offset - start);
    at_line_start_ = true;
    return true;
  }
  if (map_ != nullptr && offset >= 0 && offset <= static_cast<int64_t>(map_size_)) {
    detour_ = false;
    data_ = map_;
    window_ = kMappedStep;
    pos_ = end_ = static_cast<size_t>(offset);
    file_pos_ = offset;
    eof_ = false;
    at_line_start_ = true;
    return true;
  }
  if (offset < 0 || lseek(fd_, offset, SEEK_SET) < 0) {
    error_ = offset < 0 ? EINVAL : errno;
    return false;
  }
  pos_ = end_ = 0;
  file_pos_ = offset;
  eof_ = false;
  at_line_start_ = true;
  return true;
}

namespace {

// The one mapping a SIGBUS may hit: the handler puts a page of zeros where a
// page could not be read (the file was cut short, or the disk failed) and
// notes it, so the read goes on and the reader reports the failure.
char* volatile g_mapped = nullptr;
volatile size_t g_mapped_size = 0;
volatile sig_atomic_t g_failed = 0;
struct sigaction g_saved_action;

void on_sigbus(int signal, siginfo_t* info, void* /*context*/) {
  char* at = static_cast<char*>(info->si_addr);
  char* base = g_mapped;
  if (base == nullptr || at < base || at >= base + g_mapped_size) {
    sigaction(signal, &g_saved_action, nullptr);  // not ours: the fault happens again, as before
    return;
  }
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) & ~(page - 1));
  if (mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
    sigaction(signal, &g_saved_action, nullptr);
    return;
  }
  g_failed = 1;
}

}  // namespace

bool DosTextReader::read_by_mapping(size_t area) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  if (area < page || area % page != 0) return false;
  if (fd_ < 0 || map_ != nullptr || g_mapped != nullptr || pos_ != end_ || file_pos_ != 0) {
    return false;
  }
  int64_t size = this->size();
  if (size <= 0 || static_cast<uint64_t>(size) > SIZE_MAX) return false;
  void* mapped = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) return false;
  madvise(mapped, static_cast<size_t>(size), MADV_SEQUENTIAL);
  struct sigaction action {};
  action.sa_sigaction = on_sigbus;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  g_failed = 0;
  g_mapped_size = static_cast<size_t>(size);
  g_mapped = static_cast<char*>(mapped);
  sigaction(SIGBUS, &action, &g_saved_action);
  map_ = static_cast<char*>(mapped);
  map_size_ = static_cast<size_t>(size);
  data_ = map_;
  window_ = kMappedStep;
  released_ = populated_ = 0;
  pass_ahead_ = pass_end_ = 0;
  area_ = area;
  split_ = joined_ = 0;
  detour_ = false;
  return true;
}

void DosTextReader::unmap() {
  if (map_ == nullptr) return;
  sigaction(SIGBUS, &g_saved_action, nullptr);
  g_mapped = nullptr;
  g_mapped_size = 0;
  munmap(map_, map_size_);
  detour_ = false;
  map_ = nullptr;
  map_size_ = 0;
  data_ = buf_.data();
  window_ = buf_.size();
}

bool DosTextReader::mapping_failed() const { return map_ != nullptr && g_failed != 0; }

bool DosTextReader::end_with_read_failure() {
  error_ = EIO;
  eof_ = true;
  // What a pass went over counts as read: the window ends there, never
  // before the reader, so that what is left of it is nothing.
  if (end_ < pos_) end_ = pos_;
  file_pos_ = static_cast<int64_t>(end_);
  return false;
}

size_t DosTextReader::mapped_text_end() const {
  size_t stop = map_size_;
  if (limit_ >= 0 && static_cast<uint64_t>(limit_) < stop) stop = static_cast<size_t>(limit_);
  return stop;
}

void DosTextReader::split_mapping(size_t upto) {
  // Each area ahead gets advice other than its neighbours', and with it an
  // area of the mapping of its own; those well behind share one again. (A
  // reader that moved on by seek() starts where it stands.)
  if (split_ < released_) split_ = released_;
  while (split_ < upto && split_ < map_size_) {
    const size_t len = std::min(area_, map_size_ - split_);
    madvise(map_ + split_, len, (split_ / area_) % 2 != 0 ? MADV_NORMAL : MADV_SEQUENTIAL);
    split_ += len;
  }
  const size_t behind =
      released_ > kJoinBehind + area_ ? (released_ - kJoinBehind) / area_ * area_ : 0;
  if (behind > joined_) {
    madvise(map_ + joined_, behind - joined_, MADV_RANDOM);
    joined_ = behind;
  }
}

void DosTextReader::release_mapping(size_t upto) {
  if (upto <= released_) return;
  madvise(map_ + released_, upto - released_, MADV_DONTNEED);
  released_ = upto;
}

bool DosTextReader::populate_mapping(size_t upto) {
  // What lies well behind the reader is not read again: let its pages go.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Whole areas only: a piece of the page cache partly let go is mapped
  // whole again where what is left of it is touched.
  release_mapping(pos_ / area_ * area_);
  if (released_ > populated_) populated_ = released_;
  // The area after the one touched, too: it bounds that one.
  split_mapping(upto + 2 * area_);
#ifdef MADV_POPULATE_READ
  // The pages ahead in one call rather than one fault each; a page that
  // cannot be read is told here, where reading it would fault.
  while (populated_ < upto) {
    size_t from = populated_ & ~(page - 1);
    size_t to = std::min(map_size_, (from / kPopulate + 1) * kPopulate);
    if (madvise(map_ + from, to - from, MADV_POPULATE_READ) != 0 && errno == EFAULT) {
      return end_with_read_failure();
    }
    populated_ = to;
  }
#else
  (void)upto;
#endif
  return true;
}

void DosTextReader::start_detour() {
  // The bytes across the end of the area are read with read() rather than
  // through the mapping, the area let go first: no two areas are ever
  // resident at once. (The page cache may hold a file in pieces of up to
  // 2 MiB, and the kernel maps such a piece whole where it is touched.)
  const size_t at = static_cast<size_t>(position());
  const size_t area_end = (at / area_ + 1) * area_;
  release_mapping(std::min(area_end, map_size_));
  detour_ = true;
  detour_until_ = area_end + std::min(kDetour, area_ / 8);
  data_ = buf_.data();
  window_ = buf_.size();
  pos_ = end_ = 0;
  file_pos_ = static_cast<int64_t>(at);
  if (lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0) {
    error_ = errno;
    eof_ = true;
  }
}

void DosTextReader::restart_mapping_at(size_t offset) {
  const size_t from = offset / area_ * area_;
  const size_t held = std::max({released_, populated_, split_, end_});
  if (from < held) madvise(map_ + from, std::min(held + 2 * area_, map_size_) - from, MADV_DONTNEED);
  released_ = populated_ = split_ = from;
  joined_ = std::min(joined_, from);
  pass_ahead_ = pass_end_ = 0;
}

void DosTextReader::end_detour() {
  const size_t at = static_cast<size_t>(position());
  detour_ = false;
  data_ = map_;
  window_ = kMappedStep;
  pos_ = end_ = at;
  file_pos_ = static_cast<int64_t>(at);
}

bool DosTextReader::extend_mapped_window() {
  const size_t stop = mapped_text_end();
  if (end_ >= stop) {
    // A file cut inside its last page reads as zeros there rather than faulting.
    if (size() < static_cast<int64_t>(map_size_)) error_ = EIO;
    eof_ = true;
    return false;
  }
  const size_t area_end = (pos_ / area_ + 1) * area_;
  if (end_ >= area_end) {
    start_detour();
    return fill();
  }
  size_t next = std::min({stop, end_ + kMappedStep, area_end});
  if (!populate_mapping(next)) return false;
  // Where the pages were not populated, a page that cannot be read faults
  // here, at its first touch.
  const void* z = std::memchr(map_ + end_, kEndOfText, next - end_);
  if (mapping_failed()) return end_with_read_failure();
  if (z != nullptr) {
    next = static_cast<size_t>(static_cast<const char*>(z) - map_);
    eof_ = true;
  }
  bool grew = next > end_;
  end_ = next;
  file_pos_ = static_cast<int64_t>(end_);
  return grew;
}

bool DosTextReader::pass_mapped_lines(LinePass& pass) {
  // Up to a byte 26 the piece reader found, or the text's end.
  for (;;) {
    const size_t stop = eof_ ? end_ : mapped_text_end();
    const size_t area_end = (pos_ / area_ + 1) * area_;
    const size_t grid = (pos_ + kPassWindow / 2) / kPassWindow * kPassWindow + kPassWindow;
    const size_t ahead = std::min({stop, grid, area_end});
    if (pos_ >= ahead || !populate_mapping(ahead)) return false;
    const char* start = map_ + pos_;
    // The whole lines up to there, found once for every pass that ends there.
    if (pass_ahead_ != ahead) {
      const void* last_lf = memrchr(start, '\n', ahead - pos_);
      pass_ahead_ = ahead;
      pass_end_ = last_lf == nullptr
                      ? 0
                      : static_cast<size_t>(static_cast<const char*>(last_lf) - map_) + 1;
      if (mapping_failed()) return end_with_read_failure();
    }
    if (pass_end_ <= pos_) {
      // The line across the end of an area is read from a buffer.
      if (ahead == area_end && ahead < stop) start_detour();
      return false;  // else an unfinished or very long line: the piece reader's
    }
    bool stopped = false;
    // The pass finds byte 26 itself: the lines it passes over hold none.
    pos_ += pass.lines(start, pass_end_ - pos_, &stopped);
    if (mapping_failed()) return end_with_read_failure();
    if (end_ < pos_) {
      end_ = pos_;
      file_pos_ = static_cast<int64_t>(end_);
    }
    if (stopped) return true;
  }
}

}  // namespace platform
