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
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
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
      // A folder under the backup name cannot be removed, and the rename never replaces.
      CommandFault{"BackupNameIsAFolder",
                   [](const ScratchDir& dir) {
                     writePair(dir);
                     std::filesystem::create_directory(dir.file("m.bak"));
                     dir.write("m.bak/kept.txt", "kept\n");
                     return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                   },
                   {},
                   {"m.itf", "m.bak"},
                   why(EEXIST)},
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

#if defined(_WIN32)

// Files that another program holds open without sharing them: Windows refuses the rename of
// the mutation file and the opening of the original with a sharing violation.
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
  EXPECT_TRUE(sameFiles(snapshot(dir.path().string()), before));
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

// An original that a test feeds through a named pipe: every client that connects is sent
// the whole text; `onClient` runs when one has connected, before anything is sent. The run
// opens the original twice: to compare it with the mutation file, and to read it once it
// has renamed the mutation file to its backup.
class PipedOriginal {
 public:
  PipedOriginal(std::string text, std::function<void()> onClient)
      : m_name(L"\\\\.\\pipe\\orvanto-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               std::to_wstring(::GetTickCount64())),
        m_text(std::move(text)),
        m_onClient(std::move(onClient)),
        m_server([this] { serve(); }) {}
  ~PipedOriginal() {
    m_stop = true;
    // A client of its own ends the wait for the next one.
    const HANDLE last =
        ::CreateFileW(m_name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (last != INVALID_HANDLE_VALUE) ::CloseHandle(last);
    m_server.join();
  }
  PipedOriginal(const PipedOriginal&) = delete;
  PipedOriginal& operator=(const PipedOriginal&) = delete;

  std::string path() const { return platform::toUtf8(m_name); }

 private:
  HANDLE listen() const {
    return ::CreateNamedPipeW(m_name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                              PIPE_UNLIMITED_INSTANCES, 1 << 16, 1 << 16, 0, nullptr);
  }

  // Besides the instance that waits for a client, a second one is always there: a client
  // that opens the pipe again at once never finds it busy, however late this thread runs.
  void serve() {
    HANDLE pipe = listen();
    HANDLE spare = listen();
    while (pipe != INVALID_HANDLE_VALUE) {
      const bool client =
          ::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
      if (m_stop || !client) break;
      const HANDLE next = spare;
      spare = listen();
      m_onClient();
      DWORD written = 0;
      if (::WriteFile(pipe, m_text.data(), static_cast<DWORD>(m_text.size()), &written, nullptr)) {
        ::FlushFileBuffers(pipe);  // until the client has read it all, or gone
      }
      ::CloseHandle(pipe);  // the end of the original for this client
      pipe = next;
    }
    if (pipe != INVALID_HANDLE_VALUE) ::CloseHandle(pipe);
    if (spare != INVALID_HANDLE_VALUE) ::CloseHandle(spare);
  }

  std::wstring m_name;
  std::string m_text;
  std::function<void()> m_onClient;
  std::atomic<bool> m_stop{false};
  std::thread m_server;
};

// Ctrl+C in the console of a run that has the mutation file renamed to its backup takes
// effect once the run is over. The original comes through a named pipe, so that Ctrl+C can
// be pressed at a known point: when the run opens it with the backup in place. The original
// follows a second later, long after an interrupt without deferral would have ended the
// process.
TEST(CommandSignals, CtrlCDuringTheRunTakesEffectOnceTheFilesAreComplete) {
  const FilePair small = samplePair(200, 200);
  const ScratchDir dir;
  dir.write("m.itf", small.mutation);
  std::atomic<unsigned long> child{0};
  bool interrupted = false;
  const PipedOriginal original(small.original, [&] {
    if (interrupted || !std::filesystem::exists(testing::pathOf(dir.file("m.bak")))) return;
    interrupted = true;
    while (child == 0) ::Sleep(1);
    // Ctrl+C goes to every process of a console: this one joins the child's console for the
    // moment and ignores it itself.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::FreeConsole();
    if (::AttachConsole(child)) {
      ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      ::FreeConsole();
    }
    ::Sleep(1000);
  });
  CommandOptions ownConsole = options("C");
  ownConsole.ownConsole = true;
  BatchCommand command({original.path(), dir.file("m.itf")}, ownConsole);
  child = command.pid();
  const CommandResult result = command.finish();
  ::SetConsoleCtrlHandler(nullptr, FALSE);

  ASSERT_TRUE(interrupted) << "the run did not open the original after the rename";
  EXPECT_EQ(static_cast<unsigned long>(result.status), STATUS_CONTROL_C_EXIT) << result.err;
  EXPECT_PRED2(contains, result.out, std::string(text::successStatus(false, Language::German)));
  EXPECT_TRUE(sameFiles(snapshot(dir.path().string()),
                        {{"m.bak", small.mutation}, {"m.itf", convertedClean(small)}}));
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

// An interrupt that arrives while the run has the mutation file renamed to its backup
// takes effect once the run is over. The original is a named pipe, so that the interrupt
// can be sent at a known point: when the run has opened it.
TEST(CommandSignals, AnInterruptDuringTheRunTakesEffectOnceTheFilesAreComplete) {
  const FilePair small = samplePair(200, 200);
  const ScratchDir dir;
  const std::string original = dir.file("o.itf");
  dir.write("m.itf", small.mutation);
  ASSERT_EQ(::mkfifo(original.c_str(), 0600), 0);
  const auto previousPipeAction = ::signal(SIGPIPE, SIG_IGN);
  BatchCommand command({original, dir.file("m.itf")}, options("C"));

  // Opening the pipe for writing succeeds once the run has opened it for reading.
  int writer = -1;
  while ((writer = ::open(original.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
         !command.ended()) {
    ::usleep(1000);
  }
  ASSERT_GE(writer, 0) << "the run did not open the original";
  ASSERT_EQ(::kill(command.pid(), SIGINT), 0);
  ::fcntl(writer, F_SETFL, 0);
  std::size_t done = 0;
  while (done < small.original.size()) {
    const ssize_t n = ::write(writer, small.original.data() + done, small.original.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(writer);
  const CommandResult result = command.finish();
  ::signal(SIGPIPE, previousPipeAction);

  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_PRED2(contains, result.out, std::string(text::successStatus(false, Language::German)));
  // The original was a pipe: the clean result comes from a run on a plain file.
  EXPECT_TRUE(sameFiles(
      snapshot(dir.path().string()),
      {{"m.bak", small.mutation}, {"m.itf", convertedClean(small)}, {"o.itf", "<special file>"}}));
}

#endif

}  // namespace
}  // namespace orvanto::faulttest
