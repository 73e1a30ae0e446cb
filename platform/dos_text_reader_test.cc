#include "platform/dos_text_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// The pieces of `bytes`, which reading through a mapping must give alike.
std::vector<std::string> pieces_of(const std::string& bytes, size_t max, size_t buffer = 64) {
  TempDir dir;
  dir.write("t.txt", bytes);
  std::vector<std::string> got[2];
  for (bool mapped : {false, true}) {
    DosTextReader reader(buffer);
    EXPECT_TRUE(reader.open(dir.file("t.txt")).ok());
    EXPECT_EQ(mapped && !bytes.empty(), mapped && reader.read_by_mapping());
    std::string piece;
    while (reader.read_piece(&piece, max)) got[mapped].push_back(piece);
    EXPECT_TRUE(reader.status().ok());
  }
  EXPECT_EQ(got[0], got[1]) << "mapped";
  return got[0];
}

TEST(DosTextReader, DropsCrAndEndsAtByte26) {
  using V = std::vector<std::string>;
  EXPECT_EQ((V{"one", "two", ""}), pieces_of("one\r\ntw\ro\r\n\r\n", 254));
  EXPECT_EQ((V{"one", "tw"}), pieces_of("one\r\ntw\x1ao\r\nthree\r\n", 254));
  EXPECT_EQ((V{"last"}), pieces_of("last", 254));  // no line end at the end
  EXPECT_EQ(V{}, pieces_of("\x1a"
                           "after",
                           254));
  EXPECT_EQ(V{}, pieces_of("\r", 254));
}

// The byte 26 search and the reads at an offset leave the reader where it
// stands, mapped or not; a file shorter than the stretch asked for is a read
// failure, which the status then tells.
TEST(DosTextReader, FindsTheEndOfTextAndReadsAtAnOffsetInPlace) {
  TempDir dir;
  std::string bytes(3 << 20, 'x');  // across the search's MiB blocks
  bytes[5] = '\x1a';
  bytes[(2 << 20) + 7] = '\x1a';
  dir.write("t.txt", bytes);
  const int64_t size = static_cast<int64_t>(bytes.size());
  // Mapped in small areas too, so that the search times an area each way
  // and goes on through the mapping where that was the cheaper.
  using Way = DosTextReader::SearchWay;
  for (auto [area, way] : {std::pair{size_t{0}, Way::kTimed}, {DosTextReader::kDefaultArea, Way::kTimed},
                           {size_t{4096}, Way::kTimed}, {size_t{4096}, Way::kRead},
                           {size_t{4096}, Way::kMapping}}) {
    DosTextReader::set_search_way(way);
    const bool mapped = area != 0;
    DosTextReader reader(64);
    ASSERT_TRUE(reader.open(dir.file("t.txt")).ok());
    EXPECT_EQ(mapped, mapped && reader.read_by_mapping(area));
    EXPECT_EQ(5, reader.find_end_of_text(0, size));
    EXPECT_EQ(size, reader.find_end_of_text((2 << 20) + 8, size));
    EXPECT_EQ((2 << 20) + 7, reader.find_end_of_text(6, size));
    EXPECT_EQ(5, reader.find_end_of_text(5, 6));
    EXPECT_EQ(4, reader.find_end_of_text(0, 4));  // none before the end asked for
    char got[4];
    EXPECT_EQ(4, reader.read_at(3, got, sizeof got));
    EXPECT_EQ(std::string("xx\x1ax"), std::string(got, 4));
    EXPECT_EQ(0, reader.position());
    EXPECT_EQ('x', reader.get());  // read from where it stood
    EXPECT_TRUE(reader.status().ok());
    EXPECT_EQ(-1, reader.find_end_of_text(6, size + 10));
    EXPECT_FALSE(reader.status().ok());
  }
  DosTextReader::set_search_way(Way::kTimed);
}

TEST(DosTextReader, PiecesCountTheLineEnd) {
  const std::string a253(253, 'a'), a254(254, 'a'), a255(255, 'a');
  using V = std::vector<std::string>;
  // Like fgets with 255 bytes: 253 characters and the LF fit in one piece.
  EXPECT_EQ((V{a253, "x"}), pieces_of(a253 + "\r\nx\r\n", 254));
  EXPECT_EQ((V{a254, "", "x"}), pieces_of(a254 + "\r\nx\r\n", 254));
  EXPECT_EQ((V{a254, "a", "x"}), pieces_of(a255 + "\nx\n", 254));
  // A CR inside a long line takes no room.
  EXPECT_EQ((V{a254, "b"}), pieces_of(a253 + "\ra\rb\n", 254, 16));
}

TEST(DosTextReader, CutLinesSkipTheirRest) {
  TempDir dir;
  dir.write("t.txt", std::string(300, 'x') + "\r\nnext\r\n");
  DosTextReader reader(100);
  ASSERT_TRUE(reader.open(dir.file("t.txt")).ok());
  std::string line;
  ASSERT_TRUE(reader.read_line_cut(&line, 255));
  EXPECT_EQ(std::string(255, 'x'), line);
  ASSERT_TRUE(reader.read_line_cut(&line, 255));
  EXPECT_EQ("next", line);
  EXPECT_TRUE(reader.at_end());
}

