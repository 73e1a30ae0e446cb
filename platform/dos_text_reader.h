// Reads a DOS text file through one buffer: CR bytes are dropped, a line ends
// at LF, and a byte 26 (or the physical end) ends the text. Positions are
// exact byte offsets in the file, so a reader can resume where it stopped.
// Memory is the buffer alone, whatever the size of the file. Not safe to
// share between threads.
#ifndef PLATFORM_DOS_TEXT_READER_H_
#define PLATFORM_DOS_TEXT_READER_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

namespace platform {

class DosTextReader {
 public:
  static constexpr size_t kDefaultBufferSize = 128 * 1024;

  explicit DosTextReader(size_t buffer_size = kDefaultBufferSize);
  ~DosTextReader();
  DosTextReader(const DosTextReader&) = delete;
  DosTextReader& operator=(const DosTextReader&) = delete;

  // Opens `path` (a Linux path) for reading; a directory gives 5.
  IoStatus open(const std::string& path);
  // Opens the log the board may be writing now, at `path`: open(), then
  // stop_before_unfinished_line(), then read_by_mapping() where it can.
  IoStatus open_live_log(const std::string& path);
  void close();
  bool is_open() const { return fd_ >= 0; }

  // Reads the file through a read-only mapping from here on instead of
  // read(): no copy out of the page cache, and the pages behind the reader
  // are let go so that resident memory stays small. A file cut short or
  // failing while mapped gives a read error (EIO), never a fault. Returns
  // false, reading on with read(), where the file cannot be mapped (empty,
  // a /proc file, another reader's mapping in use). Call it after open() and
  // stop_before_unfinished_line(), before reading. The mapping is read in
  // areas of `area` bytes (a multiple of the page size; the default for
  // the largest pieces the page cache holds), no more than one resident.
  static constexpr size_t kDefaultArea = 2 * 1024 * 1024;
  bool read_by_mapping(size_t area = kDefaultArea);
  bool is_mapped() const { return map_ != nullptr; }

  // Ends the text before a last line that has no line end yet: the line a
  // writer is still writing, which is not a line until its LF comes. The
  // text as it stands now is read; what is written later is not. A byte 26
  // after the last LF ends the text as ever. Call it after open().
  void stop_before_unfinished_line();

  // The failure of the last open, read or seek, ok if none. A read error
  // ends the text, so callers check this once they have reached the end.
  IoStatus status() const {
    int error = error_ == 0 && mapping_failed() ? EIO : error_;
    return error == 0 ? IoStatus::Ok() : IoStatus::FromErrno(error, IoKind::kRead);
  }

  // Returns the next character (0-255), or -1 at the end of the text.
  int get();
  // Returns the next character without consuming it, or -1 at the end.
  int peek();

  // Reads like C's fgets with a buffer of max + 1: at most `max` characters,
  // the line end counted as one of them. The LF is consumed but not stored;
  // a longer line is left for the next call, piece by piece. Returns false
  // when no character was left.
  bool read_piece(std::string* out, size_t max);

  // The fast form of read_piece for the common case: when the whole piece
  // lies in the buffer, ends with its line end and holds no other CR, sets
  // `out` to it (valid until the next call on the reader) and returns true.
  // Returns false, consuming nothing, otherwise; read_piece then does it.
  bool read_piece_view(std::string_view* out, size_t max);

  // Reads one line and keeps its first `max` characters; the rest of the
  // line and its LF are consumed. Returns false when no character was left.
  bool read_line_cut(std::string* out, size_t max);

  // A pass over whole lines: given p[0, n) of the buffer, from the reader's
  // place (a line start) to the end of a line, it returns how many bytes of
  // whole lines it passed over, and sets *stop when the line there is to be
  // read rather than passed over.
  class LinePass {
   public:
    virtual size_t lines(const char* p, size_t n, bool* stop) = 0;

   protected:
    ~LinePass() = default;
  };

  // When the reader stands at the start of a line, lets `pass` pass over
  // whole lines, buffer after buffer, until it stops, the text ends, or a
  // line fills half the buffer (the piece reader reads it). The reader is
  // left at the start of the line it stopped at.
  void pass_lines(LinePass& pass);

  // Returns true when the next character begins a line.
  bool at_line_start() const { return at_line_start_; }

  // Returns true when no character is left (the physical end or a byte 26).
  bool at_end();

