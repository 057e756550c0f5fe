// The batch command ended from outside at chosen instants: killed (SIGKILL; TerminateProcess
// on Windows) as a crash or a power cut would end it, and interrupted (SIGINT; Ctrl+C on
// Windows) as a user ends it. Whatever the instant, the mutation's name holds exactly the
// old or the new bytes, the backup's name the earlier backup or the old bytes, the files
// left beside them hold nothing but parts of these, and the next run succeeds and names
// them. An interrupted run ends within moments and leaves nothing behind.
//
// The instants are drawn from a seeded generator over the length of a clean run on the
// benchmark's generated pair. The CI runs a short form (24 instants; 6 under the sanitizers,
// 8 under wine); the full run takes its count and seed from the environment:
//
//   ORVANTO_KILL_INSTANTS=200 ORVANTO_KILL_SEED=7 build/tests/faults/faults_kill_test
//
// On POSIX the commit is also killed at each of its steps in turn, through the file
// layer's fault hooks in a child process of the test.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "faults/fault_support.h"
#include "platform/fault_injection.h"
#include "platform/file_system.h"
#include "support/batch_command.h"

namespace orvanto::faulttest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::BatchCommand;
using testing::CommandOptions;
using testing::CommandResult;
using testing::ScratchDir;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const std::string kEarlierBackup = "the backup of an earlier run\r\n";

// A setting of the environment as a number, or `fallback`.
unsigned long setting(const char* name, unsigned long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : fallback;
}

// The CI's short form: a few dozen instants, fewer in the sanitizers' slower builds and under
// wine, where a run takes several times as long.
#if defined(_WIN32)
constexpr unsigned long kDefaultInstants = 8;
#else
constexpr unsigned long kDefaultInstants = kSanitized ? 6 : 24;
#endif
unsigned long instantCount() { return setting("ORVANTO_KILL_INSTANTS", kDefaultInstants); }

