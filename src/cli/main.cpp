#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
#if !defined(_WIN32)
  // Between the rename of the mutation file to its backup and the end of the run, the
  // process must not die: the mutation file would stay under the backup name with a part
  // of the output under its own name, and the next run would remove that backup. A reader
  // of the status lines that has gone away makes the writes fail instead of ending the
  // process; an interrupt, hang-up or termination request takes effect once the run is
  // over (converted completely, or put back).
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t deferred;
  sigset_t previous;
  ::sigemptyset(&deferred);
  for (const int deferredSignal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ::sigaddset(&deferred, deferredSignal);
  }
  ::sigprocmask(SIG_BLOCK, &deferred, &previous);
#endif
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = orvanto::cli::RunConvertCommand(args, std::cout, std::cerr);
  std::cout.flush();
  std::cerr.flush();
#if !defined(_WIN32)
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
#endif
  return status;
}
