/*
 * Sends lines and raw pieces through LineWriter and compares the bytes that arrive, with buffers
 * from one byte up to the default size. The first two tests run the same steps on a file and on a
 * string; Output hides the difference by opening the writer and fetching the result, which is
 * complete only after close(). The remaining tests cover what a string target keeps or loses, how
 * the creation modes treat an existing file, and what an opening failure reports.
 */
#include "platform/line_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_error.h"
#include "support/system_reasons.h"
#include "support/test_files.h"

namespace orvanto::platform {
namespace {

using testing::readFile;
using testing::ScratchDir;

// Where the writer puts its bytes: a file, or a string. Both must receive the same bytes.
enum class Target { File, String };
const Target kTargets[] = {Target::File, Target::String};

// A writer to the file `path` or into `text`, and what it has written once closed.
struct Output {
  Output(Target target, std::string path) : target(target), path(std::move(path)) {}
  LineWriter open(std::size_t bufferSize = LineWriter::kDefaultBufferSize) {
    // The writer fills this object's text later, at close() at the latest, so the Output must
    // outlive the writer and stay where it is.
    if (target == Target::String) return LineWriter::intoString(text, bufferSize);
    return LineWriter(path, bufferSize);
  }
  std::string written() const { return target == Target::String ? text : readFile(path); }
  const char* name() const { return target == Target::String ? "string" : "file"; }

  Target target;
  std::string path;
  std::string text;
};

TEST(LineWriter, WritesBytesAsGivenAndEveryLineEndAsCrLf) {
  ScratchDir dir;
  // The explicit length of 6 keeps the bytes after the NUL; without it the string would end after
  // "a".
  const std::string nulAndHigh("a\0b\xe4\xff\x80", 6);
  for (const Target target : kTargets) {
    // A buffer of 1 cannot hold CR and LF together, and 3 puts the breaks at shifting places
    // within the lines.
    for (std::size_t size : {std::size_t{1}, std::size_t{3}, LineWriter::kDefaultBufferSize}) {
      Output output(target, dir.file("out" + std::to_string(size)));
      LineWriter writer = output.open(size);
      writer.writeLine("MODL MD01MOMN95FR24F");
      writer.writeLine(nulAndHigh);
      writer.writeLine("  blanks kept  ");
      writer.writeLine("");
      // Three writes and one endLine() must give the single line "OBJE 17 @", with nothing added
      // between the pieces.
      writer.write("OBJE ");
      writer.write("17");
      writer.write(" @");
      writer.endLine();
      writer.write("lone\ncarriage\rreturn");  // written as given: no line-end conversion
      writer.close();
      EXPECT_EQ(output.written(),
                "MODL MD01MOMN95FR24F\r\n" + nulAndHigh +
                    "\r\n  blanks kept  \r\n\r\nOBJE 17 @\r\nlone\ncarriage\rreturn")
          << output.name() << ", buffer " << size;
    }
  }
}

// Mixes pieces that fit the buffer with pieces that exceed it; a large piece must not overtake
// smaller ones still waiting in the buffer.
TEST(LineWriter, LargeWritesAroundTheBufferKeepTheirOrder) {
  ScratchDir dir;
  for (const Target target : kTargets) {
    SCOPED_TRACE(target == Target::String ? "string" : "file");
    std::string expected;
    Output output(target, dir.file("large.itf"));
    LineWriter writer = output.open(16);
    // The lengths run 0, 7, 14, 21, 28, 35, 2 and so on, and reach exactly 16, the buffer size, at
    // i = 8. Neighbouring pieces use different letters, so a swap would show.
    for (int i = 0; i < 200; ++i) {
      // Pieces smaller than, equal to and larger than the buffer, in turn.
      const std::string piece(static_cast<std::size_t>((i * 7) % 40),
                              static_cast<char>('A' + i % 26));
      writer.write(piece);
      expected += piece;
      if (i % 5 == 0) {
        writer.endLine();
        expected += "\r\n";
      }
    }
    const std::string big(3 * 1024 * 1024 + 17, 'z');
    writer.writeLine(big);
    expected += big + "\r\n";
    writer.close();
    EXPECT_EQ(output.written(), expected);

    Output output2(target, dir.file("default.itf"));
    LineWriter writer2 = output2.open();
    // The short first line is still small enough to be waiting in the buffer when the 3 MiB line
    // arrives, and must come out ahead of it.
    writer2.writeLine("TABL SurfaceCS_Geometrie");
    writer2.writeLine(big);
    writer2.writeLine("ETAB");
    writer2.close();
    EXPECT_EQ(output2.written(), "TABL SurfaceCS_Geometrie\r\n" + big + "\r\nETAB\r\n");
  }
}

TEST(LineWriter, AStringTargetKeepsItsContentsAndGetsTheRestOnlyAtClose) {
  std::string text = "kept\r\n";
  // Each line takes 6 bytes with its CR LF, 12 in all, so a buffer of 8 has to be emptied once
  // before close() delivers the rest.
  LineWriter writer = LineWriter::intoString(text, 8);
  writer.writeLine("ETAB");
  writer.writeLine("ENDE");
  writer.close();
  EXPECT_EQ(text, "kept\r\nETAB\r\nENDE\r\n");

  // Closing quietly, as after a failure, drops what is still buffered, as for a file.
  std::string dropped;
  {
    // The line needs only 10 of the 64 bytes, so all of it is still buffered when closeQuietly()
    // is called.
    LineWriter quiet = LineWriter::intoString(dropped, 64);
    quiet.writeLine("OBJE 1 @");
    quiet.closeQuietly();
  }
  EXPECT_EQ(dropped, "");
}

TEST(LineWriter, CreateTruncatesButCreateNewLeavesAnExistingFileAlone) {
  ScratchDir dir;
  const std::string path = dir.write("existing.itf", "old contents\r\n");
  {
    // The default mode truncates. The new line is shorter than the old contents, so a file merely
    // overwritten from the start would keep a visible tail.
    LineWriter writer(path);
    writer.writeLine("new");
    writer.close();
  }
  EXPECT_EQ(readFile(path), "new\r\n");

  try {
    LineWriter writer(path, RawFile::Mode::CreateNew);
    FAIL() << "an existing file was opened for exclusive creation";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.operation(), FileOperation::Create);
    EXPECT_EQ(error.reason().problem, SystemProblem::AlreadyExists);
    EXPECT_TRUE(testing::sameReason(error.reason(), EEXIST));
  }
  // The refused creation must not have truncated the file on its way to the error.
  EXPECT_EQ(readFile(path), "new\r\n");

  const std::string fresh = dir.file("fresh.itf");
  LineWriter writer(fresh, RawFile::Mode::CreateNew);
  writer.writeLine("x");
  writer.close();
  EXPECT_EQ(readFile(fresh), "x\r\n");
}

// The writer does not create parent folders: the missing folder surfaces as NotFound on the full
// path that was asked for.
TEST(LineWriter, CreatingInAMissingFolderNamesThePath) {
  ScratchDir dir;
  const std::string path = dir.file("no-such-folder/out.itf");
  try {
    LineWriter writer(path);
    FAIL() << "a file was created in a missing folder";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.operation(), FileOperation::Create);
    EXPECT_EQ(error.reason().problem, SystemProblem::NotFound);
  }
}

}  // namespace
}  // namespace orvanto::platform