bool startsWith(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The generated pair, what a clean run makes of it, and how long that takes.
struct Reference {
  std::string original;   // path
  std::string old;        // the mutation's bytes
  std::string converted;  // after one run
  std::chrono::milliseconds cleanRun{};
};

CommandOptions commandOptions(bool oneThread) {
  CommandOptions options;
  options.lang = "C";
  if (oneThread) options.environment.push_back("ORVANTO_THREADS=1");
  return options;
}

const Reference& reference() {
  static const Reference files = [] {
    const GeneratedPair& pair = generatedPair();
    Reference result;
    result.original = pair.original;
    result.old = readBytes(pair.mutation);
    const ScratchDir dir;
    testing::writeFile(dir.file("m.itf"), result.old);
    const auto start = Clock::now();
    const CommandResult run =
        testing::runBatchCommand({pair.original, dir.file("m.itf")}, commandOptions(false));
    result.cleanRun = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (run.status != 0) throw std::runtime_error("the clean run failed: " + run.err);
    result.converted = readBytes(dir.file("m.itf"));
    return result;
  }();
  return files;
}

// What a run on the converted file makes of it, the result of a second run.
const std::string& convertedTwice() {
  static const std::string bytes = [] {
    const ScratchDir dir;
    testing::writeFile(dir.file("m.itf"), reference().converted);
    const CommandResult run =
        testing::runBatchCommand({reference().original, dir.file("m.itf")}, commandOptions(false));
    if (run.status != 0) throw std::runtime_error("the second clean run failed: " + run.err);
    return readBytes(dir.file("m.itf"));
  }();
  return bytes;
}

// A folder with the generated mutation "m.itf" and, when asked for, the backup of an
// earlier run.
struct KillFolder {
  explicit KillFolder(bool earlierBackup) : hadEarlierBackup(earlierBackup) {
    testing::writeFile(mutation, reference().old);
    if (earlierBackup) testing::writeFile(dir.file("m.bak"), kEarlierBackup);
  }

  ScratchDir dir;
  std::string mutation = dir.file("m.itf");
  bool hadEarlierBackup;
};

// What an ended run left: whether the mutation's name holds the new bytes, and the files
// beside it.
struct Left {
  bool converted = false;
  std::vector<std::string> leftovers;  // paths
};

// Checks everything `dir` holds after a run on "m.itf" (backup "m.bak") that was ended from
// outside; an original "o.itf" in it is left alone.
Left checkWhatIsLeft(const ScratchDir& dir, bool hadEarlierBackup, const std::string& old,
                     const std::string& converted) {
  Left left;
  const std::set<std::string> names = entries(dir.path().string());
  EXPECT_EQ(names.count("m.itf"), 1u) << "nothing under the mutation's name";
  if (names.count("m.itf") == 0) return left;
  const std::string now = readBytes(dir.file("m.itf"));
  left.converted = now == converted;
  EXPECT_TRUE(now == old || left.converted) << sameBytes(now, old).message();

  bool earlierKept = false;
  if (names.count("m.bak") == 1) {
    const std::string backup = readBytes(dir.file("m.bak"));
    earlierKept = backup == kEarlierBackup;
    if (left.converted) {
      EXPECT_TRUE(sameBytes(backup, old)) << "a converted file without the old one as backup";
    } else {
      EXPECT_TRUE(backup == old || (hadEarlierBackup && earlierKept))
          << "the backup holds something else";
    }
  } else {
    EXPECT_FALSE(left.converted) << "a converted file without a backup";
  }
  for (const std::string& name : names) {
    if (name == "m.itf" || name == "m.bak" || name == "o.itf") continue;
    const std::string path = dir.file(name);
    left.leftovers.push_back(path);
    const std::string bytes = readBytes(path);
    if (startsWith(name, "m.itf~") && endsWith(name, ".tmp")) {
      // The new file as far as it got.
      EXPECT_TRUE(converted.compare(0, bytes.size(), bytes) == 0) << name;
    } else if (startsWith(name, "m.bak~") && endsWith(name, ".tmp")) {
      // A second name of the old file, or a copy of it as far as it got.
      EXPECT_TRUE(old.compare(0, bytes.size(), bytes) == 0) << name;
    } else if (startsWith(name, "m.bak~") && endsWith(name, ".old")) {
      EXPECT_EQ(bytes, kEarlierBackup) << name;
      earlierKept = true;
    } else {
      ADD_FAILURE() << "a file of another kind: " << name;
    }
  }
  // Until the new file has the mutation's name, the earlier backup has a name of its own.
  if (hadEarlierBackup && !left.converted) {
    EXPECT_TRUE(earlierKept);
  }
  std::sort(left.leftovers.begin(), left.leftovers.end());
  return left;
}

// The next run converts what the mutation's name holds, names every file left over in its
// summary and leaves them where they are.
void expectTheNextRunSucceeds(const KillFolder& folder, const Left& left) {
  const std::string before = readBytes(folder.mutation);
  const CommandResult run =
      testing::runBatchCommand({reference().original, folder.mutation}, commandOptions(false));
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string& leftover : left.leftovers) {
    EXPECT_NE(run.out.find(leftover), std::string::npos) << leftover << " not named";
    EXPECT_TRUE(platform::pathExists(leftover)) << leftover << " removed";
  }
  const std::string& expected = left.converted ? convertedTwice() : reference().converted;
  EXPECT_TRUE(sameBytes(readBytes(folder.mutation), expected));
  EXPECT_TRUE(sameBytes(readBytes(folder.dir.file("m.bak")), before));
}

// Figures for the closing line of a test.
struct Tally {
  unsigned instants = 0;
  unsigned converted = 0;
  unsigned withLeftovers = 0;
  std::vector<double> endMilliseconds;  // from the request to the end of the process

  void print(const char* what) const {
    std::vector<double> sorted = endMilliseconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s: %u instants over %lld ms, %u converted, %u with files left over", what,
                instants, static_cast<long long>(reference().cleanRun.count()), converted,
                withLeftovers);
    if (!sorted.empty()) {
      std::printf("; ended after %.1f ms (median), %.1f ms (most)", sorted[sorted.size() / 2],
                  sorted.back());
    }
    std::printf("\n");
  }
};

// The instants, seeded: uniform over a little more than a clean run.
std::vector<std::chrono::microseconds> instants(unsigned long count, unsigned long salt) {
  std::mt19937_64 random(setting("ORVANTO_KILL_SEED", 20) * 1000 + salt);
  const double span = 1.2 * static_cast<double>(reference().cleanRun.count()) * 1000.0;
  std::uniform_real_distribution<double> within(0.0, span);
  std::vector<std::chrono::microseconds> result;
  for (unsigned long i = 0; i < count; ++i) {
    result.emplace_back(static_cast<std::int64_t>(within(random)));
  }
  return result;
}

