#include "platform/in_place_rewrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    files[testing::bytesOf(entry.path().filename())] =
        entry.is_directory() ? std::string("<folder>") : readFile(testing::bytesOf(entry.path()));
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

// Copies the lines of the file to the new file, each with " converted".
void convert(LineReader& reader, LineWriter& writer) {
  std::string line;
  while (reader.readLine(line)) writer.writeLine(line + " converted");
}

TEST(InPlaceRewrite, RefusesPathsThatWouldEndangerAFileAndTouchesNothing) {
  ScratchDir dir;
  const std::string mutation = dir.write("m17.itf", "mutation\r\n");
  const std::string original = dir.write("o.itf", "original\r\n");
  const std::string backupAsOriginal =
      dir.write("m17.bak", "the original under the backup name\r\n");
  const std::string linked = dir.file("linked.itf");
  std::filesystem::create_hard_link(testing::pathOf(mutation), testing::pathOf(linked));
  std::filesystem::create_directory(testing::pathOf(dir.file("folder.itf")));
  dir.write("gone.bak", "the backup of a file that is gone\r\n");
  using Reason = RewriteRefused::Reason;
  struct Case {
    const char* name;
    std::string path;
    std::string backup;
    std::string otherInput;
    Reason reason;
  };
  const Case cases[] = {
      {"no path chosen", "", ".bak", original, Reason::NoPathChosen},
      {"no backup name", "abc", "", original, Reason::NoBackupName},
      {"backup is the file", mutation, mutation, original, Reason::BackupIsThePath},
      {"backup is the file, spelt differently", mutation,
       testing::bytesOf(dir.path() / "." / "m17.itf"), original, Reason::BackupIsThePath},
      {"backup is the other input", mutation, backupAsOriginal, backupAsOriginal,
       Reason::BackupIsTheInput},
      {"same path twice", mutation, dir.file("m17.x.bak"), mutation, Reason::SameAsInput},
      {"one file under two names", mutation, dir.file("m17.x.bak"), linked, Reason::SameAsInput},
      {"a folder", dir.file("folder.itf"), dir.file("folder.bak"), original, Reason::IsAFolder},
      {"a folder under the backup name", mutation, dir.file("folder.itf"), original,
       Reason::BackupIsAFolder},
      {"no such file", dir.file("missing.itf"), dir.file("missing.bak"), original, Reason::Missing},
      {"no such file, but its backup", dir.file("gone.itf"), dir.file("gone.bak"), original,
       Reason::MissingBackupKept},
  };
  const Files before = filesIn(dir);
  for (const Case& c : cases) {
    try {
      InPlaceRewrite rewrite(c.path, c.backup, c.otherInput);
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const RewriteRefused& refusal) {
      EXPECT_EQ(refusal.reason(), c.reason) << c.name;
      EXPECT_EQ(refusal.path(), c.path) << c.name;
      EXPECT_EQ(refusal.backupPath(), c.backup) << c.name;
      EXPECT_EQ(refusal.otherInput(), c.otherInput) << c.name;
    }
    EXPECT_EQ(filesIn(dir), before) << c.name;
  }
}

// The path holds the old file until the commit and the new one after it; the backup name
// holds the earlier backup until the commit and the old file after it. Nothing else stays.
TEST(InPlaceRewrite, ThePathHoldsACompleteFileAtEveryStep) {
  for (const bool earlierBackup : {true, false}) {
    SCOPED_TRACE(earlierBackup ? "with an earlier backup" : "without an earlier backup");
    ScratchDir dir;
    const std::string path = dir.write("m.itf", "old\r\n");
    const std::string original = dir.write("o.itf", "original\r\n");
    if (earlierBackup) dir.write("m.bak", "earlier backup\r\n");
    const Files before = filesIn(dir);
    InPlaceRewrite rewrite(path, dir.file("m.bak"), original);
    LineReader& reader = rewrite.start();
    EXPECT_EQ(filesIn(dir), before);
    convert(reader, rewrite.newFile());
    // The new file is written beside the path; the rest is as it was.
    Files during = filesIn(dir);
    const std::string newName = besideName(during, "m.itf");
    ASSERT_FALSE(newName.empty());
    during.erase(newName);
    EXPECT_EQ(during, before);

    rewrite.commit();
    Files after{{"m.itf", "old converted\r\n"}, {"m.bak", "old\r\n"}, {"o.itf", "original\r\n"}};
    EXPECT_EQ(filesIn(dir), after);
    EXPECT_TRUE(rewrite.rollback().empty());  // a committed rewrite stays
    EXPECT_EQ(filesIn(dir), after);
  }
}

