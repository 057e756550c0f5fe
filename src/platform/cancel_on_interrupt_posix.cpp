#include "platform/cancel_on_interrupt.h"

#include <pthread.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/worker_thread.h"

namespace orvanto::platform {

namespace {

// The requests that cancel the run.
constexpr std::initializer_list<int> kRequests = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Sent by the object itself to the watching thread, to end it. Blocked in every thread
// while the object lives, so that it never reaches its default action.
constexpr int kStopWatching = SIGUSR2;

sigset_t watchedSignals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int request : kRequests) ::sigaddset(&set, request);
  ::sigaddset(&set, kStopWatching);
  return set;
}

}  // namespace

CancelOnInterrupt::CancelOnInterrupt(CancelToken& token) : m_token(token) {
  ::signal(SIGPIPE, SIG_IGN);
  const sigset_t watched = watchedSignals();
  ::pthread_sigmask(SIG_BLOCK, &watched, &m_previousMask);
  m_watcher = startWorkerThread([this] { watch(); });
}

CancelOnInterrupt::~CancelOnInterrupt() {
  stop();
  // A request that comes from now on has its usual effect.
  ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

void CancelOnInterrupt::watch() {
  const sigset_t watched = watchedSignals();
  for (;;) {
    int received = 0;
    if (::sigwait(&watched, &received) != 0) continue;
    if (received == kStopWatching) {
      if (m_stopping.load()) return;
      continue;
    }
    int none = 0;
    m_request.compare_exchange_strong(none, received);
    m_token.request();
  }
}

void CancelOnInterrupt::stop() noexcept {
  if (!m_watcher.joinable()) return;
  m_stopping.store(true);
  ::pthread_kill(m_watcher.native_handle(), kStopWatching);
  m_watcher.join();
}

void CancelOnInterrupt::endProcessIfInterrupted() {
  stop();
  const int request = m_request.load();
  if (request == 0) return;
  // The signal's own action, as if it had come now: the default handler, the signal raised
  // while blocked and delivered as soon as it is unblocked.
  ::signal(request, SIG_DFL);
  ::raise(request);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, request);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  // Only where the signal's default action does not end the process.
  ::_exit(128 + request);
}

}  // namespace orvanto::platform
