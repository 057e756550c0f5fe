/*
 * Takes InPlaceRewrite through its life on real files in a scratch folder and compares snapshots
 * of the folder, so that a stray, missing or changed file shows as a difference between two maps.
 * The order of calls is the constructor, which checks the paths, then start(), which moves the
 * file to the backup name, then newFile(), which gives a writer, and at the end commit() or
 * rollback(). The tests stop at various points of this path, or inject failing removals and
 * renames, and check what lies on disk and which paths the errors and notes name.
 */
#include "platform/in_place_rewrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "platform/fault_injection.h"
#include "platform/file_system.h"
#include "support/test_files.h"

namespace orvanto::platform {
namespace {

using testing::readFile;
using testing::ScratchDir;
using testing::writeFile;
using Files = std::map<std::string, std::string>;

// The files of a folder with their contents ("<folder>" for a folder).
Files filesIn(const ScratchDir& dir) {
  // Directory iteration has no fixed order; the map sorts by name, so two snapshots compare equal
  // whenever names and contents agree.
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    files[entry.path().filename().string()] =
        entry.is_directory() ? std::string("<folder>") : readFile(entry.path().string());
  }
  return files;
}

// The name a file has beside `name` in `files` ("m.bak~xxxxxxxx.old"), or "".
std::string besideName(const Files& files, const std::string& name) {
  for (const auto& [file, bytes] : files) {
    // With start position 0, rfind can match only at the beginning, so this is a prefix test: for
    // "m.bak" it accepts "m.bak~1.old" but not "m.bak" itself.
    if (file.rfind(name + "~", 0) == 0) return file;
  }
  return {};
}

// The constructor alone must refuse: start() is not called, and the folder is compared after each
// case.
TEST(InPlaceRewrite, RefusesPathsThatWouldEndangerAFileAndTouchesNothing) {
  ScratchDir dir;
  const std::string mutation = dir.write("m17.itf", "mutation\r\n");
  const std::string original = dir.write("o.itf", "original\r\n");
  const std::string backupAsOriginal =
      dir.write("m17.bak", "the original under the backup name\r\n");
  const std::string linked = dir.file("linked.itf");
  // A hard link gives one file two unrelated names, so comparing the path strings cannot find the
  // clash; the case "one file under two names" needs the identity of the file.
  std::filesystem::create_hard_link(mutation, linked);
  std::filesystem::create_directory(dir.file("folder.itf"));
  using Reason = RewriteRefused::Reason;
  struct Case {
    const char* name;
    std::string path;
    std::string backup;
    std::string otherInput;
    Reason reason;
  };
  // The expected reasons also fix which check wins. "abc" is never created here, yet the reason is
  // NoBackupName and not Missing, so the names are judged before the file is looked for.
  const Case cases[] = {
      {"no path chosen", "", ".bak", original, Reason::NoPathChosen},
      {"no backup name", "abc", "", original, Reason::NoBackupName},
      {"backup is the file", mutation, mutation, original, Reason::BackupIsThePath},
      {"backup is the file, spelt differently", mutation, (dir.path() / "." / "m17.itf").string(),
       original, Reason::BackupIsThePath},
      {"backup is the other input", mutation, backupAsOriginal, backupAsOriginal,
       Reason::BackupIsTheInput},
      {"same path twice", mutation, dir.file("m17.x.bak"), mutation, Reason::SameAsInput},
      {"one file under two names", mutation, dir.file("m17.x.bak"), linked, Reason::SameAsInput},
      {"a folder", dir.file("folder.itf"), dir.file("folder.bak"), original, Reason::IsAFolder},
      {"no such file", dir.file("missing.itf"), dir.file("missing.bak"), original, Reason::Missing},
  };
  // Taken after all the setup, link and folder included, so that one snapshot serves every case.
  const Files before = filesIn(dir);
  for (const Case& c : cases) {
    try {
      InPlaceRewrite rewrite(c.path, c.backup, c.otherInput);
      // Reached only if the constructor returns. ADD_FAILURE records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const RewriteRefused& refusal) {
      EXPECT_EQ(refusal.reason(), c.reason) << c.name;
      // The refusal carries the three paths exactly as they were passed in, so the backup spelt
      // with "." comes back with its ".".
      EXPECT_EQ(refusal.path(), c.path) << c.name;
      EXPECT_EQ(refusal.backupPath(), c.backup) << c.name;
      EXPECT_EQ(refusal.otherInput(), c.otherInput) << c.name;
    }
    EXPECT_EQ(filesIn(dir), before) << c.name;
  }
}

// An earlier m.bak exists at the start, so this covers the full exchange: the earlier backup steps
// aside, the old file becomes the backup, and the new file takes the path.
TEST(InPlaceRewrite, CommitPutsTheNewFileInPlaceAndKeepsTheOldContentsAsBackup) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  const std::string original = dir.write("o.itf", "original\r\n");
  dir.write("m.bak", "earlier backup\r\n");
  InPlaceRewrite rewrite(path, dir.file("m.bak"), original);
  // The reader delivers the old contents, which by now lie under the backup name.
  LineReader& backup = rewrite.start();
  // The earlier backup is set aside, the file is under the backup name, nothing under its own.
  const Files started = filesIn(dir);
  EXPECT_EQ(started.count("m.itf"), 0U);
  EXPECT_EQ(started.at("m.bak"), "old\r\n");
  // besideName() returns "" if nothing was set aside; at("") then throws and the test fails.
  EXPECT_EQ(started.at(besideName(started, "m.bak")), "earlier backup\r\n");
  LineWriter& output = rewrite.newFile();
  std::string line;
  while (backup.readLine(line)) output.writeLine(line + " converted");
  // The writer is not closed here, so commit() itself has to bring the buffered line to disk.
  rewrite.commit();
  // Comparing the whole folder also proves that the earlier backup set aside by start() is gone.
  // readLine() drops the line end and writeLine() adds CR LF, so "old\r\n" becomes "old
  // converted\r\n".
  EXPECT_EQ(
      filesIn(dir),
      (Files{{"m.itf", "old converted\r\n"}, {"m.bak", "old\r\n"}, {"o.itf", "original\r\n"}}));
  EXPECT_TRUE(rewrite.rollback().empty());  // a committed rewrite stays
  EXPECT_EQ(readFile(path), "old converted\r\n");
}

