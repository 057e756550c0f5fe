#include "platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>

namespace orvanto::platform {

// A new thread inherits the signal mask of the thread that starts it: every signal is
// blocked around the start, so that the worker never runs with any of them open.
std::thread startWorkerThread(std::function<void()> work) {
  sigset_t all;
  sigset_t previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread thread;
  try {
    thread = std::thread(std::move(work));
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace orvanto::platform