TEST(InPlaceRewrite, RollbackBeforeTheCommitRemovesOnlyTheNewFile) {
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    ScratchDir dir;
    const std::string path = dir.write("m.itf", "old\r\n");
    dir.write("m.bak", "earlier backup\r\n");
    const Files before = filesIn(dir);
    {
      InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
      if (stage >= 1) rewrite.start();
      if (stage >= 2) rewrite.newFile().writeLine("partial");
      EXPECT_TRUE(rewrite.rollback().empty());
      EXPECT_EQ(filesIn(dir), before);
    }
    // The destructor after an explicit rollback does nothing more.
    EXPECT_EQ(filesIn(dir), before);
  }
  // Without an explicit rollback the destructor removes the new file.
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  const Files before = filesIn(dir);
  {
    InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
    rewrite.start();
    rewrite.newFile().writeLine("partial");
  }
  EXPECT_EQ(filesIn(dir), before);
}

// One step of the commit fails; the rollback leaves the folder as it was, the path never
// having held anything but the old file. With hard links and without.
using FailStep =
    std::function<void(const std::string& path, const std::string& backup, faults::Plan& plan)>;
struct CommitStep {
  const char* name;
  FailStep withLinks;
  FailStep withoutLinks;  // where the file system has no hard links; null: as with them
  bool earlierBackup;     // the step needs an earlier backup to be reached
};

bool beside(const std::string& path, const std::string& name) {
  return path.rfind(name + "~", 0) == 0;
}
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const CommitStep kCommitSteps[] = {
    {"NewFileNotOnDisk",
     [](const std::string& m, const std::string&, faults::Plan& plan) {
       plan.onFlush = [m](const std::string& p) { return beside(p, m) ? EIO : 0; };
     },
     nullptr, false},
    {"SecondNameOfTheFile",
     [](const std::string& m, const std::string&, faults::Plan& plan) {
       plan.onLink = [m](const std::string& from, const std::string&) {
         return from == m ? EIO : 0;
       };
     },
     // The copy instead does not reach the disk.
     [](const std::string&, const std::string& b, faults::Plan& plan) {
       plan.onFlush = [b](const std::string& p) {
         return beside(p, b) && endsWith(p, ".tmp") ? EIO : 0;
       };
     },
     false},
    {"SecondNameOfTheEarlierBackup",
     [](const std::string&, const std::string& b, faults::Plan& plan) {
       plan.onLink = [b](const std::string& from, const std::string&) {
         return from == b ? EIO : 0;
       };
     },
     // The earlier backup is renamed aside instead.
     [](const std::string&, const std::string& b, faults::Plan& plan) {
       plan.onRename = [b](const std::string& from, const std::string&) {
         return from == b ? EACCES : 0;
       };
     },
     true},
    {"FolderNotOnDisk",
     [](const std::string& m, const std::string&, faults::Plan& plan) {
       // The folder is the path's beginning.
       plan.onFlush = [m](const std::string& p) {
         return p.size() < m.size() && m.compare(0, p.size(), p) == 0 ? EIO : 0;
       };
     },
     nullptr, false},
    {"BackupTakesItsName",
     [](const std::string&, const std::string& b, faults::Plan& plan) {
       plan.onRename = [b](const std::string& from, const std::string& to) {
         return beside(from, b) && endsWith(from, ".tmp") && to == b ? EACCES : 0;
       };
     },
     nullptr, false},
    {"NewFileTakesThePath",
     [](const std::string& m, const std::string&, faults::Plan& plan) {
       plan.onRename = [m](const std::string& from, const std::string&) {
         return beside(from, m) ? EACCES : 0;
       };
     },
     nullptr, false},
};

void writeConverted(InPlaceRewrite& rewrite) {
  LineReader& reader = rewrite.start();
  convert(reader, rewrite.newFile());
}

