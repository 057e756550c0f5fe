#pragma once

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/types.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "support/test_files.h"

// The batch command orvanto-convert run as a child process, as a user runs it.
namespace orvanto::testing {

struct CommandResult {
  bool exited = false;  // ended normally, not by a signal
  int status = -1;      // the exit status (on Windows the exit code), when it exited
  int signal = 0;       // the signal that ended it, when it did not exit
  std::string out;
  std::string err;
};

#if defined(_WIN32)

struct CommandOptions {
  std::string workDir;               // the child's working folder; the test's when empty
  std::string lang = "de_CH.UTF-8";  // LANG of the child, which has no other locale variable
  void* stdoutHandle = nullptr;      // the child's standard output (inheritable); a file when null
  bool ownConsole = false;           // a console of its own (hidden), for its console events
  std::vector<std::string> environment;  // more variables, "NAME=value"
};

#else

struct CommandOptions {
  std::string workDir;                   // the child's working folder; the test's when empty
  std::string lang = "de_CH.UTF-8";      // LANG of the child, which has no other locale variable
  std::optional<rlim_t> fileSize;        // RLIMIT_FSIZE; reaching it is the error EFBIG
  std::optional<rlim_t> openFiles;       // RLIMIT_NOFILE
  int stdoutFd = -1;                     // the child's standard output; a file when -1
  std::vector<std::string> environment;  // more variables, "NAME=value"
};

#endif

// Starts the command with `args` (after the program name). The child has only standard
// input, output and error open and the test's environment without locale variables, plus
// LANG and `environment`. Its standard output and error go to files unless `stdoutFd`
// (`stdoutHandle`) is given. On Windows the arguments (UTF-8) reach it in the wide command line,
// quoted as the C runtime and CommandLineToArgvW take them apart.
class BatchCommand {
 public:
  explicit BatchCommand(const std::vector<std::string>& args, const CommandOptions& options = {});
  ~BatchCommand();
  BatchCommand(const BatchCommand&) = delete;
  BatchCommand& operator=(const BatchCommand&) = delete;

#if defined(_WIN32)
  unsigned long pid() const { return m_pid; }
#else
  pid_t pid() const { return m_pid; }
#endif
  // True once the process has ended (without waiting for it).
  bool ended();
  // Ends the process at once, as SIGKILL (TerminateProcess on Windows) does: it can do
  // nothing more.
  void terminate();
  // Waits for the end of the process.
  CommandResult finish();

 private:
  ScratchDir m_logs;
  std::string m_out = m_logs.file("out");
  std::string m_err = m_logs.file("err");
#if defined(_WIN32)
  void* m_process = nullptr;  // the process's HANDLE
  unsigned long m_pid = 0;
#else
  pid_t m_pid = -1;
#endif
  bool m_ended = false;
  int m_status = 0;
};

// Runs the command to its end.
CommandResult runBatchCommand(const std::vector<std::string>& args,
                              const CommandOptions& options = {});

#if defined(_WIN32)
// One argument quoted for a Windows command line, so that the C runtime and
// CommandLineToArgvW read it back unchanged.
std::wstring quotedArgument(const std::wstring& argument);

// The test's environment without the variables that choose the language, plus LANG (unless
// empty), as the block that CreateProcessW takes.
std::wstring environmentWithLanguage(const std::string& lang);
#endif

}  // namespace orvanto::testing