// ---- Killed at seeded instants ---------------------------------------------------------

TEST(KilledRun, AtAnyInstantLeavesTheOldOrTheNewFileUnderItsName) {
  Tally tally;
  unsigned long n = 0;
  for (const auto instant : instants(instantCount(), 1)) {
    const bool earlierBackup = n % 2 == 0;
    const bool oneThread = n % 4 >= 2;
    ++n;
    SCOPED_TRACE("instant " + std::to_string(instant.count()) + " us" +
                 (earlierBackup ? ", earlier backup" : "") + (oneThread ? ", one thread" : ""));
    const KillFolder folder(earlierBackup);
    {
      BatchCommand command({reference().original, folder.mutation}, commandOptions(oneThread));
      std::this_thread::sleep_for(instant);
      command.terminate();
      command.finish();
    }
    const Left left =
        checkWhatIsLeft(folder.dir, earlierBackup, reference().old, reference().converted);
    ++tally.instants;
    tally.converted += left.converted ? 1 : 0;
    tally.withLeftovers += left.leftovers.empty() ? 0 : 1;
    expectTheNextRunSucceeds(folder, left);
    if (::testing::Test::HasFailure()) break;
  }
  tally.print("killed");
}

// ---- Interrupted at seeded instants --------------------------------------------------------

#if defined(_WIN32)

// Ctrl+C in the console of a run: this process joins the child's console for the moment
// and ignores the event itself.
void interrupt(BatchCommand& command) {
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  ::FreeConsole();
  if (::AttachConsole(command.pid())) {
    ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    ::FreeConsole();
  }
}

// 130 once the program handles Ctrl+C; before that (while wine starts it, say) Windows ends
// it as it ends any program.
bool endedByTheInterrupt(const CommandResult& result) {
  return result.status == 130 || static_cast<DWORD>(result.status) == STATUS_CONTROL_C_EXIT;
}

#else

void interrupt(BatchCommand& command) { ::kill(command.pid(), SIGINT); }

bool endedByTheInterrupt(const CommandResult& result) {
  return !result.exited && result.signal == SIGINT;
}

#endif

TEST(InterruptedRun, AtAnyInstantEndsPromptlyAndLeavesNothingBehind) {
  Tally tally;
  unsigned long n = 0;
  for (const auto instant : instants(instantCount(), 2)) {
    const bool earlierBackup = n % 2 == 0;
    const bool oneThread = n % 4 >= 2;
    ++n;
    SCOPED_TRACE("instant " + std::to_string(instant.count()) + " us" +
                 (earlierBackup ? ", earlier backup" : "") + (oneThread ? ", one thread" : ""));
    const KillFolder folder(earlierBackup);
    CommandOptions options = commandOptions(oneThread);
#if defined(_WIN32)
    options.ownConsole = true;
#endif
    BatchCommand command({reference().original, folder.mutation}, options);
    std::this_thread::sleep_for(instant);
    const auto sent = Clock::now();
    interrupt(command);
    const CommandResult result = command.finish();
    const auto took = Clock::now() - sent;
#if defined(_WIN32)
    ::SetConsoleCtrlHandler(nullptr, FALSE);
#endif
    ++tally.instants;
    // Cancelled: the mutation and its backup as they were; converted once the commit had
    // begun. Nothing else in either case.
    const Left left =
        checkWhatIsLeft(folder.dir, earlierBackup, reference().old, reference().converted);
    EXPECT_TRUE(left.leftovers.empty());
#if defined(_WIN32)
    // Wine's own handler, which ends a program that does not handle Ctrl+C yet, gives exit
    // code 0 (Windows gives STATUS_CONTROL_C_EXIT): nothing was touched then.
    const bool interrupted = endedByTheInterrupt(result) || (result.status == 0 && !left.converted);
#else
    const bool interrupted = endedByTheInterrupt(result);
#endif
    if (interrupted) {
      tally.endMilliseconds.push_back(std::chrono::duration<double, std::milli>(took).count());
      // Generous: the sanitizers' builds and wine run the same test.
      EXPECT_LT(took, 30s);
    } else {
      // The process had ended before the interrupt came.
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_TRUE(left.converted);
    }
    // (An interrupt that comes before the program has set up its handling ends it at once,
    // before it has touched anything.)
    if (!left.converted) {
      if (earlierBackup) {
        EXPECT_EQ(readBytes(folder.dir.file("m.bak")), kEarlierBackup);
      } else {
        EXPECT_FALSE(platform::pathExists(folder.dir.file("m.bak")));
      }
    }
    tally.converted += left.converted ? 1 : 0;
    if (::testing::Test::HasFailure()) break;
  }
  tally.print("interrupted");
}

