#pragma once

#include <functional>
#include <thread>

namespace orvanto::platform {

// Whether the engine may give part of a run to a second thread: when the machine has more
// than one processor, and the environment variable ORVANTO_THREADS is not "1". A run gives
// the same results either way; ORVANTO_THREADS=1 keeps it on one thread (for comparison,
// or on a machine shared with other work).
bool secondThreadAllowed();

// Starts a thread that runs `work`. The thread takes no signals: an interrupt or the like
// goes to the thread that waits for it (see CancelOnInterrupt), or to a thread that was
// there before, never to a worker in the middle of its work.
std::thread startWorkerThread(std::function<void()> work);

}  // namespace orvanto::platform
