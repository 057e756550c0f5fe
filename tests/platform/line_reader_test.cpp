#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_error.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif
#include "support/system_reasons.h"
#include "support/test_files.h"

namespace orvanto::platform {
namespace {

using testing::ScratchDir;

// Buffer sizes that put line ends, CR LF pairs and whole lines across buffer refills.
const std::vector<std::size_t> kBufferSizes{1, 2, 3, 5, LineReader::kDefaultBufferSize};

// Where the reader takes its bytes from: a file, or the same bytes in memory. Both must
// give the same lines and positions.
enum class Source { File, Memory };
const Source kSources[] = {Source::File, Source::Memory};

const char* name(Source source) { return source == Source::File ? "file" : "memory"; }

// A reader of `bytes`, written to `path` for a file reader (`bytes` must outlive it).
LineReader openReader(Source source, const std::string& path, const std::string& bytes,
                      std::size_t bufferSize) {
  if (source == Source::Memory) return LineReader::fromBytes(bytes, bufferSize);
  return LineReader(path, bufferSize);
}

std::vector<std::string> readAll(LineReader reader) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.readLine(line)) lines.push_back(line);
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

std::string bytes(std::initializer_list<char> chars) { return std::string(chars); }

const std::vector<LineCase> kLineCases{
    {"lf", "ab\ncd\n", {"ab", "cd"}},
    {"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
    {"mixed_ends", "ab\r\ncd\nef\r\n", {"ab", "cd", "ef"}},
    {"lone_cr_inside_a_line", "a\rb\n", {"a\rb"}},
    {"only_one_cr_removed", "a\r\r\n", {"a\r"}},
    {"cr_at_file_end_stays", "ab\r", {"ab\r"}},
    {"last_line_without_lf", "ab\ncd", {"ab", "cd"}},
    {"empty_file", "", {}},
    {"one_empty_line", "\n", {""}},
    {"empty_lines_crlf", "\r\n\r\n", {"", ""}},
    {"blanks_are_kept", "  a b  \r\n\t\n", {"  a b  ", "\t"}},
    {"nul_and_high_bytes",
     bytes({'O', '\0', 'x', '\xe4', '\xff', '\x80', '\r', '\n', '\xfc', '\n'}),
     {bytes({'O', '\0', 'x', '\xe4', '\xff', '\x80'}), "\xfc"}},
    {"line_longer_than_buffer",
     std::string(300, 'x') + "\r\n" + std::string(7, 'y'),
     {std::string(300, 'x'), std::string(7, 'y')}},
};

TEST(LineReader, SplitsLinesAsTheFileLayerPromises) {
  ScratchDir dir;
  for (const auto& c : kLineCases) {
    const std::string path = dir.write(c.name, c.bytes);
    for (const Source source : kSources) {
      for (std::size_t size : kBufferSizes) {
        EXPECT_EQ(readAll(openReader(source, path, c.bytes, size)), c.lines)
            << c.name << ", " << name(source) << ", buffer " << size;
      }
    }
  }
}

TEST(LineReader, EndOfFileReportsFalseWithAnEmptyLineEveryTime) {
  ScratchDir dir;
  for (const auto& c : kLineCases) {
    const std::string path = dir.write(c.name, c.bytes);
    for (const Source source : kSources) {
      for (std::size_t size : kBufferSizes) {
        LineReader reader = openReader(source, path, c.bytes, size);
        std::string line;
        while (reader.readLine(line)) {
        }
        for (int again = 0; again < 2; ++again) {
          line = "left over";
          EXPECT_FALSE(reader.readLine(line)) << c.name << ", " << name(source);
          EXPECT_EQ(line, "") << c.name << ", " << name(source);
        }
      }
    }
  }
}

TEST(LineReader, SeekReturnsToPositionsThatTellReported) {
  ScratchDir dir;
  // Lines of different lengths so that positions fall at every place inside the buffers.
  std::string content;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    expected.push_back(std::string(static_cast<std::size_t>(i % 7), 'a' + i % 26) +
                       std::to_string(i));
    content += expected.back() + (i % 3 == 0 ? "\n" : "\r\n");
  }
  const std::string path = dir.write("lines.txt", content);

  for (const Source source : kSources) {
    for (std::size_t size : {std::size_t{1}, std::size_t{4}, std::size_t{16}, std::size_t{64},
                             LineReader::kDefaultBufferSize}) {
      SCOPED_TRACE(name(source));
      LineReader reader = openReader(source, path, content, size);
      std::vector<std::int64_t> positions;
      std::string line;
      for (;;) {
        positions.push_back(reader.tell());
        if (!reader.readLine(line)) break;
      }
      ASSERT_EQ(positions.size(), expected.size() + 1);
      EXPECT_EQ(positions.front(), 0);
      EXPECT_EQ(positions.back(), static_cast<std::int64_t>(content.size()));

      // Backwards from the end, then forwards by leaps, then back and forth around the middle.
      std::vector<std::size_t> order;
      for (std::size_t i = expected.size(); i-- > 0;) order.push_back(i);
      for (std::size_t i = 0; i < expected.size(); i += 9) order.push_back(i);
      for (std::size_t i : {20u, 3u, 21u, 2u, 39u, 0u, 38u}) order.push_back(i);
      for (std::size_t i : order) {
        reader.seek(positions[i]);
        ASSERT_TRUE(reader.readLine(line)) << "line " << i << ", buffer " << size;
        EXPECT_EQ(line, expected[i]) << "line " << i << ", buffer " << size;
        EXPECT_EQ(reader.tell(), positions[i + 1]) << "line " << i << ", buffer " << size;
      }
      // Reading on after a seek continues with the following lines.
      reader.seek(positions[10]);
      for (std::size_t i = 10; i < expected.size(); ++i) {
        ASSERT_TRUE(reader.readLine(line));
        EXPECT_EQ(line, expected[i]) << "buffer " << size;
      }
      reader.seek(positions.back());
      EXPECT_FALSE(reader.readLine(line));
      EXPECT_EQ(line, "");
      // A position before the start is refused, as the file system refuses it.
      EXPECT_THROW(reader.seek(-1), FileError);
    }
  }
}

// The count of lines read is the number of the line read last; the end of the file adds
// nothing, and a seek takes the count that belongs to its position.
TEST(LineReader, CountsTheLinesItReads) {
  ScratchDir dir;
  for (const auto& c : kLineCases) {
    const std::string path = dir.write(c.name, c.bytes);
    for (const Source source : kSources) {
      for (std::size_t size : kBufferSizes) {
        SCOPED_TRACE(std::string(c.name) + ", " + name(source) + ", buffer " +
                     std::to_string(size));
        LineReader reader = openReader(source, path, c.bytes, size);
        EXPECT_EQ(reader.linesRead(), 0);
        std::vector<std::pair<std::int64_t, std::int64_t>> marks;  // position and count
        std::string line;
        for (std::int64_t number = 1; reader.readLine(line); ++number) {
          EXPECT_EQ(reader.linesRead(), number);
          marks.emplace_back(reader.tell(), reader.linesRead());
        }
        EXPECT_FALSE(reader.readLine(line));
        EXPECT_EQ(reader.linesRead(), static_cast<std::int64_t>(c.lines.size()));
        if (marks.empty()) continue;

        // Back to the first line's end with its count: the second line is number 2.
        reader.seek(marks.front().first, marks.front().second);
        EXPECT_EQ(reader.linesRead(), 1);
        if (reader.readLine(line)) {
          EXPECT_EQ(reader.linesRead(), 2);
        }
        // A seek without a count leaves the count alone.
        reader.seek(0);
        EXPECT_EQ(reader.linesRead(), marks.size() > 1 ? 2 : 1);
        reader.seek(0, 0);
        ASSERT_TRUE(reader.readLine(line));
        EXPECT_EQ(reader.linesRead(), 1);
      }
    }
  }
}

// A look at the bytes ahead consumes nothing: the lines read afterwards are all there, and
// a look never reaches beyond the buffer or the end of the file.
TEST(LineReader, PeekLooksAheadWithoutConsuming) {
  ScratchDir dir;
  for (const auto& c : kLineCases) {
    const std::string path = dir.write(c.name, c.bytes);
    for (const Source source : kSources) {
      for (std::size_t size : kBufferSizes) {
        SCOPED_TRACE(std::string(c.name) + ", " + name(source) + ", buffer " +
                     std::to_string(size));
        for (const std::size_t ahead :
             {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{1000}}) {
          LineReader reader = openReader(source, path, c.bytes, size);
          const std::string seen(reader.peek(ahead));
          EXPECT_EQ(seen, c.bytes.substr(0, std::min({ahead, size, c.bytes.size()})));
          EXPECT_EQ(reader.tell(), 0);
          EXPECT_EQ(readAll(std::move(reader)), c.lines);
        }
        // After a line, the look starts behind it.
        LineReader reader = openReader(source, path, c.bytes, size);
        std::string line;
        if (!reader.readLine(line)) continue;
        // (A line longer than the buffer has made it grow, so only the start is sure.)
        const std::string rest = c.bytes.substr(static_cast<std::size_t>(reader.tell()));
        const std::string seen(reader.peek(2));
        EXPECT_EQ(seen, rest.substr(0, seen.size()));
        EXPECT_EQ(seen.empty(), rest.empty());
      }
    }
  }
}

// How lines ended, for a file whose line ends are mixed.
TEST(LineReader, NotesHowTheLinesEnded) {
  struct Case {
    const char* name;
    std::string bytes;
    LineReader::LineEnds ends;
  };
  const std::vector<Case> cases = {
      {"none", "", {0, false, 0}},
      {"a last line without its end", "ab", {0, false, 0}},
      {"lf", "a\nb\nc", {1, false, 0}},
      {"crlf", "a\r\nb\r\n", {1, true, 0}},
      {"crlf, then lf", "a\r\nb\r\nc\nd\n", {1, true, 3}},
      {"lf, then crlf", "a\nb\r\n", {1, false, 2}},
      {"a lone cr is no line end", "a\rb\n", {1, false, 0}},
  };
  for (const Case& c : cases) {
    LineReader reader = LineReader::fromBytes(c.bytes, 3);
    std::string line;
    while (reader.readLine(line)) {
    }
    EXPECT_EQ(reader.lineEnds().firstLine, c.ends.firstLine) << c.name;
    EXPECT_EQ(reader.lineEnds().firstCrLf, c.ends.firstCrLf) << c.name;
    EXPECT_EQ(reader.lineEnds().firstOther, c.ends.firstOther) << c.name;
  }
}

#if !defined(_WIN32)
// An original given as a pipe: the look ahead gathers what the writer sends in small
// pieces, and the lines follow.
TEST(LineReader, PeeksIntoAPipe) {
  ScratchDir dir;
  const std::string path = dir.file("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
  std::string content;
  for (int i = 0; i < 3000; ++i) content += "LIPT " + std::to_string(i) + " 1.0\r\n";
  std::thread writer([&] {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t at = 0; at < content.size(); at += 1000) {
      out.write(content.data() + at,
                static_cast<std::streamsize>(std::min<std::size_t>(1000, content.size() - at)));
      out.flush();
    }
  });
  {
    LineReader reader(path);
    EXPECT_EQ(std::string(reader.peek(20000)), content.substr(0, 20000));
    std::string line;
    std::size_t lines = 0;
    while (reader.readLine(line)) ++lines;
    EXPECT_EQ(lines, 3000u);
  }
  writer.join();
}
#endif

// The bytes read are counted once each, also when lines are read again after a seek back
// beyond the buffer; from a file and from memory alike.
TEST(LineReader, CountsTheBytesItReadsOnceEach) {
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes += "OBJE " + std::to_string(i) + " line of some length\r\n";
  ScratchDir dir;
  const std::string path = dir.write("m.itf", bytes);
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "memory");
    LineReader reader = fromFile ? LineReader(path, 64) : LineReader::fromBytes(bytes, 64);
    EXPECT_EQ(reader.size(), bytes.size());
    std::atomic<std::uint64_t> counted{0};
    reader.countBytesInto(&counted);
    std::string line;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(reader.readLine(line));
    const std::uint64_t halfWay = counted.load();
    EXPECT_GE(halfWay, static_cast<std::uint64_t>(reader.tell()));
    EXPECT_LT(halfWay, bytes.size());
    reader.seek(0, 0);
    while (reader.readLine(line)) {
    }
    EXPECT_EQ(counted.load(), bytes.size());
  }
}