TEST(DosTextReader, PositionsAreExactFileOffsets) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += std::string(static_cast<size_t>(i * 7 % 255), 'a' + static_cast<char>(i % 26)) + "\r\n";
  dir.write("t.txt", text);
  DosTextReader reader(128);
  ASSERT_TRUE(reader.open(dir.file("t.txt")).ok());
  EXPECT_EQ(static_cast<int64_t>(text.size()), reader.size());
  std::string line;
  std::vector<int64_t> starts;
  starts.push_back(reader.position());
  while (reader.read_line_cut(&line, 255)) {
    EXPECT_EQ(reader.position() - static_cast<int64_t>(line.size()) - 2, starts.back());
    starts.push_back(reader.position());
  }
  // Seek back to every line start, inside and outside the buffer.
  for (size_t i = starts.size() - 1; i-- > 0;) {
    ASSERT_TRUE(reader.seek(starts[i]));
    EXPECT_EQ(starts[i], reader.position());
    ASSERT_TRUE(reader.read_line_cut(&line, 255));
    EXPECT_EQ(static_cast<size_t>(i * 7 % 255), line.size()) << i;
  }
}

TEST(DosTextReader, SeekInsideTheBufferOnlyMovesThePointer) {
  TempDir dir;
  dir.write("t.txt", "alpha\r\nbeta\r\ngamma\r\n");
  DosTextReader reader;
  ASSERT_TRUE(reader.open(dir.file("t.txt")).ok());
  std::string line;
  ASSERT_TRUE(reader.read_line_cut(&line, 255));
  int64_t start = reader.buffer_start();
  size_t buffered = reader.buffered();
  ASSERT_TRUE(reader.seek(13));
  EXPECT_EQ(start, reader.buffer_start());
  EXPECT_EQ(buffered, reader.buffered());
  ASSERT_TRUE(reader.read_line_cut(&line, 255));
  EXPECT_EQ("gamma", line);
  EXPECT_FALSE(reader.seek(-1));
}

TEST(DosTextReader, PositionsAfterLinesOfTheCutLength) {
  TempDir dir;
  const std::string a255(255, 'a'), b300(300, 'b');
  dir.write("t.txt", a255 + "\r\n" + b300 + "\r\nend\r\n");
  DosTextReader reader(64);
  ASSERT_TRUE(reader.open(dir.file("t.txt")).ok());
  std::string line;
  ASSERT_TRUE(reader.read_line_cut(&line, 255));
  EXPECT_EQ(a255, line);
  EXPECT_EQ(257, reader.position());
  ASSERT_TRUE(reader.read_line_cut(&line, 255));
  EXPECT_EQ(std::string(255, 'b'), line);
  EXPECT_EQ(559, reader.position()) << "the rest of a long line is skipped";
  ASSERT_TRUE(reader.seek(257));
  ASSERT_TRUE(reader.read_line_cut(&line, 255));
  EXPECT_EQ(std::string(255, 'b'), line);
  ASSERT_TRUE(reader.read_line_cut(&line, 255));
  EXPECT_EQ("end", line);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A last line without its line end is still being written: it is no line.
TEST(DosTextReader, StopsBeforeAnUnfinishedLastLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string kLong(100000, 'x');  // spans more than one block read from the end
  const Case kCases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo\r\n+ 20 Dec 12:0", {"one", "two"}},
      {"one\r\ntwo\r", {"one"}},
      {"half a line", {}},
      {"", {}},
      {"one\r\n" + kLong, {"one"}},
      {"one\r\ntwo\x1a", {"one", "two"}},  // a byte 26 ends the text as ever
      {"one\r\ntwo\r\n\x1a junk", {"one", "two"}},
  };
  for (const Case& c : kCases) {
    testing_support::TempDir dir;
    dir.write("t.log", c.text);
    DosTextReader reader(64);
    ASSERT_TRUE(reader.open(dir.file("t.log")).ok());
    reader.stop_before_unfinished_line();
    std::vector<std::string> got;
    std::string line;
    while (reader.read_line_cut(&line, 255)) got.push_back(line);
    EXPECT_EQ(c.lines, got) << testing::PrintToString(c.text.substr(0, 40));
    EXPECT_TRUE(reader.status().ok());
  }
}

