// Failures of the file operations during a conversion run, injected through the file
// layer's test hooks: whatever fails, the run reports it and the user's files are as they
// were, or the mutation file is completely converted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

#include "faults/fault_support.h"
#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "text/failure_causes.h"
#include "text/text_catalogue.h"

namespace orvanto::faulttest {
namespace {

namespace faults = platform::faults;

// Two file sizes: one that fits in the file layer's buffers, one that does not.
constexpr std::size_t kFiller = std::size_t{3} << 19;    // 1.5 MiB before the area table
constexpr std::size_t kLongLine = std::size_t{5} << 18;  // 1.25 MiB of one boundary line

const FilePair& largePair() {
  static const FilePair pair = samplePair(kFiller, kLongLine);
  return pair;
}
const FilePair& smallPair() {
  static const FilePair pair = samplePair(200, 200);
  return pair;
}

// The system's reason for `error` as the cause words it, in the language of the run.
std::string reason(int error) { return text::describeReason(platform::systemReason(error)); }

// The note that the mutation file's contents are kept in the backup `path`.
std::string contentsKeptIn(const std::string& path) {
  return text::uiLanguage() == text::Language::French
             ? "contenu d'avant la conversion est conserv\u00e9 dans " + path
             : "Inhalt von vor der Konvertierung ist in " + path + " erhalten";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The report of a failed conversion: no success text, the cause names the file and the
// system's reason.
void expectFailureReport(const ConversionRun& run, const std::string& path, int error) {
  EXPECT_EQ(run.result.kind, conversion::RunResult::Kind::Conversion);
  EXPECT_FALSE(run.result.succeeded);
  EXPECT_PRED2(contains, run.result.cause, path);
  EXPECT_PRED2(contains, run.result.cause, reason(error));
  EXPECT_FALSE(contains(run.statusTexts, std::string(text::successStatus(false))));
  EXPECT_FALSE(contains(run.statusTexts, std::string(text::successStatus(true))));
}

// The files after a failed run: the mutation and the original as they were, nothing else.
void expectRestored(const RunFolder& folder) {
  EXPECT_TRUE(sameFiles(snapshot(folder.dir.path().string()),
                        {{"m.itf", folder.before.mutation}, {"o.itf", folder.before.original}}));
}

// True for `path` itself and for the files the run writes beside it ("m.itf~xxxxxxxx.tmp":
// the new mutation file is written under such a name and takes its place when complete).
bool isOrBeside(const std::string& p, const std::string& path) { return exactlyOrBeside(path)(p); }

// ---- One fault at a time, with its own report ---------------------------------------

TEST(EngineFaults, WriteErrorMidRunRemovesThePartialOutputAndRestores) {
  const RunFolder folder(largePair());
  auto write = std::make_shared<NthCall>(NthCall{exactlyOrBeside(folder.mutation), 2, ENOSPC});
  bool outputOnDisk = false;
  faults::Plan plan;
  plan.onWrite = [&](const std::string& path, std::size_t) {
    const int error = write->fire(path);
    // The first buffer reached the disk: the output was really half written.
    if (error != 0) outputOnDisk = ::access(path.c_str(), F_OK) == 0;
    return error;
  };
  const faults::ScopedPlan scoped(plan);
  const ConversionRun run = runConversion(folder);

  ASSERT_TRUE(write->fired());
  EXPECT_TRUE(outputOnDisk);
  expectFailureReport(run, folder.mutation, ENOSPC);
  // The status line had shown the run under way.
  EXPECT_PRED2(contains, run.statusTexts, text::convertingStatus(folder.mutation));
  expectRestored(folder);
}

struct SingleFault {
  const char* name;
  const FilePair& (*pair)();
  // Installs the fault on the folder's files; returns what the cause must name.
  std::function<std::string(const RunFolder&, faults::Plan&)> inject;
  int error;
};
void PrintTo(const SingleFault& value, std::ostream* os) { *os << value.name; }

class EngineSingleFault : public ::testing::TestWithParam<SingleFault> {};

TEST_P(EngineSingleFault, ReportsTheFileAndLeavesTheFilesAsTheyWere) {
  const SingleFault& fault = GetParam();
  const RunFolder folder(fault.pair());
  faults::Plan plan;
  const std::string named = fault.inject(folder, plan);
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  expectFailureReport(run, named, fault.error);
  expectRestored(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EngineSingleFault,
    ::testing::Values(
        SingleFault{"WriteErrorAtTheFinalFlush", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onWrite = [p = f.mutation](const std::string& path, std::size_t) {
                        return isOrBeside(path, p) ? EIO : 0;
                      };
                      return f.mutation;
                    },
                    EIO},
        SingleFault{"OutputCannotBeCreated", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onOpen = [p = f.mutation](const std::string& path, bool reading) {
                        return isOrBeside(path, p) && !reading ? EACCES : 0;
                      };
                      return f.mutation;
                    },
                    EACCES},
        SingleFault{"OriginalUnreadable", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onOpen = [p = f.original](const std::string& path, bool) {
                        return path == p ? EACCES : 0;
                      };
                      return f.original;
                    },
                    EACCES},
        // The mutation file is read under its backup name, so the cause names the backup.
        SingleFault{"MutationUnreadable", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onOpen = [p = f.backup](const std::string& path, bool reading) {
                        return path == p && reading ? EACCES : 0;
                      };
                      return f.backup;
                    },
                    EACCES},
        SingleFault{"MutationCannotBeRenamed", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onRename = [p = f.mutation](const std::string& from,
                                                       const std::string&) {
                        return from == p ? EPERM : 0;
                      };
                      return f.mutation;
                    },
                    EPERM},
        SingleFault{
            "ReadErrorMidBackup", largePair,
            [](const RunFolder& f, faults::Plan& plan) {
              auto read = std::make_shared<NthCall>(NthCall{exactlyOrBeside(f.backup), 2, EIO});
              plan.onRead = [read](const std::string& path, std::size_t) {
                return read->fire(path);
              };
              return f.backup;
            },
            EIO},
        SingleFault{
            "ReadErrorMidOriginal", largePair,
            [](const RunFolder& f, faults::Plan& plan) {
              auto read = std::make_shared<NthCall>(NthCall{exactlyOrBeside(f.original), 2, EIO});
              plan.onRead = [read](const std::string& path, std::size_t) {
                return read->fire(path);
              };
              return f.original;
            },
            EIO}),
    [](const ::testing::TestParamInfo<SingleFault>& info) { return info.param.name; });

