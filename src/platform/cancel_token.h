#pragma once

#include <atomic>
#include <exception>

namespace orvanto::platform {

// Thrown by a run that stops because its cancel token was set.
class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

// Asks a run to stop. request() may be called from any thread, and from a signal handler:
// it only sets a lock-free flag. The run looks at the flag between lines and in its waits,
// and stops by throwing Cancelled.
class CancelToken {
 public:
  void request() noexcept { m_requested.store(true, std::memory_order_relaxed); }
  bool requested() const noexcept { return m_requested.load(std::memory_order_relaxed); }
  void throwIfRequested() const {
    if (requested()) throw Cancelled();
  }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<bool> m_requested{false};
};

}  // namespace orvanto::platform
