#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/file_error.h"
#include "support/test_files.h"

namespace orvanto::platform {
namespace {

using testing::readFile;
using testing::ScratchDir;
using testing::writeFile;

TEST(RenameNoReplace, MovesTheFileWhenTheTargetIsFree) {
  ScratchDir dir;
  const std::string from = dir.write("m17.itf", "contents\r\n");
  const std::string to = dir.file("m17.bak");
  renameNoReplace(from, to);
  EXPECT_FALSE(pathExists(from));
  EXPECT_EQ(readFile(to), "contents\r\n");
}

TEST(RenameNoReplace, NeverReplacesAnExistingTarget) {
  ScratchDir dir;
  const std::string from = dir.write("m17.itf", "mutation");
  const std::string to = dir.write("m17.bak", "old backup");
  try {
    renameNoReplace(from, to);
    FAIL() << "the rename replaced an existing file";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), from);
    EXPECT_EQ(error.reason(), systemReason(EEXIST));
    EXPECT_NE(std::string(error.what()).find(to), std::string::npos);
  }
  EXPECT_EQ(readFile(from), "mutation");
  EXPECT_EQ(readFile(to), "old backup");
}

TEST(RenameNoReplace, FailsWhenTheSourceIsMissing) {
  ScratchDir dir;
  const std::string from = dir.file("missing.itf");
  try {
    renameNoReplace(from, dir.file("missing.bak"));
    FAIL() << "a missing file was renamed";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), from);
    EXPECT_EQ(error.reason(), systemReason(ENOENT));
  }
  EXPECT_FALSE(pathExists(dir.file("missing.bak")));
}

TEST(RemoveFile, RemovesAFileAndReportsWhatCannotBeRemoved) {
  ScratchDir dir;
  const std::string path = dir.write("m17.bak", "x");
  removeFile(path);
  EXPECT_FALSE(pathExists(path));

  try {
    removeFile(path);
    FAIL() << "a missing file was removed";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.reason(), systemReason(ENOENT));
    EXPECT_EQ(std::string(error.what()), path + ": " + error.operation() + ": " + error.reason());
  }

  // A folder is never removed as a file.
  const std::string folder = dir.file("folder.bak");
  std::filesystem::create_directory(folder);
  EXPECT_THROW(removeFile(folder), FileError);
  EXPECT_TRUE(pathExists(folder));
}

TEST(PathExists, FilesAndFoldersExistMissingAndEmptyPathsDoNot) {
  ScratchDir dir;
  EXPECT_TRUE(pathExists(dir.write("file.itf", "")));
  EXPECT_TRUE(pathExists(dir.path().string()));
  EXPECT_FALSE(pathExists(dir.file("missing.itf")));
  EXPECT_FALSE(pathExists(""));
}

TEST(SameExistingFile, RecognisesOneFileUnderDifferentNames) {
  ScratchDir dir;
  const std::string a = dir.write("a.itf", "same bytes");
  const std::string b = dir.write("b.itf", "same bytes");
  const std::filesystem::path folderName = dir.path().filename();
  const std::string linked = dir.file("hard.itf");
  std::filesystem::create_hard_link(a, linked);
  const std::string symbolic = dir.file("soft.itf");
  std::filesystem::create_symlink(a, symbolic);

  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  const Case cases[] = {
      {a, a, true},
      {a, dir.file("./a.itf"), true},
      {a, (dir.path() / ".." / folderName / "a.itf").string(), true},
      {a, linked, true},
      {symbolic, a, true},
      {a, b, false},  // equal contents, different files
      {a, dir.file("missing.itf"), false},
      {dir.file("missing.itf"), dir.file("missing.itf"), false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sameExistingFile(c.first, c.second), c.same) << c.first << " / " << c.second;
  }
}

TEST(RenameAside, MovesTheFileToAFreshNameBesideIt) {
  ScratchDir dir;
  const std::string path = dir.write("m.bak", "old\r\n");
  const std::string first = renameAside(path, "old");
  EXPECT_EQ(first.rfind(path + "~", 0), 0U) << first;
  EXPECT_EQ(first.substr(first.size() - 4), ".old");
  EXPECT_FALSE(pathExists(path));
  EXPECT_EQ(readFile(first), "old\r\n");

  // A second file of the same name gets a name of its own; the first stays as it was.
  writeFile(path, "newer\r\n");
  const std::string second = renameAside(path, "old");
  EXPECT_NE(second, first);
  EXPECT_EQ(readFile(first), "old\r\n");
  EXPECT_EQ(readFile(second), "newer\r\n");

  EXPECT_THROW(renameAside(dir.file("missing"), "old"), FileError);
}

TEST(IsDirectory, OnlyFolders) {
  ScratchDir dir;
  EXPECT_TRUE(isDirectory(dir.path().string()));
  EXPECT_FALSE(isDirectory(dir.write("f", "x")));
  EXPECT_FALSE(isDirectory(dir.file("missing")));
  EXPECT_FALSE(isDirectory(""));
}

}  // namespace
}  // namespace orvanto::platform