// Stage 0 has only constructed the rewrite, stage 1 has also started it, and stage 2 has a
// half-written new file as well.
TEST(InPlaceRewrite, RollbackAtAnyStagePutsEverythingBack) {
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    ScratchDir dir;
    const std::string path = dir.write("m.itf", "old\r\n");
    dir.write("m.bak", "earlier backup\r\n");
    const Files before = filesIn(dir);
    {
      // o.itf is not created in this test: the other input need not exist for the constructor to
      // accept the paths.
      InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
      if (stage >= 1) rewrite.start();
      if (stage >= 2) rewrite.newFile().writeLine("partial");
      EXPECT_TRUE(rewrite.rollback().empty());
      // Checked while the rewrite is still alive, so the explicit rollback must have done the work
      // and not the destructor.
      EXPECT_EQ(filesIn(dir), before);
    }
    // The destructor after an explicit rollback does nothing more.
    EXPECT_EQ(filesIn(dir), before);
  }
  // Without an explicit rollback the destructor puts everything back.
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  dir.write("m.bak", "earlier backup\r\n");
  const Files before = filesIn(dir);
  {
    InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
    rewrite.start();
    rewrite.newFile().writeLine("partial");
  }
  EXPECT_EQ(filesIn(dir), before);
}

TEST(InPlaceRewrite, RollbackSaysWhatCouldNotBePutBackAndWhereTheDataIs) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  const std::string backupPath = dir.write("m.bak", "earlier backup\r\n");
  InPlaceRewrite rewrite(path, backupPath, dir.file("o.itf"));
  // Both steps run before the fault plan is installed, so only the rollback meets the faults.
  rewrite.start();
  rewrite.newFile().writeLine("partial");
  // The new file cannot be removed, and the backup cannot be renamed back.
  faults::Plan plan;
  plan.onRemove = [](const std::string&) { return EBUSY; };
  // Only a rename away from the backup name fails; for others the hook returns 0. The reference
  // stays valid because backupPath is declared before the plan.
  plan.onRename = [&backupPath](const std::string& from, const std::string&) {
    return from == backupPath ? EACCES : 0;
  };
  const faults::ScopedPlan scoped(plan);
  const std::vector<RestoreNote> notes = rewrite.rollback();
  // ASSERT ends the test here on a wrong count, before the indexing below could run past the end
  // of the vector.
  ASSERT_EQ(notes.size(), 3U);

  EXPECT_EQ(notes[0].kind, RestoreNote::Kind::NewFileKept);
  EXPECT_EQ(notes[0].keptIn.rfind(path + "~", 0), 0U) << notes[0].keptIn;
  ASSERT_TRUE(notes[0].failure.has_value());
  EXPECT_EQ(notes[0].failure->reason().problem, SystemProblem::Other);  // EBUSY

  EXPECT_EQ(notes[1].kind, RestoreNote::Kind::ContentsKeptInBackup);
  EXPECT_EQ(notes[1].keptIn, backupPath);
  ASSERT_TRUE(notes[1].failure.has_value());
  EXPECT_EQ(notes[1].failure->reason().problem, SystemProblem::AccessDenied);

  // The backup name holds the contents: the earlier backup stays where it was set aside.
  EXPECT_EQ(notes[2].kind, RestoreNote::Kind::EarlierBackupKept);
  // No call failed for this note. The old contents now exist only as m.bak, and moving the earlier
  // backup onto that name would destroy them, so it is left aside on purpose.
  EXPECT_FALSE(notes[2].failure.has_value());
  const Files left = filesIn(dir);
  // besideName() yields a bare file name, while the note holds a full path, so the folder is put
  // in front.
  EXPECT_EQ(notes[2].keptIn, (dir.path() / besideName(left, "m.bak")).string());
  EXPECT_EQ(left.at("m.bak"), "old\r\n");
  EXPECT_EQ(readFile(notes[2].keptIn), "earlier backup\r\n");
  EXPECT_TRUE(pathExists(notes[0].keptIn));  // unfinished, so its contents do not matter
  EXPECT_EQ(left.count("m.itf"), 0U);
}