TEST(EngineFaults, OldBackupThatCannotBeSetAsideStopsTheRunWithBothFilesKept) {
  const RunFolder folder(smallPair());
  const std::string oldBackup = "an older backup\r\n";
  testing::writeFile(folder.backup, oldBackup);
  faults::Plan plan;
  // The old backup is moved to a name beside it ("m.bak~xxxxxxxx.old") before the run.
  plan.onRename = [p = folder.backup](const std::string& from, const std::string& to) {
    return from == p && to.rfind(p + "~", 0) == 0 ? EPERM : 0;
  };
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  // The rename refuses to replace the backup that stayed.
  expectFailureReport(run, folder.mutation, EEXIST);
  EXPECT_PRED2(contains, run.result.cause, folder.backup);
  EXPECT_EQ(entries(folder.dir.path().string()),
            (std::set<std::string>{"m.bak", "m.itf", "o.itf"}));
  EXPECT_TRUE(sameBytes(readBytes(folder.mutation), folder.before.mutation));
  EXPECT_TRUE(sameBytes(readBytes(folder.backup), oldBackup));
  EXPECT_TRUE(sameBytes(readBytes(folder.original), folder.before.original));
}

TEST(EngineFaults, OldBackupSurvivesAFailedRunAndGivesWayAfterASuccessfulOne) {
  const RunFolder folder(largePair());
  const std::string oldBackup = "an older backup\r\n";
  testing::writeFile(folder.backup, oldBackup);
  faults::Plan plan;
  auto write = std::make_shared<NthCall>(NthCall{exactlyOrBeside(folder.mutation), 2, ENOSPC});
  plan.onWrite = [write](const std::string& path, std::size_t) { return write->fire(path); };
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  expectFailureReport(run, folder.mutation, ENOSPC);
  EXPECT_EQ(entries(folder.dir.path().string()),
            (std::set<std::string>{"m.bak", "m.itf", "o.itf"}));
  EXPECT_TRUE(sameBytes(readBytes(folder.mutation), folder.before.mutation));
  EXPECT_TRUE(sameBytes(readBytes(folder.backup), oldBackup));

  run = runConversion(folder);
  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  EXPECT_EQ(entries(folder.dir.path().string()),
            (std::set<std::string>{"m.bak", "m.itf", "o.itf"}));
  EXPECT_TRUE(sameBytes(readBytes(folder.backup), folder.before.mutation));
  EXPECT_TRUE(sameBytes(readBytes(folder.mutation), convertedClean(largePair())));
}

