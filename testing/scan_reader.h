// A log opened for a scan the way a test or fuzzer of the call scan asks:
// read through a buffer of `buffer` bytes or, when that is 0, through a
// mapping in areas of `area` bytes.
#ifndef TESTING_SCAN_READER_H_
#define TESTING_SCAN_READER_H_

#include <cstddef>
#include <string>

#include "platform/dos_text_reader.h"

namespace testing_support {

class ScanReader {
 public:
  // `whole_lines`: stop before an unfinished last line, as the programs do.
  ScanReader(const std::string& path, size_t buffer,
             size_t area = platform::DosTextReader::kDefaultArea, bool whole_lines = true)
      : reader_(buffer == 0 ? platform::DosTextReader::kDefaultBufferSize : buffer) {
    opened_ = reader_.open(path).ok();
    if (opened_ && whole_lines) reader_.stop_before_unfinished_line();
    bool mapped = opened_ && buffer == 0 && reader_.read_by_mapping(area);
    ok_ = opened_ && (buffer != 0 || mapped);
  }
  ScanReader(const ScanReader&) = delete;
  ScanReader& operator=(const ScanReader&) = delete;

  // Whether the log opened, and was mapped when asked.
  bool ok() const { return ok_; }
  bool opened() const { return opened_; }
  platform::DosTextReader& get() { return reader_; }

 private:
  platform::DosTextReader reader_;
  bool opened_ = false;
  bool ok_ = false;
};

}  // namespace testing_support

#endif  // TESTING_SCAN_READER_H_
