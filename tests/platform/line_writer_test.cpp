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

TEST(LineWriter, WritesBytesAsGivenAndEveryLineEndAsCrLf) {
  ScratchDir dir;
  const std::string nulAndHigh("a\0b\xe4\xff\x80", 6);
  for (std::size_t size : {std::size_t{1}, std::size_t{3}, LineWriter::kDefaultBufferSize}) {
    const std::string path = dir.file("out" + std::to_string(size));
    LineWriter writer(path, size);
    writer.writeLine("MODL MD01MOMN95FR24F");
    writer.writeLine(nulAndHigh);
    writer.writeLine("  blanks kept  ");
    writer.writeLine("");
    writer.write("OBJE ");
    writer.write("17");
    writer.write(" @");
    writer.endLine();
    writer.write("lone\ncarriage\rreturn");  // written as given: no line-end conversion
    writer.close();
    EXPECT_EQ(readFile(path), "MODL MD01MOMN95FR24F\r\n" + nulAndHigh +
                                  "\r\n  blanks kept  \r\n\r\nOBJE 17 @\r\nlone\ncarriage\rreturn")
        << "buffer " << size;
  }
}

TEST(LineWriter, LargeWritesAroundTheBufferKeepTheirOrder) {
  ScratchDir dir;
  std::string expected;
  const std::string path = dir.file("large.itf");
  LineWriter writer(path, 16);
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
  EXPECT_EQ(readFile(path), expected);

  const std::string path2 = dir.file("default.itf");
  LineWriter writer2(path2);
  writer2.writeLine("TABL SurfaceCS_Geometrie");
  writer2.writeLine(big);
  writer2.writeLine("ETAB");
  writer2.close();
  EXPECT_EQ(readFile(path2), "TABL SurfaceCS_Geometrie\r\n" + big + "\r\nETAB\r\n");
}

TEST(LineWriter, CreateTruncatesButCreateNewLeavesAnExistingFileAlone) {
  ScratchDir dir;
  const std::string path = dir.write("existing.itf", "old contents\r\n");
  {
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
  EXPECT_EQ(readFile(path), "new\r\n");

  const std::string fresh = dir.file("fresh.itf");
  LineWriter writer(fresh, RawFile::Mode::CreateNew);
  writer.writeLine("x");
  writer.close();
  EXPECT_EQ(readFile(fresh), "x\r\n");
}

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