// ---- The restore itself fails: the backup keeps the data and the cause says where ---

struct RestoreFault {
  const char* name;
  // Adds the failure of one restore step to a plan whose write to the output fails.
  std::function<void(const RunFolder&, faults::Plan&)> inject;
  int error;
};
void PrintTo(const RestoreFault& value, std::ostream* os) { *os << value.name; }

class EngineRestoreFault : public ::testing::TestWithParam<RestoreFault> {};

TEST_P(EngineRestoreFault, KeepsTheBackupAndNamesIt) {
  const RestoreFault& fault = GetParam();
  const RunFolder folder(largePair());
  faults::Plan plan;
  auto write = std::make_shared<NthCall>(NthCall{exactlyOrBeside(folder.mutation), 2, ENOSPC});
  plan.onWrite = [write](const std::string& path, std::size_t) { return write->fire(path); };
  fault.inject(folder, plan);
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  ASSERT_TRUE(write->fired());
  // The first failure, then where the data is.
  expectFailureReport(run, folder.mutation, ENOSPC);
  EXPECT_PRED2(contains, run.result.cause, reason(fault.error));
  EXPECT_PRED2(contains, run.result.cause, contentsKeptIn(folder.backup));
  // Nothing of the user's data was deleted: the backup holds the mutation as it was.
  EXPECT_TRUE(sameBytes(readBytes(folder.backup), folder.before.mutation));
  EXPECT_TRUE(sameBytes(readBytes(folder.original), folder.before.original));
  const std::set<std::string> left = entries(folder.dir.path().string());
  EXPECT_EQ(left.count("m.itf"), 0U);  // the unfinished new file is gone
  EXPECT_EQ(left.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EngineRestoreFault,
    ::testing::Values(RestoreFault{"RenameBackFails",
                                   [](const RunFolder& f, faults::Plan& plan) {
                                     plan.onRename = [p = f.backup](const std::string& from,
                                                                    const std::string&) {
                                       return from == p ? EACCES : 0;
                                     };
                                   },
                                   EACCES}),
    [](const ::testing::TestParamInfo<RestoreFault>& info) { return info.param.name; });

TEST(EngineFaults, PartialOutputThatCannotBeRemovedStaysOutOfTheWay) {
  const RunFolder folder(largePair());
  faults::Plan plan;
  auto write = std::make_shared<NthCall>(NthCall{exactlyOrBeside(folder.mutation), 2, ENOSPC});
  plan.onWrite = [write](const std::string& path, std::size_t) { return write->fire(path); };
  plan.onRemove = [p = folder.mutation](const std::string& path) {
    return isOrBeside(path, p) && path != p ? EBUSY : 0;
  };
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  ASSERT_TRUE(write->fired());
  expectFailureReport(run, folder.mutation, ENOSPC);
  EXPECT_PRED2(contains, run.result.cause, reason(EBUSY));
  // The mutation file is back under its own name; the unfinished file stays under a name
  // of its own, so a later run cannot take it for the mutation file.
  EXPECT_TRUE(sameBytes(readBytes(folder.mutation), folder.before.mutation));
  EXPECT_TRUE(sameBytes(readBytes(folder.original), folder.before.original));
  const std::set<std::string> left = entries(folder.dir.path().string());
  ASSERT_EQ(left.size(), 3U);
  EXPECT_EQ(left.count("m.itf"), 1U);
  EXPECT_EQ(left.count("o.itf"), 1U);
  EXPECT_EQ(left.count("m.bak"), 0U);
  for (const std::string& name : left) {
    if (name != "m.itf" && name != "o.itf") {
      EXPECT_EQ(name.rfind("m.itf~", 0), 0U) << name;
    }
  }
}

TEST(EngineFaults, FileCreatedUnderTheMutationPathDuringTheRunIsNeverOverwritten) {
  const RunFolder folder(smallPair());
  const std::string intruder = "written by another program\r\n";
  faults::Plan plan;
  // Right after the rename, while the backup is opened, another program creates a file
  // under the mutation path.
  plan.onOpen = [&](const std::string& path, bool reading) {
    if (path == folder.backup && reading) testing::writeFile(folder.mutation, intruder);
    return 0;
  };
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  expectFailureReport(run, folder.mutation, EEXIST);
  EXPECT_PRED2(contains, run.result.cause, contentsKeptIn(folder.backup));
  EXPECT_TRUE(sameBytes(readBytes(folder.mutation), intruder));
  EXPECT_TRUE(sameBytes(readBytes(folder.backup), folder.before.mutation));
  EXPECT_TRUE(sameBytes(readBytes(folder.original), folder.before.original));
  EXPECT_EQ(entries(folder.dir.path().string()),
            (std::set<std::string>{"m.bak", "m.itf", "o.itf"}));
}

// ---- Files deleted while they are read: the open files are read to their end --------

TEST(EngineFaults, InputsDeletedDuringTheRunAreStillReadCompletely) {
  const std::string expected = convertedClean(largePair());
  for (const bool deleteBackup : {true, false}) {
    SCOPED_TRACE(deleteBackup ? "backup deleted" : "original deleted");
    const RunFolder folder(largePair());
    const std::string victim = deleteBackup ? folder.backup : folder.original;
    bool deleted = false;
    faults::Plan plan;
    plan.onRead = [&](const std::string& path, std::size_t) {
      if (path == victim && !deleted) deleted = ::unlink(victim.c_str()) == 0;
      return 0;
    };
    ConversionRun run;
    {
      const faults::ScopedPlan scoped(plan);
      run = runConversion(folder);
    }
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(run.result.succeeded) << run.result.cause;
    EXPECT_TRUE(sameBytes(readBytes(folder.mutation), expected));
    const std::set<std::string> left = deleteBackup ? std::set<std::string>{"m.itf", "o.itf"}
                                                    : std::set<std::string>{"m.bak", "m.itf"};
    EXPECT_EQ(entries(folder.dir.path().string()), left);
  }
}

// ---- Every failure point in turn --------------------------------------------------

// Fails the n-th call of one operation on one file, for n = 1, 2, ... until a run no
// longer reaches the n-th call. Every run must either convert the mutation completely
// (same result as a clean run, backup = the mutation as it was) or report the failure
// with the files as they were.
struct SweepCase {
  const char* name;
  Op op;
  enum Role { Original, Mutation, Backup } role;
};
void PrintTo(const SweepCase& value, std::ostream* os) { *os << value.name; }

class EngineFaultSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(EngineFaultSweep, EveryCallFailingInTurnConvertsCompletelyOrRestores) {
  const SweepCase& sweep = GetParam();
  const std::string expected = convertedClean(largePair());
  int failures = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    const RunFolder folder(largePair());
    const std::string& path = sweep.role == SweepCase::Original   ? folder.original
                              : sweep.role == SweepCase::Mutation ? folder.mutation
                                                                  : folder.backup;
    auto call = std::make_shared<NthCall>(NthCall{exactlyOrBeside(path), n, EIO});
    const faults::Plan plan = failingPlan(sweep.op, call);
    ConversionRun run;
    {
      const faults::ScopedPlan scoped(plan);
      run = runConversion(folder);
    }
    if (run.result.succeeded) {
      EXPECT_TRUE(sameBytes(readBytes(folder.mutation), expected));
      EXPECT_TRUE(sameBytes(readBytes(folder.backup), folder.before.mutation));
      EXPECT_TRUE(sameBytes(readBytes(folder.original), folder.before.original));
    } else {
      ++failures;
      EXPECT_TRUE(call->fired());
      expectFailureReport(run, path, EIO);
      expectRestored(folder);
    }
    if (!call->fired() || n > 64) {
      EXPECT_TRUE(run.result.succeeded) << run.result.cause;
      break;
    }
  }
  // Removing an old backup that is not there is the one failure a run ignores.
  if (sweep.op != Op::Remove) {
    EXPECT_GT(failures, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EngineFaultSweep,
    ::testing::Values(SweepCase{"OpenOriginal", Op::Open, SweepCase::Original},
                      SweepCase{"OpenBackup", Op::Open, SweepCase::Backup},
                      SweepCase{"CreateOutput", Op::Open, SweepCase::Mutation},
                      SweepCase{"ReadOriginal", Op::Read, SweepCase::Original},
                      SweepCase{"ReadBackup", Op::Read, SweepCase::Backup},
                      SweepCase{"WriteOutput", Op::Write, SweepCase::Mutation},
                      SweepCase{"RemoveOldBackup", Op::Remove, SweepCase::Backup},
                      SweepCase{"RenameMutation", Op::Rename, SweepCase::Mutation}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvanto::faulttest
