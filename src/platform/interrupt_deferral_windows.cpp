#include "platform/interrupt_deferral.h"

#include <windows.h>

#include <atomic>

namespace orvanto::platform {

namespace {

// Ctrl+C or Ctrl+Break arrived while the run was under way.
std::atomic<bool> g_interrupted{false};
// Set while no run is under way; the handler of a closing console waits for it.
HANDLE runEnded() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
  return event;
}

// Called by the system on a thread of its own for each console event.
BOOL WINAPI deferConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_interrupted.store(true);
      return TRUE;  // handled: the process goes on for now
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the process as soon as a handler returns: return only once the
      // run is over, and leave the rest to the next handler.
      ::WaitForSingleObject(runEnded(), INFINITE);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

InterruptDeferral::InterruptDeferral() {
  ::ResetEvent(runEnded());
  ::SetConsoleCtrlHandler(deferConsoleEvent, TRUE);
}

InterruptDeferral::~InterruptDeferral() {
  ::SetConsoleCtrlHandler(deferConsoleEvent, FALSE);
  ::SetEvent(runEnded());
  // What the interrupt would have done at once, now that the files are complete.
  if (g_interrupted.exchange(false)) ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace orvanto::platform
