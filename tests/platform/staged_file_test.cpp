/*
 * Checks that a StagedFile collects its contents under a name of its own beside the target and
 * takes the target's name only at commit(). The tests follow a file from construction through
 * writer() to commit(), discard() or plain destruction, and look at the names left in the folder
 * and at the target's contents. Injected faults and hand-made errors show which path a failure
 * names: the target for creating, writing and placing, the file's own name when it cannot be
 * removed.
 */
#include "platform/staged_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "support/test_files.h"

namespace orvanto::platform {
namespace {

using testing::readFile;
using testing::ScratchDir;
using testing::writeFile;

// Names without contents are enough to show a leftover staged file; the set makes the order of
// iteration irrelevant.
std::set<std::string> namesIn(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(StagedFile, IsWrittenBesideItsTargetAndTakesItsPlaceOnCommit) {
  // While the target's name is free, both ways of placing must behave alike; they differ only once
  // a file is there.
  for (const auto placing : {StagedFile::Placing::Replacing, StagedFile::Placing::NeverReplacing}) {
    ScratchDir dir;
    const std::string target = dir.file("app.rcx");
    StagedFile file(target, placing);
    EXPECT_EQ(file.target(), target);
    EXPECT_EQ(file.path().rfind(target + "~", 0), 0U) << file.path();
    EXPECT_EQ(file.path().substr(file.path().size() - 4), ".tmp");
    file.writer().writeLine("line");
    EXPECT_FALSE(pathExists(target));  // nothing under the target before the commit
    file.commit();
    EXPECT_EQ(readFile(target), "line\r\n");
    // The staged file still exists as an object here, so commit() and not the destructor must have
    // cleared its own name.
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"app.rcx"});
  }
}

TEST(StagedFile, ReplacesAnOlderTargetOnlyWhenAskedTo) {
  ScratchDir dir;
  const std::string target = dir.write("m.itf", "older\r\n");
  {
    // The inner scope ends this object's life before the target is read, which shows that the
    // destructor leaves a committed file in place.
    StagedFile file(target, StagedFile::Placing::Replacing);
    file.writer().writeLine("newer");
    file.commit();
  }
  EXPECT_EQ(readFile(target), "newer\r\n");

  StagedFile file(target, StagedFile::Placing::NeverReplacing);
  file.writer().writeLine("newest");
  try {
    file.commit();
    FAIL() << "a file under the target was replaced";
  } catch (const FileError& error) {
    // Named as the user knows it: the target, which the finished file could not take.
    EXPECT_EQ(error.path(), target);
    EXPECT_EQ(error.operation(), FileOperation::PutInPlace);
    EXPECT_EQ(error.reason().problem, SystemProblem::AlreadyExists);
  }
  EXPECT_EQ(readFile(target), "newer\r\n");
  EXPECT_EQ(readFile(file.path()), "newest\r\n");  // kept until discarded
  // An empty optional means that the removal succeeded. After the failed commit the finished file
  // had stayed on disk until this call.
  EXPECT_FALSE(file.discard().has_value());
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"m.itf"});
}

TEST(StagedFile, AnUncommittedFileIsRemovedAndTheTargetLeftAlone) {
  ScratchDir dir;
  const std::string target = dir.write("t.csv", "earlier table\r\n");
  {
    StagedFile file(target, StagedFile::Placing::Replacing);
    // Neither commit() nor discard() follows, so the clean-up is left to the destructor at the end
    // of the block.
    file.writer().writeLine("half");
  }
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"t.csv"});
  EXPECT_EQ(readFile(target), "earlier table\r\n");

  // A file that cannot be removed stays under its own name, and discard() says why.
  StagedFile file(target, StagedFile::Placing::Replacing);
  faults::Plan busy;
  busy.onRemove = [](const std::string&) { return EBUSY; };
  const faults::ScopedPlan plan(busy);
  const std::optional<FileError> failure = file.discard();
  ASSERT_TRUE(failure.has_value());
  // Here the file's own name is reported and not the target, since that is where the leftover can
  // be found.
  EXPECT_EQ(failure->path(), file.path());
  EXPECT_EQ(failure->operation(), FileOperation::Remove);
  EXPECT_TRUE(pathExists(file.path()));
  EXPECT_EQ(readFile(target), "earlier table\r\n");
  // The plan still makes every removal fail, so an empty result shows that no second attempt was
  // made.
  EXPECT_FALSE(file.discard().has_value());  // once only
}

TEST(StagedFile, FailuresOfItsOwnNameAreReportedOnTheTarget) {
  ScratchDir dir;
  const std::string target = dir.file("out.csv");
  // Creation: the file the user asked for cannot be created.
  {
    faults::Plan denied;
    // Only opening for writing fails, with EACCES; for reading the hook returns 0.
    denied.onOpen = [](const std::string&, bool reading) { return reading ? 0 : EACCES; };
    const faults::ScopedPlan plan(denied);
    try {
      StagedFile file(target, StagedFile::Placing::Replacing);
      FAIL() << "created despite the fault";
    } catch (const FileError& error) {
      // The open that failed was for the staged name, but the caller knows only the target, so the
      // constructor reports that.
      EXPECT_EQ(error.path(), target);
      EXPECT_EQ(error.operation(), FileOperation::Create);
      EXPECT_EQ(error.reason().problem, SystemProblem::AccessDenied);
    }
  }
  StagedFile file(target, StagedFile::Placing::Replacing);
  // No disk is really full: the error is built by hand with the file's own name, which is what
  // attributed() recognises and replaces by the target. Operation and reason are carried over.
  const FileError write(FileOperation::Write, file.path(), ENOSPC);
  const FileError attributed = file.attributed(write);
  EXPECT_EQ(attributed.path(), target);
  EXPECT_EQ(attributed.operation(), FileOperation::Write);
  EXPECT_EQ(attributed.reason().problem, SystemProblem::DiskFull);
  // A failure of another file stays as it is.
  const FileError other(FileOperation::Read, dir.file("in.rc"), EIO);
  EXPECT_EQ(file.attributed(other).path(), dir.file("in.rc"));
  EXPECT_EQ(file.attributed(other).operation(), FileOperation::Read);
}

}  // namespace
}  // namespace orvanto::platform
