#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace orvanto::conversion {

// How far a conversion has read its two files: the bytes of both read so far and their
// sizes together. The run's readers count into it as they read, on whichever thread reads;
// any other thread may look at it at any time.
class RunProgress {
 public:
  // The counter that the readers add to (see platform::LineReader::countBytesInto).
  std::atomic<std::uint64_t>& bytesRead() noexcept { return m_read; }
  void setTotal(std::uint64_t bytes) noexcept { m_total.store(bytes, std::memory_order_relaxed); }
  std::uint64_t total() const noexcept { return m_total.load(std::memory_order_relaxed); }

  // The share read, in per mille (0 to 1000); 0 while the sizes are not known.
  int perMille() const noexcept;

 private:
  std::atomic<std::uint64_t> m_read{0};
  std::atomic<std::uint64_t> m_total{0};
};

// Shows the progress of a run from a thread of its own while it lives: `show` is called
// with RunProgress::perMille() (or what `measure` tells) once `delay` has passed (a run that ends
// sooner shows nothing), then at most every `interval`, each time the figure has changed. The
// destructor returns once `show` is no longer called.
class ProgressTicker {
 public:
  using Show = std::function<void(int perMille)>;
  // Tells the share done, in per mille; called on the ticker's thread.
  using Measure = std::function<int()>;

  ProgressTicker(const RunProgress& progress, Show show,
                 std::chrono::milliseconds delay = std::chrono::milliseconds(500),
                 std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  ProgressTicker(Measure measure, Show show,
                 std::chrono::milliseconds delay = std::chrono::milliseconds(500),
                 std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  ~ProgressTicker();
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

 private:
  void tick(std::chrono::milliseconds delay, std::chrono::milliseconds interval);

  Measure m_measure;
  Show m_show;
  std::mutex m_lock;
  std::condition_variable m_stopped;
  bool m_stop = false;  // under m_lock
  std::thread m_thread;
};

}  // namespace orvanto::conversion
