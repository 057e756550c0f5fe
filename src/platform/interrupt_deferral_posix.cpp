#include "platform/interrupt_deferral.h"

#include <initializer_list>

namespace orvanto::platform {

InterruptDeferral::InterruptDeferral() {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t deferred;
  ::sigemptyset(&deferred);
  for (const int deferredSignal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ::sigaddset(&deferred, deferredSignal);
  }
  ::sigprocmask(SIG_BLOCK, &deferred, &m_previousMask);
}

// A signal that arrived meanwhile is delivered as soon as the mask is restored.
InterruptDeferral::~InterruptDeferral() { ::sigprocmask(SIG_SETMASK, &m_previousMask, nullptr); }

}  // namespace orvanto::platform
