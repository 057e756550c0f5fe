/*
 * Builds the argument and environment lists, forks, and lets the child redirect its output, apply
 * the limits and execute the program while the parent keeps the process id. The kernel hands out
 * an exit state once, so ended() and finish() share m_ended and m_status: whichever sees the end
 * first stores it for the other. After a failed fork m_pid is negative and finish() returns a
 * default result.
 */
#include "support/batch_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

namespace orvanto::testing {

namespace {

// The test's environment without the variables that choose the language, plus LANG.
std::vector<std::string> childEnvironment(const std::string& lang) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "LC_ALL" || name == "LC_MESSAGES" || name == "LANG" || name == "LANGUAGE") {
      continue;
    }
    environment.push_back(entry);
  }
  if (!lang.empty()) environment.push_back("LANG=" + lang);
  return environment;
}

}  // namespace

BatchCommand::BatchCommand(const std::vector<std::string>& args, const CommandOptions& options) {
  std::vector<std::string> argStrings{ORVANTO_CONVERT_BIN};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers go into the strings of argStrings, so that vector must be complete before this
  // loop and stay alive until execve.
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = childEnvironment(options.lang);
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  m_pid = ::fork();
  if (m_pid == 0) {
    // The log files are opened before chdir, so a relative log path still means the test's folder.
    const int out = options.stdoutFd >= 0
                        ? options.stdoutFd
                        : ::open(m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the exit handlers and stream buffers copied from the test process.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) ::_exit(126);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    ::signal(SIGXFSZ, SIG_IGN);
    // An ignored signal stays ignored across execve, so a write beyond the limit fails in the
    // child instead of killing it.
    if (options.fileSize) {
      const rlimit limit{*options.fileSize, *options.fileSize};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (options.openFiles) {
      const rlimit limit{*options.openFiles, *options.openFiles};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

BatchCommand::~BatchCommand() {
  if (m_pid > 0 && !m_ended) finish();
}

void BatchCommand::terminate() {
  // Once the process has been waited for, its id may belong to another one, hence the check of
  // m_ended.
  if (m_pid > 0 && !m_ended) ::kill(m_pid, SIGKILL);
}

bool BatchCommand::ended() {
  if (!m_ended && m_pid > 0 && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
  return m_ended;
}

CommandResult BatchCommand::finish() {
  CommandResult result;
  if (m_pid <= 0) return result;
  while (!m_ended) {
    if (::waitpid(m_pid, &m_status, 0) == m_pid) {
      m_ended = true;
    } else if (errno != EINTR) {
      return result;
    }
  }
  // Exit status 3 gives true, 3, 0; an end by SIGKILL gives false, -1, 9.
  result.exited = WIFEXITED(m_status);
  result.status = result.exited ? WEXITSTATUS(m_status) : -1;
  result.signal = WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
  result.out = std::filesystem::exists(m_out) ? readFile(m_out) : std::string();
  // A child ended before it could open its files (by a signal sent right after the fork).
  result.err = std::filesystem::exists(m_err) ? readFile(m_err) : std::string();
  return result;
}

CommandResult runBatchCommand(const std::vector<std::string>& args, const CommandOptions& options) {
  BatchCommand command(args, options);
  return command.finish();
}

}  // namespace orvanto::testing