// Another program cuts the log short while it is read through the mapping:
// past the cut, or in the cut page alone, the read fails and never faults.
TEST(DosTextReader, AFileCutShortWhileMappedGivesAReadError) {
  std::string lines;
  while (lines.size() < 3 * 1024 * 1024)
    lines += "+ 15 Mar 09:00:00 MAX1 Ann Lee calling (U#=3)\r\n";
  // The cut inside an area, or just past an area's end, where the reader
  // reads with read() before it maps the next area.
  constexpr size_t kArea = DosTextReader::kDefaultArea;
  struct Case {
    size_t size;
    off_t cut;
    size_t area;
  } cases[] = {{lines.size(), 1024 * 1024 + 100, kArea},
               {lines.size(), 8192, kArea},
               {5000, 2000, kArea},
               {lines.size(), kArea + 100, kArea},
               {40000, 3 * 8192 + 50, 8192},
               {40000, 3 * 8192 + 5000, 8192}};
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("t.txt", lines.substr(0, c.size));
    DosTextReader reader;
    ASSERT_TRUE(reader.open(dir.file("t.txt")).ok());
    ASSERT_TRUE(reader.read_by_mapping(c.area));
    std::string piece;
    ASSERT_TRUE(reader.read_piece(&piece, 254));
    ASSERT_EQ(0, ::truncate(dir.file("t.txt").c_str(), c.cut));
    size_t read = piece.size();
    while (reader.read_piece(&piece, 254)) read += piece.size();
    EXPECT_EQ(EIO, reader.status().error) << c.size << " cut at " << c.cut << ", area " << c.area;
    EXPECT_LE(read, c.size);
  }
}

// A pass over whole lines of the mapping during which another program cuts
// the file: the pages it goes over fail, and the text ends there with the
// read failure, the reader within what it read and at the end of its text.
TEST(DosTextReader, AFileCutWhileAPassGoesOverItsLinesGivesAReadError) {
  struct CuttingPass : DosTextReader::LinePass {
    std::string path;
    off_t cut = 0;
    bool cutting = true;
    size_t lines(const char* p, size_t n, bool* /*stop*/) override {
      if (cutting) {
        EXPECT_EQ(0, ::truncate(path.c_str(), cut));
      }
      cutting = false;
      unsigned sum = 0;
      for (size_t i = 0; i < n; i += 4096) sum += static_cast<unsigned char>(p[i]);
      sink = sum;  // every page touched, as a pass over them would
      return n;
    }
    volatile unsigned sink = 0;
  };
  std::string lines;
  while (lines.size() < 1024 * 1024) lines += "= 15 Mar 09:00:00 MAX1 Read messages\r\n";
  for (off_t cut : {off_t{0}, off_t{100000}}) {
    for (size_t area : {DosTextReader::kDefaultArea, size_t{8192}}) {
      TempDir dir;
      dir.write("t.txt", lines);
      DosTextReader reader;
      ASSERT_TRUE(reader.open(dir.file("t.txt")).ok());
      ASSERT_TRUE(reader.read_by_mapping(area));
      CuttingPass pass;
      pass.path = dir.file("t.txt");
      pass.cut = cut;
      reader.pass_lines(pass);
      const std::string named = "cut at " + std::to_string(cut) + ", area " + std::to_string(area);
      ASSERT_TRUE(reader.at_end()) << named;
      EXPECT_LE(reader.position(), static_cast<int64_t>(lines.size())) << named;
      std::string piece;
      EXPECT_FALSE(reader.read_piece(&piece, 254)) << named;
      EXPECT_EQ(EIO, reader.status().error) << named;
    }
  }
}

// Cut to nothing after its last whole line was found and before it is read
// (too late to be mapped): the text is known to be longer, and the read fails.
TEST(DosTextReader, AFileCutBeforeItsTextIsReadGivesAReadError) {
  TempDir dir;
  dir.write("t.txt", "one\r\ntwo\r\nthr");
  DosTextReader reader;
  ASSERT_TRUE(reader.open(dir.file("t.txt")).ok());
  reader.stop_before_unfinished_line();
  ASSERT_EQ(0, ::truncate(dir.file("t.txt").c_str(), 0));
  EXPECT_FALSE(reader.read_by_mapping());
  std::string piece;
  EXPECT_FALSE(reader.read_piece(&piece, 254));
  EXPECT_EQ(EIO, reader.status().error);
}

// The log the board is writing: whole lines only, through a mapping where
// there is anything to map.
TEST(DosTextReader, ALiveLogIsReadToItsLastWholeLine) {
  TempDir dir;
  dir.write("max.log", "one\r\ntwo\r\nthr");
  dir.write("empty.log", "");
  const struct {
    const char* name;
    int dos;
    bool mapped;
    std::string text;
  } kCases[] = {
      {"max.log", 0, true, "one|two|"},
      {"empty.log", 0, false, ""},
      {"missing.log", 2, false, ""},
  };
  for (const auto& c : kCases) {
    DosTextReader reader;
    EXPECT_EQ(c.dos, reader.open_live_log(dir.file(c.name)).dos) << c.name;
    EXPECT_EQ(c.mapped, reader.is_mapped()) << c.name;
    std::string text, line;
    while (reader.is_open() && reader.read_line_cut(&line, 255)) text += line + "|";
    EXPECT_EQ(c.text, text) << c.name;
  }
}

TEST(DosTextReader, DevicesAndFifosAreRefusedWithoutWaiting) {
  testing_support::TempDir dir;
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  for (const std::string& path : {dir.file("fifo"), std::string("/dev/zero")}) {
    DosTextReader reader;
    IoStatus opened = reader.open(path);
    EXPECT_EQ(5, opened.dos) << path;
    EXPECT_EQ("Not a regular file", opened.text()) << path;
  }
}

}  // namespace
}  // namespace platform