TEST(InPlaceRewrite, AFileThatAppearsUnderThePathIsNeverReplaced) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
  rewrite.start();
  rewrite.newFile().writeLine("new");
  // Placed between start(), which has freed the path, and commit(), which wants it back.
  writeFile(path, "another program's file\r\n");
  try {
    rewrite.commit();
    FAIL() << "committed over another file";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.operation(), FileOperation::PutInPlace);
    EXPECT_EQ(error.reason().problem, SystemProblem::AlreadyExists);
  }
  const std::vector<RestoreNote> notes = rewrite.rollback();
  // A single note: the new file could be removed and there was no earlier backup. Only the old
  // contents cannot return, as their path is now taken, so they stay in m.bak.
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_EQ(notes[0].kind, RestoreNote::Kind::ContentsKeptInBackup);
  EXPECT_EQ(filesIn(dir), (Files{{"m.itf", "another program's file\r\n"}, {"m.bak", "old\r\n"}}));
}

TEST(InPlaceRewrite, FailuresOfTheNewFilesOwnNameAreShownOnThePath) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
  rewrite.start();
  // Built by hand, with no real failure behind it: attributed() only translates an error it is
  // given.
  const FileError beforeTheNewFile(FileOperation::Read, dir.file("m.bak"), EIO);
  EXPECT_EQ(rewrite.attributed(beforeTheNewFile).path(), dir.file("m.bak"));
  rewrite.newFile();
  const Files files = filesIn(dir);
  // Part of the new file's name is not known in advance, so it is looked up in the folder by its
  // prefix.
  const std::string newFile = (dir.path() / besideName(files, "m.itf")).string();
  const FileError write(FileOperation::Write, newFile, ENOSPC);
  // The path changes from "m.itf~..." to m.itf, the name the caller gave, while the operation
  // stays Write.
  EXPECT_EQ(rewrite.attributed(write).path(), path);
  EXPECT_EQ(rewrite.attributed(write).operation(), FileOperation::Write);
  EXPECT_EQ(rewrite.attributed(beforeTheNewFile).path(), dir.file("m.bak"));
}

}  // namespace
}  // namespace orvanto::platform