class InPlaceRewriteCommitStep
    : public ::testing::TestWithParam<std::tuple<CommitStep, bool, bool>> {};

TEST_P(InPlaceRewriteCommitStep, AFailureLeavesTheFolderAsItWas) {
  const auto& [step, earlierBackup, hardLinks] = GetParam();
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  const std::string backup = dir.file("m.bak");
  if (earlierBackup) dir.write("m.bak", "earlier backup\r\n");
  const Files before = filesIn(dir);
  faults::Plan plan;
  if (hardLinks || !step.withoutLinks) {
    step.withLinks(path, backup, plan);
  } else {
    step.withoutLinks(path, backup, plan);
  }
  if (!hardLinks) plan.onLink = [](const std::string&, const std::string&) { return EPERM; };
  InPlaceRewrite rewrite(path, backup, dir.file("o.itf"));
  writeConverted(rewrite);
  {
    const faults::ScopedPlan scoped(plan);
    EXPECT_THROW(rewrite.commit(), FileError);
    EXPECT_EQ(readFile(path), "old\r\n");
    EXPECT_TRUE(rewrite.rollback().empty());
  }
  EXPECT_EQ(filesIn(dir), before);
}

// Every step with and without an earlier backup (where it is reached without one), with
// and without hard links.
std::vector<std::tuple<CommitStep, bool, bool>> commitStepCases() {
  std::vector<std::tuple<CommitStep, bool, bool>> cases;
  for (const CommitStep& step : kCommitSteps) {
    for (const bool earlierBackup : {true, false}) {
      if (step.earlierBackup && !earlierBackup) continue;
      for (const bool hardLinks : {true, false}) cases.emplace_back(step, earlierBackup, hardLinks);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, InPlaceRewriteCommitStep, ::testing::ValuesIn(commitStepCases()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_EarlierBackup"
                                                           : "_NoEarlierBackup") +
                                  (std::get<2>(info.param) ? "_HardLinks" : "_NoHardLinks");
                         });

// Where the file system has no hard links, the backup is a copy made before the replace;
// the earlier backup goes only with a successful commit.
TEST(InPlaceRewrite, WithoutHardLinksTheBackupIsACopy) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  dir.write("m.bak", "earlier backup\r\n");
  faults::Plan plan;
  plan.onLink = [](const std::string&, const std::string&) { return EPERM; };
  const faults::ScopedPlan scoped(plan);
  InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
  writeConverted(rewrite);
  rewrite.commit();
  EXPECT_EQ(filesIn(dir), (Files{{"m.itf", "old converted\r\n"}, {"m.bak", "old\r\n"}}));
  EXPECT_FALSE(sameExistingFile(path, dir.file("m.bak")));
}

TEST(InPlaceRewrite, RollbackSaysWhatCouldNotBePutBackAndWhereTheDataIs) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  const std::string backupPath = dir.write("m.bak", "earlier backup\r\n");
  InPlaceRewrite rewrite(path, backupPath, dir.file("o.itf"));
  writeConverted(rewrite);
  // The new file cannot take the path, nor be removed, and the earlier backup cannot be put
  // back.
  faults::Plan plan;
  plan.onRemove = [](const std::string&) { return EBUSY; };
  plan.onRename = [&](const std::string& from, const std::string&) {
    return beside(from, path) || (beside(from, backupPath) && endsWith(from, ".old")) ? EACCES : 0;
  };
  const faults::ScopedPlan scoped(plan);
  try {
    rewrite.commit();
    FAIL() << "committed";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.operation(), FileOperation::PutInPlace);
  }
  const std::vector<RestoreNote> notes = rewrite.rollback();
  ASSERT_EQ(notes.size(), 2U);

  EXPECT_EQ(notes[0].kind, RestoreNote::Kind::NewFileKept);
  EXPECT_TRUE(beside(notes[0].keptIn, path)) << notes[0].keptIn;
  ASSERT_TRUE(notes[0].failure.has_value());
  EXPECT_EQ(notes[0].failure->reason().problem, SystemProblem::Other);  // EBUSY
  EXPECT_EQ(readFile(notes[0].keptIn), "old converted\r\n");

  EXPECT_EQ(notes[1].kind, RestoreNote::Kind::EarlierBackupKept);
  ASSERT_TRUE(notes[1].failure.has_value());
  EXPECT_EQ(notes[1].failure->reason().problem, SystemProblem::AccessDenied);
  EXPECT_TRUE(beside(notes[1].keptIn, backupPath)) << notes[1].keptIn;
  EXPECT_EQ(readFile(notes[1].keptIn), "earlier backup\r\n");
  // The path never lost the old file; the backup name holds it too now.
  EXPECT_EQ(readFile(path), "old\r\n");
  EXPECT_EQ(readFile(backupPath), "old\r\n");
}