// ---- Killed at each step of the commit --------------------------------------------------

#if !defined(_WIN32)

namespace faults = platform::faults;

// The operations of the commit that the fault hooks see, in order: the flushes of the new
// file and of the folder, the second names, the renames and the removal of the earlier
// backup's name. A plan that counts them and runs `atCall` before the n-th.
faults::Plan commitSteps(int& calls, const std::function<void(int call)>& atCall, bool hardLinks) {
  faults::Plan plan;
  auto step = [&calls, atCall] { atCall(++calls); };
  plan.onFlush = [step](const std::string&) {
    step();
    return 0;
  };
  plan.onLink = [step, hardLinks](const std::string&, const std::string&) {
    step();
    return hardLinks ? 0 : EPERM;
  };
  plan.onRename = [step](const std::string&, const std::string&) {
    step();
    return 0;
  };
  plan.onRemove = [step](const std::string&) {
    step();
    return 0;
  };
  return plan;
}

struct StepCase {
  const char* name;
  bool earlierBackup;
  bool hardLinks;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class KilledCommit : public ::testing::TestWithParam<StepCase> {};

TEST_P(KilledCommit, AtEachOfItsStepsLeavesTheOldOrTheNewFileUnderItsName) {
  const StepCase& c = GetParam();
  const FilePair pair = samplePair(std::size_t{3} << 19, std::size_t{1} << 18);
  const std::string converted = convertedClean(pair);
  const auto prepare = [&](const faulttest::RunFolder& folder) {
    if (c.earlierBackup) testing::writeFile(folder.backup, kEarlierBackup);
  };
  // A run that only counts the steps.
  int steps = 0;
  {
    const faulttest::RunFolder folder(pair);
    prepare(folder);
    const faults::ScopedPlan counting(commitSteps(
        steps, [](int) {}, c.hardLinks));
    ASSERT_TRUE(runConversion(folder).result.succeeded);
  }
  ASSERT_GE(steps, 4);

  unsigned convertedRuns = 0;
  for (int killedAt = 1; killedAt <= steps; ++killedAt) {
    SCOPED_TRACE("killed before step " + std::to_string(killedAt) + " of " + std::to_string(steps));
    const faulttest::RunFolder folder(pair);
    prepare(folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int calls = 0;
      const faults::ScopedPlan killing(commitSteps(
          calls,
          [killedAt](int call) {
            if (call == killedAt) ::kill(::getpid(), SIGKILL);
          },
          c.hardLinks));
      runConversion(folder);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed";

    const Left left = checkWhatIsLeft(folder.dir, c.earlierBackup, pair.mutation, converted);
    convertedRuns += left.converted ? 1 : 0;
    // The next run succeeds, names what was left and keeps it.
    const ConversionRun next = runConversion(folder);
    ASSERT_TRUE(next.result.succeeded) << next.result.cause;
    std::vector<std::string> named = next.result.summary.leftovers;
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, left.leftovers);
    for (const std::string& leftover : left.leftovers) {
      EXPECT_TRUE(platform::pathExists(leftover)) << leftover;
    }
  }
  // Killed before the last rename the file is the old one, after it the new one.
  EXPECT_GT(convertedRuns, 0u);
  EXPECT_LT(convertedRuns, static_cast<unsigned>(steps));
  std::printf("%s: killed before each of the %d steps of the commit, %u converted\n", c.name, steps,
              convertedRuns);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledCommit,
                         ::testing::Values(StepCase{"EarlierBackupHardLinks", true, true},
                                           StepCase{"NoEarlierBackupHardLinks", false, true},
                                           StepCase{"EarlierBackupNoHardLinks", true, false},
                                           StepCase{"NoEarlierBackupNoHardLinks", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace orvanto::faulttest
