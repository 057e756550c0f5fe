#pragma once

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace orvanto::platform {

// Keeps the process alive through a run that has renamed the user's file to its backup:
// dying then would leave the file under the backup name with part of the new file beside
// it. While an object of this class lives, a reader of the output that has gone away makes
// writes fail instead of ending the process (SIGPIPE is ignored), and an interrupt, hang-up,
// termination or quit request (SIGINT, SIGHUP, SIGTERM, SIGQUIT) waits; it takes effect when
// the object ends, once the run is over (converted completely, or put back).
//
// On Windows the same holds for the console's events: Ctrl+C and Ctrl+Break wait and end the
// process (exit code STATUS_CONTROL_C_EXIT, as without the deferral) when the object ends;
// the close of the console window, log-off and shut-down are held until the object ends,
// within the few seconds that Windows grants before it ends the process itself.
class InterruptDeferral {
 public:
  InterruptDeferral();
  ~InterruptDeferral();
  InterruptDeferral(const InterruptDeferral&) = delete;
  InterruptDeferral& operator=(const InterruptDeferral&) = delete;

 private:
#if !defined(_WIN32)
  sigset_t m_previousMask;
#endif
};

}  // namespace orvanto::platform
