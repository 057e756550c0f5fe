#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_files.h"

// The batch command orvanto-convert run as a child process, as a user runs it.
namespace orvanto::testing {

struct CommandResult {
  bool exited = false;  // ended normally, not by a signal
  int status = -1;      // the exit status, when it exited
  int signal = 0;       // the signal that ended it, when it did not exit
  std::string out;
  std::string err;
};

struct CommandOptions {
  std::string workDir;               // the child's working folder; the test's when empty
  std::string lang = "de_CH.UTF-8";  // LANG of the child, which has no other locale variable
  std::optional<rlim_t> fileSize;    // RLIMIT_FSIZE; reaching it is the error EFBIG
  std::optional<rlim_t> openFiles;   // RLIMIT_NOFILE
  int stdoutFd = -1;                 // the child's standard output; a file when -1
};

// Starts the command with `args` (after the program name). The child has only standard
// input, output and error open and the test's environment without locale variables, plus
// LANG. Its standard output and error go to files unless `stdoutFd` is given.
class BatchCommand {
 public:
  explicit BatchCommand(const std::vector<std::string>& args, const CommandOptions& options = {});
  ~BatchCommand();
  BatchCommand(const BatchCommand&) = delete;
  BatchCommand& operator=(const BatchCommand&) = delete;

  pid_t pid() const { return m_pid; }
  // True once the process has ended (without waiting for it).
  bool ended();
  // Waits for the end of the process.
  CommandResult finish();

 private:
  ScratchDir m_logs;
  std::string m_out = m_logs.file("out");
  std::string m_err = m_logs.file("err");
  pid_t m_pid = -1;
  bool m_ended = false;
  int m_status = 0;
};

// Runs the command to its end.
CommandResult runBatchCommand(const std::vector<std::string>& args,
                              const CommandOptions& options = {});

}  // namespace orvanto::testing
