// The batch command under real failure conditions that hold also for root: limits of the
// process (file size, open files), paths that are folders or missing, the same file in
// both roles, a folder where the backup should go, and a read error of the system.
// Each case checks what the user sees (exit status, texts 11 and 12, the cause naming the
// file) and the files afterwards.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "faults/fault_support.h"
#include "platform/file_error.h"
#include "text/text_catalogue.h"

namespace orvanto::faulttest {
namespace {

using testing::ScratchDir;

struct Limits {
  std::optional<rlim_t> fileSize;   // RLIMIT_FSIZE
  std::optional<rlim_t> openFiles;  // RLIMIT_NOFILE
};

struct CommandResult {
  bool exited = false;  // ended normally, not by a signal
  int status = -1;      // the exit status, when it exited
  int signal = 0;       // the signal that ended it, when it did not
  std::string out;
  std::string err;
};

// The batch command in a child process with only stdin, stdout and stderr open, the
// given limits and the locale `locale`; a file-size limit is reported to the program as
// the error EFBIG instead of ending it by signal. Its stdout goes to `stdoutFd` when that
// is given, otherwise to a file, as does its stderr.
class Command {
 public:
  Command(const std::vector<std::string>& args, const Limits& limits,
          const std::string& locale = "C", int stdoutFd = -1) {
    std::vector<std::string> argStrings{ORVANTO_CONVERT_BIN};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string lcAll = "LC_ALL=" + locale;
    char* envp[] = {lcAll.data(), nullptr};

    m_pid = ::fork();
    if (m_pid == 0) {
      const int out =
          stdoutFd >= 0 ? stdoutFd : ::open(m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      ::signal(SIGXFSZ, SIG_IGN);
      if (limits.fileSize) {
        const rlimit limit{*limits.fileSize, *limits.fileSize};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      }
      if (limits.openFiles) {
        const rlimit limit{*limits.openFiles, *limits.openFiles};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
      }
      ::execve(argv[0], argv.data(), envp);
      ::_exit(127);
    }
  }
  ~Command() {
    if (m_pid > 0 && !m_ended) finish();
  }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  pid_t pid() const { return m_pid; }

  // True once the process has ended (without waiting for it).
  bool ended() {
    if (!m_ended && m_pid > 0 && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
    return m_ended;
  }

  // Waits for the end of the process.
  CommandResult finish() {
    CommandResult result;
    if (m_pid <= 0) return result;
    while (!m_ended) {
      if (::waitpid(m_pid, &m_status, 0) == m_pid) {
        m_ended = true;
      } else if (errno != EINTR) {
        return result;
      }
    }
    result.exited = WIFEXITED(m_status);
    result.status = result.exited ? WEXITSTATUS(m_status) : -1;
    result.signal = WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
    result.out = std::filesystem::exists(m_out) ? readBytes(m_out) : std::string();
    result.err = readBytes(m_err);
    return result;
  }

 private:
  ScratchDir m_logs;
  std::string m_out = m_logs.file("out");
  std::string m_err = m_logs.file("err");
  pid_t m_pid = -1;
  bool m_ended = false;
  int m_status = 0;
};

CommandResult runCommand(const std::vector<std::string>& args, const Limits& limits,
                         const std::string& locale = "C") {
  Command command(args, limits, locale);
  return command.finish();
}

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

struct CommandFault {
  const char* name;
  // Prepares the folder and returns the arguments.
  std::function<std::vector<std::string>(const ScratchDir&)> prepare;
  Limits limits;
  // What the cause must name besides the system's reason, relative to the folder ("" for
  // a path that is not in it).
  std::vector<std::string> named;
  std::string reason;
  bool conversion = true;  // a conversion failure shows texts 11 and 12
  std::string locale = "C";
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

std::string why(int error) { return platform::systemReason(error); }

class CommandFaults : public ::testing::TestWithParam<CommandFault> {};

TEST_P(CommandFaults, ReportsTheFailureAndLeavesTheFilesAsTheyWere) {
  const CommandFault& fault = GetParam();
  if (kSanitized && fault.limits.openFiles) {
    GTEST_SKIP() << "the sanitizers need file descriptors beyond the limit";
  }
  const ScratchDir dir;
  const std::vector<std::string> args = fault.prepare(dir);
  const Files before = snapshot(dir.path().string());
  const CommandResult result = runCommand(args, fault.limits, fault.locale);

  ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
  EXPECT_EQ(result.status, 1);
  const text::Language language =
      fault.locale.rfind("fr", 0) == 0 ? text::Language::French : text::Language::German;
  const std::string failure(text::catalogueText(language, text::kTextFailure));
  const std::string caption(text::catalogueText(language, text::kTextFailureCaption));
  EXPECT_EQ(contains(result.err, failure), fault.conversion) << result.err;
  EXPECT_EQ(contains(result.err, caption + ": "), fault.conversion) << result.err;
  for (const std::string& name : fault.named) {
    EXPECT_PRED2(contains, result.err, name.empty() || name[0] == '/' ? name : dir.file(name));
  }
  EXPECT_PRED2(contains, result.err, fault.reason);
  EXPECT_FALSE(
      contains(result.out, std::string(text::catalogueText(language, text::kTextSuccess))));
  EXPECT_TRUE(sameFiles(snapshot(dir.path().string()), before));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CommandFaults,
    ::testing::Values(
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
                     why(ENOENT)},
        // The backup of an earlier run may be the only copy of the user's data.
        CommandFault{"MutationMissingKeepsAnOldBackup",
                     [](const ScratchDir& dir) {
                       dir.write("o.itf", pair().original);
                       dir.write("m.bak", pair().mutation);
                       return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                     },
                     {},
                     {"m.itf"},
                     why(ENOENT)},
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
                     why(EISDIR)},
        CommandFault{"SamePathForBothFiles",
                     [](const ScratchDir& dir) {
                       dir.write("m.itf", pair().mutation);
                       return std::vector<std::string>{dir.file("m.itf"), dir.file("m.itf")};
                     },
                     {},
                     {"m.itf"},
                     "the same file"},
        CommandFault{"SameFileUnderTwoNames",
                     [](const ScratchDir& dir) {
                       dir.write("m.itf", pair().mutation);
                       std::filesystem::create_hard_link(dir.file("m.itf"), dir.file("o.itf"));
                       return std::vector<std::string>{dir.file("o.itf"), dir.file("m.itf")};
                     },
                     {},
                     {"o.itf", "m.itf"},
                     "the same file"},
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
        // Reading the process's own memory from address 0 fails with a read error.
        CommandFault{"ReadErrorOfTheOriginal",
                     [](const ScratchDir& dir) {
                       dir.write("m.itf", pair().mutation);
                       return std::vector<std::string>{"/proc/self/mem", dir.file("m.itf")};
                     },
                     {},
                     {"/proc/self/mem"},
                     why(EIO)},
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
                     false}),
    [](const ::testing::TestParamInfo<CommandFault>& info) { return info.param.name; });

// A conversion that fails for lack of room still shows the run under way on stdout and
// nothing else; the conversion of the same files then succeeds without the limit.
TEST(CommandFaults, RunAfterAFailedRunConvertsTheRestoredFile) {
  const ScratchDir dir;
  writePair(dir);
  const std::vector<std::string> args{dir.file("o.itf"), dir.file("m.itf")};
  const CommandResult failed = runCommand(args, Limits{std::size_t{1} << 19, {}});
  ASSERT_TRUE(failed.exited);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out,
            dir.file("m.itf") + " " +
                std::string(text::catalogueText(text::Language::German, text::kTextConverting)) +
                "\n");