  // Returns the file offset of the next byte that will be delivered.
  int64_t position() const { return file_pos_ - static_cast<int64_t>(end_ - pos_); }
  // Returns the size of the file in bytes, or -1 on failure.
  int64_t size() const;
  // Moves to byte `offset`; inside the buffer only the read pointer moves.
  // A mapped reader moved back lets go of the pages it held first, so that
  // reading again keeps as little resident as reading on. Returns false
  // when the system refuses the move.
  bool seek(int64_t offset);
  // The offset where the text ends at the latest, as far as known without
  // reading it: the limit of stop_before_unfinished_line or end_text_at, else
  // the file's size; -1 when the system does not tell the size.
  int64_t text_limit() const { return limit_ >= 0 ? limit_ : size(); }

  // Reads up to `n` bytes at `offset` as they stand in the file, leaving the
  // reader where it is. Returns the number read; -1 on a failure.
  int64_t read_at(int64_t offset, char* out, size_t n) const;

  // Returns the offset of the first byte 26 in [from, to) of the file, or
  // `to` when there is none, the reader left where it is: read a MiB at a
  // time, or, where the file is mapped and that is cheaper, through the
  // mapping an area at a time, let go again behind. -1 on a read failure (or
  // a file now shorter than `to`), which status() then reports.
  int64_t find_end_of_text(int64_t from, int64_t to);
  // How find_end_of_text searches a mapped file: the cheaper way as timed
  // (the default), or always the one named, for the tests of each.
  enum class SearchWay { kTimed, kRead, kMapping };
  static void set_search_way(SearchWay way) { search_way_ = way; }

  // Ends the text at `offset` at the latest: what is written after a first
  // reading is not read by the second.
  void end_text_at(int64_t offset) {
    if (limit_ < 0 || offset < limit_) limit_ = offset;
  }
  // The number of bytes in the buffer and the offset of its first byte.
  size_t buffered() const { return end_; }
  int64_t buffer_start() const { return file_pos_ - static_cast<int64_t>(end_); }

 private:
  // Keeps the undelivered bytes and reads more behind them. Returns false
  // when nothing more could be read.
  bool fill();
  // Moves the end of the mapped window on and lets go of the pages behind.
  bool extend_mapped_window();
  // The offset where the mapped text ends at the latest: the file's end, or
  // the limit of stop_before_unfinished_line.
  size_t mapped_text_end() const;
  // Lets go of the pages well behind the reader and populates those up to
  // `upto`. Returns false, the read failed, when a page cannot be read.
  bool populate_mapping(size_t upto);
  // pass_lines over the mapping, beyond the piece reader's window.
  bool pass_mapped_lines(LinePass& pass);
  // Cuts the mapping up to `upto` into areas of their own.
  void split_mapping(size_t upto);
  // Lets the mapping's pages before `upto` go.
  void release_mapping(size_t upto);
  // Reads on with read() from the reader's place, past the end of its
  // area, and back through the mapping.
  void start_detour();
  void end_detour();
  // Lets the mapping be read again from `offset` on, as from a fresh start.
  void restart_mapping_at(size_t offset);
  // find_end_of_text's two ways: they set *found to the byte 26 or the end
  // of the stretch, and return false on a read failure.
  bool search_by_read(int64_t from, int64_t to, std::vector<char>* block, int64_t* found);
  bool search_by_mapping(size_t from, size_t to, int64_t* found);
  void unmap();
  // True when a page of this reader's mapping could not be read.
  bool mapping_failed() const;
  // Ends the mapped text where the reader stands, with a read failure (EIO).
  // Returns false.
  bool end_with_read_failure();

  static inline SearchWay search_way_ = SearchWay::kTimed;
  int fd_ = -1;
  std::vector<char> buf_;
  const char* data_;     // the buffer, or the mapping, whose offsets pos_ and end_ are
  size_t window_;        // the buffer's size, or how far a mapped window moves on
  char* map_ = nullptr;  // the whole file, read-only, when mapped
  size_t map_size_ = 0;
  size_t area_ = kDefaultArea;
  size_t split_ = 0;         // the mapping is cut into areas up to this,
  size_t joined_ = 0;        // and joined again up to this
  bool detour_ = false;      // reading with read() across an area's end,
  size_t detour_until_ = 0;  // up to this
  size_t released_ = 0;      // the mapping's pages before this are let go
  size_t populated_ = 0;     // and those from there to this are populated
  size_t pass_ahead_ = 0;    // where a pass over lines looked ahead to last,
  size_t pass_end_ = 0;      // and the end of the whole lines before it
  size_t pos_ = 0;           // next byte to deliver
  size_t end_ = 0;           // end of valid bytes
  int64_t file_pos_ = 0;     // file offset of buf_[end_]
  int64_t limit_ = -1;       // the offset where the text ends, -1 for the file's end
  bool eof_ = false;         // physical end, byte 26 or read error met
  bool at_line_start_ = true;
  int error_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_DOS_TEXT_READER_H_
