/*
 * Exercises the file operations on real files: renaming, removing, linking, copying, comparing,
 * stamping, and claiming free names beside a file. Each test works in a ScratchDir of its own, so
 * none relies on files another one left. Failed operations are expected as FileError, whose path,
 * operation, target and reason are checked one by one, while questions about a missing file answer
 * with false or an empty value. Errors a healthy disk will not give on demand come from a
 * faults::Plan that a ScopedPlan puts in force. The long-path test chains the operations on one
 * file, so there the order of the steps matters.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "support/system_reasons.h"
#include "support/test_files.h"

#if defined(_WIN32)
#include <windows.h>

#include <functional>
#include <utility>

#include "platform/windows_text.h"
#endif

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
    // path() names the source and target() the name that was taken, so a message can tell the user
    // both. The reason is checked twice: as the portable AlreadyExists and against the system code
    // EEXIST.
    EXPECT_EQ(error.path(), from);
    EXPECT_EQ(error.operation(), FileOperation::Rename);
    EXPECT_EQ(error.target(), to);
    EXPECT_EQ(error.reason().problem, SystemProblem::AlreadyExists);
    EXPECT_TRUE(testing::sameReason(error.reason(), EEXIST));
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
    // With the target free, the only thing wrong is the source, so the reason has to be NotFound
    // and not AlreadyExists.
    EXPECT_EQ(error.reason().problem, SystemProblem::NotFound);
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
    EXPECT_EQ(error.operation(), FileOperation::Remove);
    EXPECT_TRUE(testing::sameReason(error.reason(), ENOENT));
    // Fixes the exact form of the message: path, operation, then the system's own text, joined by
    // ": ". A change to this wording has to be made here too.
    EXPECT_EQ(std::string(error.what()), path + ": remove: " + error.reason().systemText);
  }

  // A folder is never removed as a file.
  const std::string folder = dir.file("folder.bak");
  std::filesystem::create_directory(folder);
  try {
    removeFile(folder);
    FAIL() << "a folder was removed";
  } catch (const FileError& error) {
    EXPECT_EQ(error.reason().problem, SystemProblem::IsAFolder);
  }
  EXPECT_TRUE(pathExists(folder));
}

TEST(PathExists, FilesAndFoldersExistMissingAndEmptyPathsDoNot) {
  ScratchDir dir;
  // An empty file still exists: the answer depends on the name, not on the size.
  EXPECT_TRUE(pathExists(dir.write("file.itf", "")));
  EXPECT_TRUE(pathExists(dir.path().string()));
  EXPECT_FALSE(pathExists(dir.file("missing.itf")));
  EXPECT_FALSE(pathExists(""));
}

TEST(SameExistingFile, RecognisesOneFileUnderDifferentNames) {
  ScratchDir dir;
  const std::string a = dir.write("a.itf", "same bytes");
  const std::string b = dir.write("b.itf", "same bytes");
  // Needed for the case that leaves the folder through ".." and enters it again by its own name,
  // which gives a different spelling of the same path.
  const std::filesystem::path folderName = dir.path().filename();
  const std::string linked = dir.file("hard.itf");
  std::filesystem::create_hard_link(a, linked);

  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  // The pairs cover one file spelt differently, one file under two hard links, and two files with
  // equal bytes. Two missing names are not the same file even when the strings are equal, since
  // there is no file to compare; the same holds for two empty paths.
  std::vector<Case> cases = {
      {a, a, true},
      {a, dir.file("./a.itf"), true},
      {a, testing::bytesOf(dir.path() / ".." / folderName / "a.itf"), true},
      {a, linked, true},
      {a, b, false},  // equal contents, different files
      {a, dir.file("missing.itf"), false},
      {dir.file("missing.itf"), dir.file("missing.itf"), false},
      {"", "", false},
  };
  // A symbolic link, where the system lets this process make one (Windows asks for a right
  // that few users have; wine has none).
  const std::string symbolic = dir.file("soft.itf");
  std::error_code noLink;
  // The overload with an error code does not throw when links are refused, so the case is simply
  // left out and the others still run.
  std::filesystem::create_symlink(a, symbolic, noLink);
  if (!noLink) cases.push_back({symbolic, a, true});
#if defined(_WIN32)
  // Names on Windows ignore case, and "/" separates like "\".
  cases.push_back({a, dir.file("A.ITF"), true});
  cases.push_back({a, testing::bytesOf(dir.path().generic_u8string()) + "/a.itf", true});
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(sameExistingFile(c.first, c.second), c.same) << c.first << " / " << c.second;
  }
}

// One name of a file, however it is spelt, as against two names (hard links) of one file.
TEST(SameName, TellsOneNameFromTwoNamesOfOneFile) {
  ScratchDir dir;
  const std::string linked = dir.write("linked.itf", "linked");
  const std::string single = dir.write("single.itf", "single");
  const std::string second = dir.file("second.itf");
  std::filesystem::create_hard_link(testing::pathOf(linked), testing::pathOf(second));
  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  // The pair linked and second is where this differs from sameExistingFile: both names lead to one
  // file, yet they are two directory entries, so the answer is false. The file "single" has one
  // name only, which checks that other spellings are accepted without any hard link about.
  std::vector<Case> cases = {
      {linked, linked, true},  {linked, dir.file("./linked.itf"), true},
      {linked, second, false}, {single, dir.file("./single.itf"), true},
      {single, linked, false}, {single, dir.file("missing.itf"), false},
  };
#if defined(_WIN32)
  cases.push_back({linked, dir.file("LINKED.ITF"), true});
  cases.push_back({single, dir.file("Single.Itf"), true});
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(sameName(c.first, c.second), c.same) << c.first << " / " << c.second;
  }
}

TEST(LinkFile, GivesASecondNameAndNeverReplaces) {
  ScratchDir dir;
  const std::string file = dir.write("m.itf", "contents\r\n");
  const std::string taken = dir.write("taken.itf", "kept\r\n");
  // linkFile has three outcomes: true when the link was made, false when the file system has no
  // hard links, and FileError for anything else, including a taken target.
  ASSERT_TRUE(linkFile(file, dir.file("second.itf")));
  EXPECT_TRUE(sameExistingFile(file, dir.file("second.itf")));
  try {
    linkFile(file, taken);
    ADD_FAILURE() << "replaced a file";
  } catch (const FileError& error) {
    EXPECT_EQ(error.operation(), FileOperation::Link);
    EXPECT_EQ(error.path(), file);
    EXPECT_EQ(error.target(), taken);
    EXPECT_EQ(error.reason().problem, SystemProblem::AlreadyExists);
  }
  EXPECT_EQ(readFile(taken), "kept\r\n");
  // A file system without hard links is told apart from other failures.
  faults::Plan plan;
  // The hook picks the error by the target's name: "fat.itf" gets EPERM, which linkFile turns into
  // false, and "other.itf" gets EIO, which it throws. The plan is put in force only after the real
  // links above have been made.
  plan.onLink = [](const std::string&, const std::string& to) {
    return to.find("fat") != std::string::npos ? EPERM : EIO;
  };
  const faults::ScopedPlan scoped(plan);
  EXPECT_FALSE(linkFile(file, dir.file("fat.itf")));
  EXPECT_THROW(linkFile(file, dir.file("other.itf")), FileError);
  EXPECT_FALSE(pathExists(dir.file("fat.itf")));
}

TEST(CopyToNewFile, CopiesIntoANewFileOnlyAndRemovesAHalfCopy) {
  ScratchDir dir;
  // 3 MiB and 5 bytes, 3,145,733 in all, with a last line that has no line end. A copy that
  // dropped the tail or added a line end would differ from these bytes.
  const std::string bytes = std::string(3 << 20, 'x') + "\r\nend";
  const std::string file = dir.write("m.itf", bytes);
  copyToNewFile(file, dir.file("copy.itf"));
  EXPECT_EQ(readFile(dir.file("copy.itf")), bytes);
  // Equal contents are not enough: the copy must be a file of its own and not a second link to the
  // source.
  EXPECT_FALSE(sameExistingFile(file, dir.file("copy.itf")));
  EXPECT_THROW(copyToNewFile(file, dir.file("copy.itf")), FileError);
  EXPECT_EQ(readFile(dir.file("copy.itf")), bytes);

  // The two rounds fail at different moments: the first while bytes are being written, the second
  // when they are flushed. In both, the target has to be gone afterwards, so that no one takes a
  // half copy for a whole one.
  for (const bool failWrite : {true, false}) {
    faults::Plan plan;
    if (failWrite) {
      plan.onWrite = [](const std::string&, std::size_t) { return ENOSPC; };
    } else {
      plan.onFlush = [](const std::string&) { return EIO; };
    }
    // Lives inside the loop body, so the first round's plan ends before the second one's begins.
    // The source was written before either, because these hooks fail for any path.
    const faults::ScopedPlan scoped(plan);
    EXPECT_THROW(copyToNewFile(file, dir.file("half.itf")), FileError);
    EXPECT_FALSE(pathExists(dir.file("half.itf")));
  }
}

TEST(StampOf, ChangesWithTheFileAndNotWithItsNames) {
  ScratchDir dir;
  const std::string file = dir.write("m.itf", "old\r\n");
  const std::optional<FileStamp> before = stampOf(file);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->size, 5U);
  // The new link raises the file's link count from 1 to 2, yet the stamp must stay equal, so that
  // count cannot be part of it.
  ASSERT_TRUE(linkFile(file, dir.file("second.itf")));
  EXPECT_EQ(stampOf(dir.file("second.itf")), before);
  {
    // A reader's stamp must equal the one taken by path, so the two can be compared to see whether
    // the file changed. The block ends the reader before the file is rewritten below.
    LineReader reader(file);
    EXPECT_EQ(reader.stamp(), *before);
  }
  // The new text is 6 bytes long where the old one had 5, so the stamps differ by size even if
  // both writes fall within one tick of the file system's clock.
  writeFile(file, "new!\r\n");
  EXPECT_NE(stampOf(file), before);
  EXPECT_FALSE(stampOf(dir.file("missing.itf")));
}

TEST(NamesBeside, FindsTheNamesThatClaimNameBesideGives) {
  ScratchDir dir;
  const std::string path = dir.write("m17.itf", "m");
  std::vector<std::string> claimed;
  for (int i = 0; i < 2; ++i) {
    // The callback does the claiming: it creates the file with CreateNew, which fails if the name
    // is taken, and claimNameBeside returns the name that worked.
    claimed.push_back(claimNameBeside(path, "tmp", [](const std::string& name) {
      RawFile(name, RawFile::Mode::CreateNew).close();
    }));
  }
  // The list is compared in order below, and names need not be claimed in ascending order.
  std::sort(claimed.begin(), claimed.end());
  // Each decoy departs from the pattern in one respect: another ending, seven digits instead of
  // eight, capital digits, a longer ending, a longer file name, a letter in front, and a name that
  // was itself claimed beside a claimed one.
  for (const char* other : {"m17.itf~0badcafe.old", "m17.itf~0badcaf.tmp", "m17.itf~0BADCAFE.tmp",
                            "m17.itf~0badcafe.tmpx", "m17.itfx~0badcafe.tmp",
                            "xm17.itf~0badcafe.tmp", "m17.itf~0badcafe~12345678.tmp"}) {
    dir.write(other, "not a name of the program's");
  }
  EXPECT_EQ(namesBeside(path, "tmp"), claimed);
  // The first decoy is a proper name once "old" is asked for, which shows that it was passed over
  // above for its ending alone.
  EXPECT_EQ(namesBeside(path, "old"), std::vector<std::string>{dir.file("m17.itf~0badcafe.old")});
  EXPECT_TRUE(namesBeside(dir.file("other.itf"), "tmp").empty());
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(namesBeside(dir.file("missing/m17.itf"), "tmp").empty());
}

TEST(RenameAside, MovesTheFileToAFreshNameBesideIt) {
  ScratchDir dir;
  const std::string path = dir.write("m.bak", "old\r\n");
  const std::string first = renameAside(path, "old");
  // rfind with position 0 can match only at the start, so this tests for a prefix.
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

TEST(ClaimNameBeside, TriesAnotherNameOnlyWhenTheNameWasTaken) {
  ScratchDir dir;
  const std::string path = dir.file("m.itf");
  // The first name offered is taken by another file just before it is claimed.
  std::vector<std::string> offered;
  // The callback reports a lost race by throwing FileError with EEXIST, which makes
  // claimNameBeside offer another name. The second call succeeds, so exactly two names are offered
  // and the file of the first is left alone.
  const std::string claimed = claimNameBeside(path, "tmp", [&](const std::string& name) {
    offered.push_back(name);
    if (offered.size() == 1) {
      writeFile(name, "another program's file");
      throw FileError(FileOperation::Create, name, EEXIST);
    }
    writeFile(name, "ours");
  });
  ASSERT_EQ(offered.size(), 2U);
  EXPECT_EQ(claimed, offered[1]);
  for (const std::string& name : offered) {
    EXPECT_EQ(name.rfind(path + "~", 0), 0U) << name;
    EXPECT_EQ(name.size(), path.size() + 13) << name;  // "~", eight digits, ".tmp"
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
  }
  EXPECT_EQ(readFile(offered[0]), "another program's file");
  EXPECT_EQ(readFile(claimed), "ours");

  // Any other failure is not a matter of the name: it is thrown at once.
  int attempts = 0;
  EXPECT_THROW(claimNameBeside(path, "tmp",
                               [&](const std::string& name) {
                                 ++attempts;
                                 throw FileError(FileOperation::Create, name, EACCES);
                               }),
               FileError);
  // One attempt only: with EACCES another name would fare no better.
  EXPECT_EQ(attempts, 1);

  // A name that is taken every time is given up after a few tries.
  attempts = 0;
  EXPECT_THROW(claimNameBeside(path, "tmp",
                               [&](const std::string& name) {
                                 ++attempts;
                                 writeFile(name, "taken");
                                 throw FileError(FileOperation::Create, name, EEXIST);
                               }),
               FileError);
  // The bounds leave the number of tries open: more than one, but few enough that a folder where
  // every name is taken ends in an error and not in an endless loop.
  EXPECT_GT(attempts, 1);
  EXPECT_LT(attempts, 100);
}

TEST(IsDirectory, OnlyFolders) {
  ScratchDir dir;
  EXPECT_TRUE(isDirectory(dir.path().string()));
  EXPECT_FALSE(isDirectory(dir.write("f", "x")));
  EXPECT_FALSE(isDirectory(dir.file("missing")));
  EXPECT_FALSE(isDirectory(""));
}

// Paths beyond 260 characters (the old limit of Windows) and outside ASCII work with every
// operation of the file layer.
TEST(FileSystem, LongPathsWithUmlautsWorkWithEveryOperation) {
  ScratchDir dir;
  std::string folder = dir.file("Vermessung Z\u00fcrich");
  // Four levels of 70 equal letters, "aaa..." to "ddd...", add 4 * 71 = 284 bytes with their
  // separators. The length comes from depth because file systems commonly limit a single name to
  // about 255.
  for (int level = 0; level < 4; ++level) folder += "/" + std::string(70, 'a' + level);
#if defined(_WIN32)
  // On Windows a narrow string given to std::filesystem::path is read in the process's code page,
  // so the UTF-8 name goes through windowsPath first.
  std::filesystem::create_directories(std::filesystem::path(windowsPath(folder)));
#else
  std::filesystem::create_directories(folder);
#endif
  const std::string path = folder + "/Mutation \u00e4 1.itf";
  ASSERT_GT(path.size(), 300U);

  {
    LineWriter writer(path, RawFile::Mode::CreateNew);
    writer.writeLine("OBJE 1 \u00e4");
    writer.close();
  }
  EXPECT_TRUE(pathExists(path));
  EXPECT_TRUE(isDirectory(folder));
  const std::string backup = folder + "/Mutation \u00e4 1.bak";
  // Built by hand in the form of a claimed name, "~", eight digits and ".tmp", so that namesBeside
  // finds it. The backup itself does not exist yet, and the search does not need it to.
  ASSERT_TRUE(linkFile(path, backup + "~0badcafe.tmp"));
  EXPECT_EQ(namesBeside(backup, "tmp"), std::vector<std::string>{backup + "~0badcafe.tmp"});
  EXPECT_EQ(stampOf(path), stampOf(backup + "~0badcafe.tmp"));
  EXPECT_FALSE(sameName(path, backup + "~0badcafe.tmp"));
  // copyToNewFile refuses a taken name, so the link has to go before the copy can use the same
  // one.
  removeFile(backup + "~0badcafe.tmp");
  copyToNewFile(path, backup + "~0badcafe.tmp");
  removeFile(backup + "~0badcafe.tmp");
  flushFolderOf(path);
  renameNoReplace(path, backup);
  EXPECT_FALSE(pathExists(path));
  EXPECT_TRUE(sameExistingFile(backup, folder + "/./Mutation \u00e4 1.bak"));
  LineReader reader(backup);
  std::string line;
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "OBJE 1 \u00e4");
  // Closed before the removal because Windows can refuse to delete a file that is still open.
  reader.close();
  removeFile(backup);
  EXPECT_FALSE(pathExists(backup));
}

#if defined(_WIN32)
// The read-only attribute of Windows: the file can be neither written nor removed, and says
// so as "access denied"; it can still be renamed, as the in-place rewrite does.
TEST(FileSystem, ReadOnlyFilesAreAccessDenied) {
  ScratchDir dir;
  const std::string path = dir.write("m17.itf", "kept\r\n");
  ASSERT_TRUE(::SetFileAttributesW(windowsPath(path).c_str(), FILE_ATTRIBUTE_READONLY));
  // Tries whether the attribute has any effect here. OPEN_EXISTING opens without truncating, so
  // the probe leaves the contents as they are. If it does open, the handle is closed and the
  // attribute taken off before the test is skipped.
  if (const HANDLE probe = ::CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    ::SetFileAttributesW(windowsPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this system lets the process write a read-only file (wine run by root "
                    "keeps the attribute as permissions, which root passes)";
  }
  for (const auto& [name, operation] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"create", [&] { LineWriter writer(path); }},
           {"remove", [&] { removeFile(path); }},
       }) {
    try {
      operation();
      ADD_FAILURE() << name << " changed a read-only file";
    } catch (const FileError& error) {
      EXPECT_EQ(error.reason().problem, SystemProblem::AccessDenied) << name;
    }
  }
  // Neither attempt may have cut the file short before it was refused.
  EXPECT_EQ(readFile(path), "kept\r\n");
  const std::string moved = dir.file("m17.bak");
  // The attribute belongs to the file and moves with it, so it is cleared under the new name at
  // the end.
  renameNoReplace(path, moved);
  EXPECT_EQ(readFile(moved), "kept\r\n");
  ::SetFileAttributesW(windowsPath(moved).c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif

}  // namespace
}  // namespace orvanto::platform
