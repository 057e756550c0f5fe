#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "platform/fault_injection.h"

// Holds a conversion at its first write of the mutation's new file ("<mutation>~xxxxxxxx.tmp"),
// through the file layer's fault hooks, until the test lets it go on: the run is then under
// way, its status shown, for as long as the test needs (to cancel it, or to see its
// progress). (Its first read of the mutation file comes earlier, before the status: a look
// at what kind of file it is.) Header-only.
namespace orvanto::testing {

class HeldRun {
 public:
  explicit HeldRun(const std::string& mutation) {
    platform::faults::Plan plan;
    plan.onWrite = [this, mutation](const std::string& path, std::size_t) {
      if (path.rfind(mutation + "~", 0) != 0 || path.size() < 4 ||
          path.compare(path.size() - 4, 4, ".tmp") != 0) {
        return 0;
      }
      std::unique_lock<std::mutex> lock(m_lock);
      m_reached = true;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_released; });
      return 0;
    };
    m_plan.emplace(std::move(plan));
  }
  ~HeldRun() { release(); }
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  // Waits until the run has come to its first write of the new file.
  void waitUntilReached() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_reached; });
  }
  void release() {
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      m_released = true;
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_reached = false;
  bool m_released = false;
  std::optional<platform::faults::ScopedPlan> m_plan;
};

}  // namespace orvanto::testing
