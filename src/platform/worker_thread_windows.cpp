#include "platform/worker_thread.h"

namespace orvanto::platform {

// Console events are handled on a thread of their own (see CancelOnInterrupt); a worker
// needs nothing more.
std::thread startWorkerThread(std::function<void()> work) { return std::thread(std::move(work)); }

}  // namespace orvanto::platform