  const CommandResult retried = runCommand(args, {});
  ASSERT_TRUE(retried.exited);
  EXPECT_EQ(retried.status, 0) << retried.err;
  EXPECT_TRUE(sameBytes(readBytes(dir.file("m.bak")), pair().mutation));
  EXPECT_TRUE(sameBytes(readBytes(dir.file("m.itf")), convertedClean(pair())));
}

}  // namespace
}  // namespace orvanto::faulttest

namespace orvanto::faulttest {
namespace {

// A reader of the status lines that has gone away: the run goes on to its end.
TEST(CommandSignals, StatusLinesToAClosedPipeDoNotStopTheRun) {
  const ScratchDir dir;
  writePair(dir);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);
  Command command({dir.file("o.itf"), dir.file("m.itf")}, {}, "C", pipeEnds[1]);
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
  Command command({original, dir.file("m.itf")}, {});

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
  EXPECT_PRED2(contains, result.out,
               std::string(text::catalogueText(text::Language::German, text::kTextSuccess)));
  // The original was a pipe: the clean result comes from a run on a plain file.
  EXPECT_TRUE(sameFiles(
      snapshot(dir.path().string()),
      {{"m.bak", small.mutation}, {"m.itf", convertedClean(small)}, {"o.itf", "<special file>"}}));
}

}  // namespace
}  // namespace orvanto::faulttest
