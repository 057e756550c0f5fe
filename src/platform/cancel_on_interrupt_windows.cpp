#include "platform/cancel_on_interrupt.h"

#include <windows.h>

namespace orvanto::platform {

namespace {

// The object that takes the console's events; one at a time. The system calls the handler
// on a thread of its own.
std::atomic<CancelOnInterrupt*> g_current{nullptr};
CancelToken* g_token = nullptr;
std::atomic<int>* g_request = nullptr;

// Set once the process may end: a handler of a closing console waits for it.
HANDLE mayEnd() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// What the shell shows for a run ended by Ctrl+C (as 128 + SIGINT on POSIX).
constexpr UINT kInterruptedExitCode = 130;

BOOL WINAPI cancelOnConsoleEvent(DWORD event) {
  if (g_current.load() == nullptr) return FALSE;
  int none = 0;
  g_request->compare_exchange_strong(none, static_cast<int>(event) + 1);
  g_token->request();
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;  // handled: the run stops and the process ends afterwards
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The system ends the process as soon as a handler returns (or after some seconds):
      // wait while the run cleans up; endProcessIfInterrupted() ends the process itself.
      ::WaitForSingleObject(mayEnd(), INFINITE);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

CancelOnInterrupt::CancelOnInterrupt(CancelToken& token) : m_token(token) {
  g_token = &m_token;
  g_request = &m_request;
  ::ResetEvent(mayEnd());
  g_current.store(this);
  ::SetConsoleCtrlHandler(cancelOnConsoleEvent, TRUE);
}

CancelOnInterrupt::~CancelOnInterrupt() { stop(); }

void CancelOnInterrupt::stop() noexcept {
  if (g_current.load() != this) return;
  ::SetConsoleCtrlHandler(cancelOnConsoleEvent, FALSE);
  g_current.store(nullptr);
  ::SetEvent(mayEnd());
}

void CancelOnInterrupt::endProcessIfInterrupted() {
  if (m_request.load() == 0) {
    stop();
    return;
  }
  // Also while a handler of a closing console waits: the process ends here, with this code.
  ::ExitProcess(kInterruptedExitCode);
}

}  // namespace orvanto::platform
