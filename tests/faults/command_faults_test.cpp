// The batch command under real failure conditions that hold also for root: limits of the
// process (file size, open files), paths that are folders or missing, the same file in
// both roles, a folder where the backup should go, and a read error of the system.
// Each case checks what the user sees (exit status, the failure message and caption, the
// cause naming the file and what happened, in the user's language) and the files
// afterwards. On Windows, files held by another program stand in for the limits and
// special files that only POSIX has.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <thread>

#include "platform/windows_text.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "faults/fault_support.h"
#include "platform/file_error.h"
#include "support/batch_command.h"
#include "text/failure_causes.h"
#include "text/text_catalogue.h"

namespace orvanto::faulttest {
namespace {

using testing::ScratchDir;

using testing::BatchCommand;
using testing::CommandOptions;
using testing::CommandResult;
using text::Language;

// Limits of the child process (POSIX only: Windows has no limit of the file size or of the
// open files of one process to set).
struct Limits {
  std::optional<std::uint64_t> fileSize;   // RLIMIT_FSIZE
  std::optional<std::uint64_t> openFiles;  // RLIMIT_NOFILE

  bool any() const { return fileSize || openFiles; }
};

CommandOptions options(const std::string& lang, const Limits& limits = {}) {
  CommandOptions options;
  options.lang = lang;
#if !defined(_WIN32)
  if (limits.fileSize) options.fileSize = static_cast<rlim_t>(*limits.fileSize);
  if (limits.openFiles) options.openFiles = static_cast<rlim_t>(*limits.openFiles);
#else
  (void)limits;
#endif
  return options;
}

#if defined(_WIN32)
constexpr bool kProcessLimits = false;
#else
constexpr bool kProcessLimits = true;
#endif

// The sanitizers' runtime needs file descriptors of its own while it checks a call (for
// instance a pipe to test whether memory can be read), so under a limit of open files it
// reports errors of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What the cause must say besides the names, in the language of the run.
using Wording = std::function<std::string(Language)>;

// The system's reason as the program words it.
Wording why(int error) {
  return [error](Language language) {
    return text::describeReason(platform::systemReason(error), language);
  };
}

// Words of the program's own, German and French.
Wording says(std::string german, std::string french) {
  return [german, french](Language language) {
    return language == Language::French ? french : german;
  };
}

struct CommandFault {
  const char* name;
  // Prepares the folder and returns the arguments.
  std::function<std::vector<std::string>(const ScratchDir&)> prepare;
  Limits limits;
  // What the cause must name, relative to the folder ("/..." for a path that is not in it).
  std::vector<std::string> named;
  Wording reason;
  bool conversion = true;  // a conversion failure shows the failure message and caption
  std::string lang = "C";
};
void PrintTo(const CommandFault& value, std::ostream* os) { *os << value.name; }

// A mutation file larger than the file layer's buffers (about 3 MiB).
const FilePair& pair() {
  static const FilePair files = samplePair(std::size_t{3} << 19, std::size_t{5} << 18);
  return files;
}

void writePair(const ScratchDir& dir) {
  dir.write("o.itf", pair().original);
  dir.write("m.itf", pair().mutation);
}

const Wording kMutationMissing =
    says("Mutationsdatei nicht gefunden", "fichier de mutation introuvable");
const Wording kMutationIsAFolder =
    says("die Mutationsdatei ist ein Ordner", "le fichier de mutation est un dossier");
const Wording kSameFile = says("die Mutationsdatei ist dieselbe Datei wie die Originaldatei",
                               "le fichier de mutation est le m\u00eame fichier que le fichier "
                               "original");

class CommandFaults : public ::testing::TestWithParam<CommandFault> {};

TEST_P(CommandFaults, ReportsTheFailureAndLeavesTheFilesAsTheyWere) {
  const CommandFault& fault = GetParam();
  if (kSanitized && fault.limits.openFiles) {
    GTEST_SKIP() << "the sanitizers need file descriptors beyond the limit";
  }
  if (!kProcessLimits && fault.limits.any()) {
    GTEST_SKIP() << "Windows has no limit of the file size or of the open files of a process "
                    "(the engine's fault tests inject these errors instead)";
  }
  const ScratchDir dir;
  const std::vector<std::string> args = fault.prepare(dir);
  const Files before = snapshot(dir.path().string());
  const CommandResult result = testing::runBatchCommand(args, options(fault.lang, fault.limits));

  ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
  EXPECT_EQ(result.status, 1);
  const Language language = fault.lang.rfind("fr", 0) == 0 ? Language::French : Language::German;
  const std::string failure(text::failureMessage(language));
  const std::string caption(text::failureCaption(language));
  EXPECT_EQ(contains(result.err, failure), fault.conversion) << result.err;
  EXPECT_EQ(contains(result.err, caption + ": "), fault.conversion) << result.err;
  for (const std::string& name : fault.named) {
    EXPECT_PRED2(contains, result.err, name[0] == '/' ? name : dir.file(name));
  }
  EXPECT_PRED2(contains, result.err, fault.reason(language));
  EXPECT_FALSE(contains(result.out, std::string(text::successStatus(false, language))));
  EXPECT_TRUE(sameFiles(snapshot(dir.path().string()), before));
}

std::vector<CommandFault> commandFaults() {
  std::vector<CommandFault> faults{
      // The output reaches the file size limit after the first MiB.
      CommandFault{"WriteErrorFileTooLarge",
                   [](const ScratchDir& dir) {
                     writePair(dir);
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   Limits{std::size_t{1} << 19, {}},
                   {"m.itf"},
                   why(EFBIG)},
      // stdin, stdout, stderr, the backup and the original: no descriptor is left for
      // the output.
      CommandFault{"OutputCannotBeCreated",
                   [](const ScratchDir& dir) {
                     writePair(dir);
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   Limits{{}, 5},
                   {"m.itf"},
                   why(EMFILE)},
      CommandFault{"OriginalMissing",
                   [](const ScratchDir& dir) {
                     dir.write("m.itf", pair().mutation);
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"o.itf"},
                   why(ENOENT)},
      CommandFault{"OriginalMissingFrench",
                   [](const ScratchDir& dir) {
                     dir.write("m.itf", pair().mutation);
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"o.itf"},
                   why(ENOENT),
                   true,
                   "fr_CH.UTF-8"},
      CommandFault{"MutationMissing",
                   [](const ScratchDir& dir) {
                     dir.write("o.itf", pair().original);
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf"},
                   kMutationMissing},
      CommandFault{"MutationMissingFrench",
                   [](const ScratchDir& dir) {
                     dir.write("o.itf", pair().original);
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf"},
                   kMutationMissing,
                   true,
                   "fr_CH.UTF-8"},
      // The backup of an earlier run may be the only copy of the user's data.
      CommandFault{"MutationMissingKeepsAnOldBackup",
                   [](const ScratchDir& dir) {
                     dir.write("o.itf", pair().original);
                     dir.write("m.bak", pair().mutation);
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf"},
                   kMutationMissing},
      CommandFault{"OriginalIsAFolder",
                   [](const ScratchDir& dir) {
                     dir.write("m.itf", pair().mutation);
                     std::filesystem::create_directory(dir.file("o.itf"));
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"o.itf"},
                   why(EISDIR)},
      CommandFault{"MutationIsAFolder",
                   [](const ScratchDir& dir) {
                     dir.write("o.itf", pair().original);
                     std::filesystem::create_directory(dir.file("m.itf"));
                     dir.write("m.itf/inside.itf", pair().mutation);
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf"},
                   kMutationIsAFolder},
      CommandFault{"MutationIsAFolderFrench",
                   [](const ScratchDir& dir) {
                     dir.write("o.itf", pair().original);
                     std::filesystem::create_directory(dir.file("m.itf"));
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf"},
                   kMutationIsAFolder,
                   true,
                   "fr_CH.UTF-8"},
      CommandFault{"SamePathForBothFiles",
                   [](const ScratchDir& dir) {
                     dir.write("m.itf", pair().mutation);
                     return std::vector<std::string>{dir.file("m.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf"},
                   kSameFile},
      CommandFault{"SamePathForBothFilesFrench",
                   [](const ScratchDir& dir) {
                     dir.write("m.itf", pair().mutation);
                     return std::vector<std::string>{dir.file("m.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf"},
                   kSameFile,
                   true,
                   "fr_CH.UTF-8"},
      CommandFault{"SameFileUnderTwoNames",
                   [](const ScratchDir& dir) {
                     dir.write("m.itf", pair().mutation);
                     std::filesystem::create_hard_link(dir.file("m.itf"), dir.file("o.itf"));
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"o.itf", "m.itf"},
                   kSameFile},
      // A folder under the backup name is never replaced: the run does not start.
      CommandFault{"BackupNameIsAFolder",
                   [](const ScratchDir& dir) {
                     writePair(dir);
                     std::filesystem::create_directory(dir.file("m.bak"));
                     dir.write("m.bak/kept.txt", "kept\n");
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf", "m.bak"},
                   says("steht ein Ordner", "un dossier porte le nom")},
      CommandFault{"ScriptMissing",
                   [](const ScratchDir& dir) {
                     dir.write("m.itf", pair().mutation);
                     return std::vector<std::string>{dir.file("strings.rc")};
                   },
                   {},
                   {"strings.rc"},
                   why(ENOENT),
                   false},
      // The export's result name is taken by a folder: the finished table cannot be
      // put in place, and its temporary file goes again.
      CommandFault{"ExportTargetIsAFolder",
                   [](const ScratchDir& dir) {
                     dir.write("strings.rc", "LANGUAGE LANG_GERMAN\r\nSTRINGTABLE\r\n");
                     std::filesystem::create_directory(dir.file("strings.rc.csv"));
                     return std::vector<std::string>{dir.file("strings.rc")};
                   },
                   {},
                   {"strings.rc.csv"},
                   why(EISDIR),
                   false}};
#if !defined(_WIN32)
  faults.push_back(
      // Reading the process's own memory from address 0 fails with a read error.
      CommandFault{"ReadErrorOfTheOriginal",
                   [](const ScratchDir& dir) {
                     dir.write("m.itf", pair().mutation);
                     return std::vector<std::string>{"/proc/self/mem", dir.file("m.itf")};
                   },
                   {},
                   {"/proc/self/mem"},
                   why(EIO)});
#endif
  return faults;
}

INSTANTIATE_TEST_SUITE_P(Faults, CommandFaults, ::testing::ValuesIn(commandFaults()),
                         [](const ::testing::TestParamInfo<CommandFault>& info) {
                           return info.param.name;
                         });

// A conversion that fails for lack of room still shows the run under way on stdout and
// nothing else; the conversion of the same files then succeeds without the limit.
TEST(CommandFaults, RunAfterAFailedRunConvertsTheRestoredFile) {
  if (!kProcessLimits) {
    GTEST_SKIP() << "a failure in the middle of a child's run needs a limit of the file size, "
                    "which Windows does not have (the engine's fault tests cover the restore)";
  }
  const ScratchDir dir;
  writePair(dir);
  const std::vector<std::string> args{dir.file("o.itf"), dir.file("m.itf")};
  const CommandResult failed =
      testing::runBatchCommand(args, options("C", Limits{std::size_t{1} << 19, {}}));
  ASSERT_TRUE(failed.exited);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, text::convertingStatus(dir.file("m.itf"), Language::German) + "\n");

  const CommandResult retried = testing::runBatchCommand(args, options("C"));
  ASSERT_TRUE(retried.exited);
  EXPECT_EQ(retried.status, 0) << retried.err;
  EXPECT_TRUE(sameBytes(readBytes(dir.file("m.bak")), pair().mutation));
  EXPECT_TRUE(sameBytes(readBytes(dir.file("m.itf")), convertedClean(pair())));
}

// The files after a run that was cancelled: the mutation file as it was, nothing beside it.
void expectCancelled(const ScratchDir& dir, const CommandResult& result) {
  EXPECT_PRED2(contains, result.err, std::string(text::cancelledStatus(Language::German)));
  EXPECT_FALSE(contains(result.err, std::string(text::failureMessage(Language::German))));
  EXPECT_FALSE(contains(result.out, std::string(text::successStatus(false, Language::German))));
  EXPECT_EQ(entries(dir.path().string()), std::set<std::string>{"m.itf"});
  EXPECT_TRUE(sameBytes(readBytes(dir.file("m.itf")), readBytes(generatedPair().mutation)));
}

#if defined(_WIN32)

// Files that another program holds open without sharing them: Windows refuses the replace
// of the mutation file and the opening of the original with a sharing violation.
struct HeldFile {
  const char* name;
  const char* held;  // the file another program holds
  DWORD sharing;     // what that program shares
  std::string lang;
};
void PrintTo(const HeldFile& value, std::ostream* os) { *os << value.name; }

class FilesHeldByAnotherProgram : public ::testing::TestWithParam<HeldFile> {};

TEST_P(FilesHeldByAnotherProgram, AreReportedAsAccessDeniedAndLeftAsTheyWere) {
  const HeldFile& held = GetParam();
  const ScratchDir dir;
  writePair(dir);
  const Files before = snapshot(dir.path().string());
  const HANDLE holder =
      ::CreateFileW(platform::windowsPath(dir.file(held.held)).c_str(), GENERIC_READ, held.sharing,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const CommandResult result =
      testing::runBatchCommand({dir.file("o.itf"), dir.file("m.itf")}, options(held.lang));
  ::CloseHandle(holder);

  EXPECT_EQ(result.status, 1);
  const Language language = held.lang.rfind("fr", 0) == 0 ? Language::French : Language::German;
  EXPECT_PRED2(contains, result.err, std::string(text::failureMessage(language)));
  EXPECT_PRED2(contains, result.err, dir.file(held.held));
  EXPECT_PRED2(contains, result.err,
               text::describeReason({platform::SystemProblem::AccessDenied, {}}, language));
  // The second name that the commit gave the held mutation file cannot go again while the
  // other program holds it: it stays beside, named in the cause, with the mutation's bytes.
  Files after = snapshot(dir.path().string());
  for (auto entry = after.begin(); entry != after.end();) {
    if (entry->first.rfind("m.bak~", 0) == 0) {
      EXPECT_PRED2(contains, result.err, dir.file(entry->first));
      EXPECT_TRUE(sameBytes(entry->second, before.at("m.itf")));
      entry = after.erase(entry);
    } else {
      ++entry;
    }
  }
  EXPECT_TRUE(sameFiles(after, before));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FilesHeldByAnotherProgram,
    ::testing::Values(HeldFile{"MutationOpenWithoutDeleteSharing", "m.itf",
                               FILE_SHARE_READ | FILE_SHARE_WRITE, "C"},
                      HeldFile{"MutationOpenWithoutDeleteSharingFrench", "m.itf", FILE_SHARE_READ,
                               "fr_CH.UTF-8"},
                      HeldFile{"OriginalOpenWithoutReadSharing", "o.itf", 0, "C"}),
    [](const ::testing::TestParamInfo<HeldFile>& info) { return info.param.name; });

// A reader of the status lines that has gone away: the run goes on to its end.
TEST(CommandSignals, StatusLinesToAClosedPipeDoNotStopTheRun) {
  const ScratchDir dir;
  writePair(dir);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, &inherit, 0));
  ::CloseHandle(reader);
  CommandOptions toPipe = options("C");
  toPipe.stdoutHandle = writer;
  BatchCommand command({dir.file("o.itf"), dir.file("m.itf")}, toPipe);
  ::CloseHandle(writer);
  const CommandResult result = command.finish();

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(sameFiles(
      snapshot(dir.path().string()),
      {{"m.bak", pair().mutation}, {"m.itf", convertedClean(pair())}, {"o.itf", pair().original}}));
}

// Ctrl+C in the console of a run, pressed while the new file is written: the run stops at
// once, removes the new file and ends with exit code 130.
TEST(CommandSignals, CtrlCStopsTheRunAtOnceAndLeavesTheFilesAsTheyWere) {
  const GeneratedPair& pair = generatedPair();
  const ScratchDir dir;
  std::filesystem::copy_file(testing::pathOf(pair.mutation), dir.path() / "m.itf");
  CommandOptions ownConsole = options("C");
  ownConsole.ownConsole = true;
  BatchCommand command({pair.original, dir.file("m.itf")}, ownConsole);
  ASSERT_TRUE(waitForTheNewFile(dir.file("m.itf"), command)) << "the run ended first";
  // Ctrl+C goes to every process of a console: this one joins the child's console for the
  // moment and ignores it itself.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  ::FreeConsole();
  const auto pressed = std::chrono::steady_clock::now();
  ASSERT_TRUE(::AttachConsole(command.pid()));
  ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  ::FreeConsole();
  const CommandResult result = command.finish();
  const auto latency = std::chrono::steady_clock::now() - pressed;
  ::SetConsoleCtrlHandler(nullptr, FALSE);

  std::printf("the run ended %lld ms after Ctrl+C\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(latency).count()));
  EXPECT_EQ(result.status, 130) << result.err;
  expectCancelled(dir, result);
  EXPECT_LT(latency, std::chrono::seconds(30));
}

#else

// A reader of the status lines that has gone away: the run goes on to its end.
TEST(CommandSignals, StatusLinesToAClosedPipeDoNotStopTheRun) {
  const ScratchDir dir;
  writePair(dir);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);
  CommandOptions toPipe = options("C");
  toPipe.stdoutFd = pipeEnds[1];
  BatchCommand command({dir.file("o.itf"), dir.file("m.itf")}, toPipe);
  ::close(pipeEnds[1]);
  const CommandResult result = command.finish();

  ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(sameFiles(
      snapshot(dir.path().string()),
      {{"m.bak", pair().mutation}, {"m.itf", convertedClean(pair())}, {"o.itf", pair().original}}));
}

// A request to end the batch command, sent while the new file is written: the run stops at
// once, removes the new file and ends by the same signal, so that a shell loop sees 128 +
// the signal (130 for SIGINT, 143 for SIGTERM). A second request during the clean-up does
// not interrupt it.
struct EndRequest {
  const char* name;
  int signal;
  int second = 0;  // sent right after the first; 0: none
};
void PrintTo(const EndRequest& value, std::ostream* os) { *os << value.name; }

class CommandEndRequests : public ::testing::TestWithParam<EndRequest> {};

TEST_P(CommandEndRequests, StopTheRunAtOnceAndLeaveTheFilesAsTheyWere) {
  const EndRequest& request = GetParam();
  const GeneratedPair& pair = generatedPair();
  const ScratchDir dir;
  std::filesystem::copy_file(pair.mutation, dir.path() / "m.itf");
  BatchCommand command({pair.original, dir.file("m.itf")}, options("C"));
  ASSERT_TRUE(waitForTheNewFile(dir.file("m.itf"), command)) << "the run ended first";
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(command.pid(), request.signal), 0);
  if (request.second != 0) ::kill(command.pid(), request.second);
  const CommandResult result = command.finish();
  const auto latency = std::chrono::steady_clock::now() - sent;

  std::printf("the run ended %lld ms after the signal\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(latency).count()));
  EXPECT_FALSE(result.exited) << result.err;
  EXPECT_EQ(result.signal, request.signal);
  expectCancelled(dir, result);
  // Generous: the sanitizers' builds run the same test.
  EXPECT_LT(latency, std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CommandEndRequests,
    ::testing::Values(EndRequest{"Interrupt", SIGINT}, EndRequest{"Termination", SIGTERM},
                      EndRequest{"HangUp", SIGHUP},
                      EndRequest{"SecondRequestDuringTheCleanUp", SIGINT, SIGTERM}),
    [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace orvanto::faulttest