TEST(LineReader, PositionsBeyondTwoGibibytes) {
  ScratchDir dir;
  const std::string path = dir.file("large.itf");
  const std::int64_t far = (std::int64_t{1} << 31) + 12345;
  {
    std::ofstream out(path, std::ios::binary);
    out << "first\r\n";
  }
  std::error_code error;
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(far), error);
  if (error) GTEST_SKIP() << "no sparse file of 2 GiB here: " << error.message();
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "OBJE 1 @\r\nELIN\r\n";
  }

  LineReader reader(path, 64);
  std::string line;
  reader.seek(far);
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "OBJE 1 @");
  const std::int64_t afterObje = reader.tell();
  EXPECT_EQ(afterObje, far + 10);
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "ELIN");
  reader.seek(0);
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "first");
  reader.seek(afterObje);
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "ELIN");
  EXPECT_FALSE(reader.readLine(line));
}

TEST(LineReader, OpeningFailuresNameThePathAndTheReason) {
  ScratchDir dir;
  const std::string missing = dir.file("missing.itf");
  try {
    LineReader reader(missing);
    FAIL() << "a missing file was opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), missing);
    EXPECT_EQ(error.operation(), FileOperation::OpenForReading);
    EXPECT_EQ(error.reason().problem, SystemProblem::NotFound);
    EXPECT_TRUE(testing::sameReason(error.reason(), ENOENT));
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
    EXPECT_NE(std::string(error.what()).find(error.reason().systemText), std::string::npos);
  }
  // A folder is not a file to read lines from.
  try {
    LineReader reader(dir.path().string());
    FAIL() << "a folder was opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), dir.path().string());
    EXPECT_EQ(error.reason().problem, SystemProblem::IsAFolder);
  }
}

}  // namespace
}  // namespace orvanto::platform
