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
        SingleFault{"MutationUnreadable", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onOpen = [p = f.mutation](const std::string& path, bool reading) {
                        return path == p && reading ? EACCES : 0;
                      };
                      return f.mutation;
                    },
                    EACCES},
        SingleFault{"NewFileNotOnTheDisk", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onFlush = [p = f.mutation](const std::string& path) {
                        return isOrBeside(path, p) ? EIO : 0;
                      };
                      return f.mutation;
                    },
                    EIO},
        SingleFault{"BackupCannotBeMade", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onLink = [p = f.mutation](const std::string& from, const std::string&) {
                        return from == p ? EACCES : 0;
                      };
                      return f.backup;
                    },
                    EACCES},
        SingleFault{"NewFileCannotTakeThePath", smallPair,
                    [](const RunFolder& f, faults::Plan& plan) {
                      plan.onRename = [p = f.mutation](const std::string& from,
                                                       const std::string&) {
                        return isOrBeside(from, p) ? EPERM : 0;
                      };
                      return f.mutation;
                    },
                    EPERM},
        SingleFault{
            "ReadErrorMidMutation", largePair,
            [](const RunFolder& f, faults::Plan& plan) {
              auto read = std::make_shared<NthCall>(NthCall{exactlyOrBeside(f.mutation), 2, EIO});
              plan.onRead = [read](const std::string& path, std::size_t) {
                return read->fire(path);
              };
              return f.mutation;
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

TEST(EngineFaults, AnEarlierBackupThatCannotBeKeptStopsTheRunWithBothFilesKept) {
  const RunFolder folder(smallPair());
  const std::string oldBackup = "an older backup\r\n";
  testing::writeFile(folder.backup, oldBackup);
  faults::Plan plan;
  // The earlier backup gets a second name ("m.bak~xxxxxxxx.old") until the commit is done.
  plan.onLink = [p = folder.backup](const std::string& from, const std::string&) {
    return from == p ? EACCES : 0;
  };
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  expectFailureReport(run, folder.backup, EACCES);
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

// ---- The restore itself fails: the cause says where the data is -------------------

// The new file cannot take the path after the backup took the old file; the earlier
// backup then cannot be put back under the backup name either.
TEST(EngineFaults, AnEarlierBackupThatCannotBePutBackIsNamed) {
  const RunFolder folder(smallPair());
  const std::string oldBackup = "an older backup\r\n";
  testing::writeFile(folder.backup, oldBackup);
  faults::Plan plan;
  plan.onRename = [&](const std::string& from, const std::string&) {
    if (isOrBeside(from, folder.mutation)) return EPERM;
    return isOrBeside(from, folder.backup) && from.substr(from.size() - 4) == ".old" ? EACCES : 0;
  };
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  expectFailureReport(run, folder.mutation, EPERM);
  EXPECT_PRED2(contains, run.result.cause, reason(EACCES));
  // The mutation file is as it was; the backup name holds it too, and the cause names the
  // earlier backup's place.
  EXPECT_TRUE(sameBytes(readBytes(folder.mutation), folder.before.mutation));
  EXPECT_TRUE(sameBytes(readBytes(folder.backup), folder.before.mutation));
  std::string kept;
  for (const std::string& name : entries(folder.dir.path().string())) {
    if (name.rfind("m.bak~", 0) == 0) kept = folder.dir.file(name);
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_PRED2(contains, run.result.cause, kept);
  EXPECT_TRUE(sameBytes(readBytes(kept), oldBackup));
  EXPECT_EQ(entries(folder.dir.path().string()).size(), 4U);
}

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
  // The mutation file was never touched; the unfinished file stays under a name of its
  // own, so a later run cannot take it for the mutation file.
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

// Another program writes the mutation file anew, replaces it (where the system lets it:
// not on Windows while the run reads it) or removes it while the run reads it: the run
// fails and leaves the path as the other program left it.
TEST(EngineFaults, AMutationChangedDuringTheRunIsNeverReplaced) {
  const std::string intruder = "written by another program\r\n";
  std::vector<std::string> changes = {"written anew", "removed"};
#if !defined(_WIN32)
  changes.push_back("replaced");
#endif
  for (const std::string& change : changes) {
    SCOPED_TRACE(change);
    const bool remove = change == "removed";
    const RunFolder folder(largePair());
    bool changed = false;
    faults::Plan plan;
    plan.onRead = [&](const std::string& path, std::size_t) {
      if (path == folder.mutation && !changed) {
        changed = true;
        if (remove) {
          ::unlink(folder.mutation.c_str());
        } else if (change == "written anew") {
          testing::writeFile(folder.mutation, intruder);
        } else {
          testing::writeFile(folder.mutation + ".x", intruder);
          ::rename((folder.mutation + ".x").c_str(), folder.mutation.c_str());
        }
      }
      return 0;
    };
    ConversionRun run;
    {
      const faults::ScopedPlan scoped(plan);
      run = runConversion(folder);
    }
    ASSERT_TRUE(changed);
    EXPECT_FALSE(run.result.succeeded);
    EXPECT_PRED2(contains, run.result.cause, folder.mutation);
    EXPECT_PRED2(contains, run.result.cause,
                 text::describeReason(platform::changedMeanwhileReason()));
    Files expected{{"o.itf", folder.before.original}};
    if (!remove) expected["m.itf"] = intruder;
    EXPECT_TRUE(sameFiles(snapshot(folder.dir.path().string()), expected));
  }
}

// ---- An original deleted while it is read: the open file is read to its end --------

TEST(EngineFaults, AnOriginalDeletedDuringTheRunIsStillReadCompletely) {
  const RunFolder folder(largePair());
  bool deleted = false;
  faults::Plan plan;
  plan.onRead = [&](const std::string& path, std::size_t) {
    if (path == folder.original && !deleted) deleted = ::unlink(folder.original.c_str()) == 0;
    return 0;
  };
  ConversionRun run;
  {
    const faults::ScopedPlan scoped(plan);
    run = runConversion(folder);
  }
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(run.result.succeeded) << run.result.cause;
  EXPECT_TRUE(
      sameFiles(snapshot(folder.dir.path().string()),
                {{"m.itf", convertedClean(largePair())}, {"m.bak", folder.before.mutation}}));
}

// ---- A cancel, at every step of the run ---------------------------------------------

// The user cancels at the n-th read of either input or write of the new file, for n = 1,
// 2, ... until a run converts before the cancel comes (the cancel then waits in vain). A
// cancelled run removes its new file and leaves everything else as it was; the report
// says so.
TEST(EngineCancel, ACancelAtAnyReadOrWriteStopsTheRunAndLeavesTheFilesAsTheyWere) {
  const std::string expected = convertedClean(largePair());
  for (const Op op : {Op::Read, Op::Write}) {
    int cancelled = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE((op == Op::Read ? "read " : "write ") + std::to_string(n));
      const RunFolder folder(largePair());
      platform::CancelToken cancel;
      int calls = 0;
      const auto count = [&](const std::string& path) {
        if (isOrBeside(path, folder.mutation) || path == folder.original) {
          if (++calls == n) cancel.request();
        }
        return 0;
      };
      faults::Plan plan;
      if (op == Op::Read) {
        plan.onRead = [&](const std::string& path, std::size_t) { return count(path); };
      } else {
        plan.onWrite = [&](const std::string& path, std::size_t) { return count(path); };
      }
      ConversionRun run;
      {
        const faults::ScopedPlan scoped(plan);
        run = runConversion(folder, &cancel);
      }
      if (!cancel.requested()) {
        EXPECT_TRUE(run.result.succeeded) << run.result.cause;
        EXPECT_TRUE(sameBytes(readBytes(folder.mutation), expected));
        break;
      }
      ++cancelled;
      EXPECT_FALSE(run.result.succeeded);
      EXPECT_TRUE(run.result.cancelled);
      EXPECT_EQ(run.result.cause, text::cancelledStatus());
      EXPECT_FALSE(contains(run.statusTexts, std::string(text::successStatus(false))));
      expectRestored(folder);
    }
    EXPECT_GT(cancelled, 1);
  }
}

// Once the new file is on the disk the commit goes to its end whatever is requested
// meanwhile; a cancel while the new file is flushed still stops the run.
TEST(EngineCancel, ACancelDuringTheCommitLetsItFinish) {
  for (const bool duringTheFlush : {true, false}) {
    SCOPED_TRACE(duringTheFlush ? "during the flush of the new file" : "during the commit");
    const RunFolder folder(smallPair());
    testing::writeFile(folder.backup, "an older backup\r\n");
    platform::CancelToken cancel;
    faults::Plan plan;
    if (duringTheFlush) {
      plan.onFlush = [&](const std::string&) {
        cancel.request();
        return 0;
      };
    } else {
      plan.onLink = [&](const std::string&, const std::string&) {
        cancel.request();
        return 0;
      };
    }
    ConversionRun run;
    {
      const faults::ScopedPlan scoped(plan);
      run = runConversion(folder, &cancel);
    }
    ASSERT_TRUE(cancel.requested());
    if (duringTheFlush) {
      EXPECT_TRUE(run.result.cancelled);
      EXPECT_TRUE(
          sameFiles(snapshot(folder.dir.path().string()), {{"m.itf", folder.before.mutation},
                                                           {"m.bak", "an older backup\r\n"},
                                                           {"o.itf", folder.before.original}}));
    } else {
      EXPECT_TRUE(run.result.succeeded) << run.result.cause;
      EXPECT_FALSE(run.result.cancelled);
      EXPECT_TRUE(
          sameFiles(snapshot(folder.dir.path().string()), {{"m.itf", convertedClean(smallPair())},
                                                           {"m.bak", folder.before.mutation},
                                                           {"o.itf", folder.before.original}}));
    }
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
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EngineFaultSweep,
    ::testing::Values(SweepCase{"OpenOriginal", Op::Open, SweepCase::Original},
                      SweepCase{"OpenMutationAndCreateOutput", Op::Open, SweepCase::Mutation},
                      SweepCase{"ReadOriginal", Op::Read, SweepCase::Original},
                      SweepCase{"ReadMutation", Op::Read, SweepCase::Mutation},
                      SweepCase{"WriteOutput", Op::Write, SweepCase::Mutation},
                      SweepCase{"FlushOutput", Op::Flush, SweepCase::Mutation},
                      SweepCase{"LinkMutation", Op::Link, SweepCase::Mutation},
                      SweepCase{"RenameBackup", Op::Rename, SweepCase::Backup},
                      SweepCase{"RenameOutput", Op::Rename, SweepCase::Mutation}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvanto::faulttest
