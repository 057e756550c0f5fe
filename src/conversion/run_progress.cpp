#include "conversion/run_progress.h"

#include <algorithm>

#include "platform/worker_thread.h"

namespace orvanto::conversion {

int RunProgress::perMille() const noexcept {
  const std::uint64_t total = m_total.load(std::memory_order_relaxed);
  if (total == 0) return 0;
  const std::uint64_t read = std::min(m_read.load(std::memory_order_relaxed), total);
  return static_cast<int>(static_cast<double>(read) * 1000.0 / static_cast<double>(total));
}

ProgressTicker::ProgressTicker(const RunProgress& progress, Show show,
                               std::chrono::milliseconds delay, std::chrono::milliseconds interval)
    : ProgressTicker([&progress] { return progress.perMille(); }, std::move(show), delay,
                     interval) {}

ProgressTicker::ProgressTicker(Measure measure, Show show, std::chrono::milliseconds delay,
                               std::chrono::milliseconds interval)
    : m_measure(std::move(measure)), m_show(std::move(show)) {
  m_thread = platform::startWorkerThread([this, delay, interval] { tick(delay, interval); });
}

ProgressTicker::~ProgressTicker() {
  {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
  }
  m_stopped.notify_all();
  m_thread.join();
}

void ProgressTicker::tick(std::chrono::milliseconds delay, std::chrono::milliseconds interval) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (m_stopped.wait_for(lock, delay, [this] { return m_stop; })) return;
  int shown = -1;
  do {
    const int now = m_measure();
    if (now != shown) {
      shown = now;
      // Shown without the lock: the destructor's wait for the end is the only one.
      lock.unlock();
      m_show(now);
      lock.lock();
    }
  } while (!m_stopped.wait_for(lock, interval, [this] { return m_stop; }));
}

}  // namespace orvanto::conversion
