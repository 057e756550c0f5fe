#pragma once

#include <atomic>

#include "platform/cancel_token.h"

#if !defined(_WIN32)
#include <signal.h>

#include <thread>
#endif

namespace orvanto::platform {

// Turns the requests to end the process into a cancel of the run, so that the run can
// clean up first. While an object of this class lives, an interrupt (Ctrl+C), a hang-up,
// a termination or quit request (SIGINT, SIGHUP, SIGTERM, SIGQUIT), and on Windows Ctrl+C,
// Ctrl+Break and the close of the console window (also at log-off and shut-down), set
// `token` instead of ending the process. A second request during the clean-up only sets it
// again. A reader of the output that has gone away makes writes fail instead of ending the
// process (SIGPIPE is ignored).
//
// On POSIX the signals are taken by a thread of its own (sigwait), never by a handler, so
// that the token is set from ordinary code and may wake waits. The object must be made
// before any other thread of the process starts (the threads inherit the blocked signals);
// threads that the file layer starts take no signals at all.
//
// Once the run has cleaned up, endProcessIfInterrupted() ends the process as the request
// would have ended it without this object.
class CancelOnInterrupt {
 public:
  explicit CancelOnInterrupt(CancelToken& token);
  ~CancelOnInterrupt();
  CancelOnInterrupt(const CancelOnInterrupt&) = delete;
  CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;

  // Whether a request came.
  bool interrupted() const noexcept { return m_request.load() != 0; }

  // Returns when no request came. Otherwise ends the process: on POSIX with the default
  // action of the first signal, raised again (a shell sees status 130 for SIGINT, 143 for
  // SIGTERM); on Windows with exit code 130. Standard output and error must be flushed.
  void endProcessIfInterrupted();

 private:
  void stop() noexcept;

  CancelToken& m_token;
  std::atomic<int> m_request{0};  // the first signal (Windows: console event + 1); 0: none
#if !defined(_WIN32)
  void watch();

  sigset_t m_previousMask;
  std::atomic<bool> m_stopping{false};
  std::thread m_watcher;
#endif
};

}  // namespace orvanto::platform