TEST(InPlaceRewrite, AFileChangedOrReplacedUnderThePathIsNeverReplaced) {
  // Written anew in place, or replaced by another file (not on Windows, where the run's
  // reader keeps other programs from replacing the file).
  std::vector<std::function<void(const std::string&)>> changes = {
      [](const std::string& path) { writeFile(path, "another program's file\r\n"); },
  };
#if !defined(_WIN32)
  changes.push_back([](const std::string& path) {
    writeFile(path + ".x", "another program's file\r\n");
    std::filesystem::rename(testing::pathOf(path + ".x"), testing::pathOf(path));
  });
#endif
  for (const auto& change : changes) {
    ScratchDir dir;
    const std::string path = dir.write("m.itf", "old\r\n");
    dir.write("m.bak", "earlier backup\r\n");
    InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
    writeConverted(rewrite);
    change(path);
    try {
      rewrite.commit();
      ADD_FAILURE() << "committed over another file";
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), path);
      EXPECT_EQ(error.operation(), FileOperation::PutInPlace);
      EXPECT_EQ(error.reason().problem, SystemProblem::ChangedMeanwhile);
    }
    EXPECT_TRUE(rewrite.rollback().empty());
    EXPECT_EQ(filesIn(dir),
              (Files{{"m.itf", "another program's file\r\n"}, {"m.bak", "earlier backup\r\n"}}));
  }
}

// A commit interrupted after the backup took its name leaves the file under both names;
// the next rewrite goes ahead and ends with the backup holding the old file alone.
TEST(InPlaceRewrite, ABackupThatIsASecondNameOfTheFileIsReplaced) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  std::filesystem::create_hard_link(testing::pathOf(path), testing::pathOf(dir.file("m.bak")));
  InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
  writeConverted(rewrite);
  rewrite.commit();
  EXPECT_EQ(filesIn(dir), (Files{{"m.itf", "old converted\r\n"}, {"m.bak", "old\r\n"}}));
}

TEST(InPlaceRewrite, ACancelBeforeTheCommitStopsIt) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  dir.write("m.bak", "earlier backup\r\n");
  const Files before = filesIn(dir);
  InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
  writeConverted(rewrite);
  CancelToken cancel;
  cancel.request();
  EXPECT_THROW(rewrite.commit(&cancel), Cancelled);
  EXPECT_TRUE(rewrite.rollback().empty());
  EXPECT_EQ(filesIn(dir), before);
}

TEST(InPlaceRewrite, FailuresOfTheNewFilesOwnNameAreShownOnThePath) {
  ScratchDir dir;
  const std::string path = dir.write("m.itf", "old\r\n");
  InPlaceRewrite rewrite(path, dir.file("m.bak"), dir.file("o.itf"));
  rewrite.start();
  const FileError beforeTheNewFile(FileOperation::Read, path, EIO);
  EXPECT_EQ(rewrite.attributed(beforeTheNewFile).path(), path);
  rewrite.newFile();
  const Files files = filesIn(dir);
  const std::string newFile = testing::bytesOf(dir.path() / besideName(files, "m.itf"));
  const FileError write(FileOperation::Write, newFile, ENOSPC);
  EXPECT_EQ(rewrite.attributed(write).path(), path);
  EXPECT_EQ(rewrite.attributed(write).operation(), FileOperation::Write);
  const FileError other(FileOperation::Read, dir.file("o.itf"), EIO);
  EXPECT_EQ(rewrite.attributed(other).path(), dir.file("o.itf"));
}

}  // namespace
}  // namespace orvanto::platform
