/*
 * Runs the work on a second thread while the caller waits on a condition variable, then joins it
 * and passes on its exception, or aborts.
 */
#include "support/watchdog.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace orvanto::testing {

void runWithin(std::chrono::seconds limit, const std::string& what,
               const std::function<void()>& work) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;  // under `mutex`
  std::exception_ptr failure;
  std::thread runner([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    ended.notify_one();
  });

  std::unique_lock<std::mutex> lock(mutex);
  // The predicate also covers work that ended before the wait began, when the notification is
  // already gone.
  if (!ended.wait_for(lock, limit, [&] { return done; })) {
    std::fprintf(stderr, "\nStill running after %lld s, given up: %s\n",
                 static_cast<long long>(limit.count()), what.c_str());
    std::fflush(stderr);
    std::abort();
  }
  lock.unlock();
  runner.join();
  // Read without the mutex: after join() the runner can no longer write it.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace orvanto::testing
