#include "conversion/batch_run.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "conversion/file_kind.h"
#include "conversion/input_checks.h"
#include "conversion/table_filters.h"
#include "geometry/shared_original.h"
#include "platform/file_system.h"
#include "platform/large_memory.h"
#include "platform/line_reader.h"
#include "platform/worker_thread.h"
#include "text/batch_command_texts.h"

namespace orvanto::conversion {

namespace {

const std::string& pathAt(const std::vector<std::string>& paths, std::size_t index) {
  static const std::string none;
  return index < paths.size() ? paths[index] : none;
}

// Whether one path names the same file, or the same name in the same folder, as the other.
bool sameTarget(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() && platform::sameEntry(a, b);
}

}  // namespace

std::optional<BatchRefusal> findBatchConflict(const BatchRequest& request) {
  using Reason = BatchRefusal::Reason;
  const std::vector<std::string>& mutations = request.mutations;
  for (std::size_t i = 0; i < mutations.size(); ++i) {
    if (sameTarget(mutations[i], request.original)) {
      return BatchRefusal{Reason::IsTheOriginal, mutations[i], request.original, {}};
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (sameTarget(mutations[i], mutations[j])) {
        return BatchRefusal{Reason::NamedTwice, mutations[j], mutations[i], {}};
      }
    }
  }
  // The names the runs make: a backup, a report, a map of one run must not be a file of
  // another run, nor the same name as another run's.
  for (std::size_t i = 0; i < mutations.size(); ++i) {
    const std::string backup = backupName(mutations[i]);
    for (std::size_t j = 0; j < mutations.size(); ++j) {
      if (j == i) continue;
      if (sameTarget(mutations[j], backup)) {
        return BatchRefusal{Reason::IsABackup, mutations[j], mutations[i], backup};
      }
      if (j < i && sameTarget(backupName(mutations[j]), backup)) {
        return BatchRefusal{Reason::SameBackup, mutations[j], mutations[i], backup};
      }
      const std::string& report = pathAt(request.reportPaths, i);
      if (j < i && sameTarget(pathAt(request.reportPaths, j), report)) {
        return BatchRefusal{Reason::SameReport, mutations[j], mutations[i], report};
      }
      const std::string& map = pathAt(request.mapPaths, i);
      if (j < i && sameTarget(pathAt(request.mapPaths, j), map)) {
        return BatchRefusal{Reason::SameMap, mutations[j], mutations[i], map};
      }
    }
  }
  return std::nullopt;
}

std::string describeBatchRefusal(const BatchRefusal& refusal) {
  using Reason = BatchRefusal::Reason;
  text::BatchConflict conflict = text::BatchConflict::SameMap;
  switch (refusal.reason) {
    case Reason::NamedTwice:
      conflict = text::BatchConflict::NamedTwice;
      break;
    case Reason::IsTheOriginal:
      conflict = text::BatchConflict::IsTheOriginal;
      break;
    case Reason::IsABackup:
      conflict = text::BatchConflict::IsABackup;
      break;
    case Reason::SameBackup:
      conflict = text::BatchConflict::SameBackup;
      break;
    case Reason::SameReport:
      conflict = text::BatchConflict::SameReport;
      break;
    case Reason::SameMap:
      break;
  }
  return text::describeBatchConflict(conflict, refusal.first, refusal.second, refusal.name);
}

BatchProgress::BatchProgress(std::size_t mutations)
    : m_runEnded(std::make_unique<std::atomic<bool>[]>(mutations)) {
  m_runs.reserve(mutations);
  for (std::size_t i = 0; i < mutations; ++i) m_runs.push_back(std::make_unique<RunProgress>());
}

void BatchProgress::mutationEnded(std::size_t index) noexcept {
  m_runEnded[index].store(true);
  m_ended.fetch_add(1);
}

int BatchProgress::perMille() const noexcept {
  // The original is read once for all, then again by each run as part of its total; the
  // share is taken over everything there is to read.
  std::uint64_t read = m_originalRead.load();
  std::uint64_t total = m_originalSize.load();
  for (std::size_t i = 0; i < m_runs.size(); ++i) {
    const std::uint64_t runTotal = m_runs[i]->total();
    total += runTotal;
    read += m_runEnded[i].load() ? runTotal : std::min(m_runs[i]->bytesRead().load(), runTotal);
  }
  if (total == 0) return 0;
  return static_cast<int>(std::min<std::uint64_t>(1000, read * 1000 / total));
}

namespace {

// The runs of a batch, taken in turn by the workers. The coordinator (the thread that
// called runBatch) owns the outcomes handed over; the workers only fill their own slot
// before they hand it over.
//
// Shared state, reached only under m_lock:
//   next:     the next mutation to take; moved by the workers;
//   finished: the mutations ended and not yet passed on; pushed by the workers, taken by
//             the coordinator;
//   working:  the workers that have not ended; counted down by each worker as it ends.
// The coordinator waits until something is finished or no worker works; a worker never
// waits, so every wait ends.
class BatchRuns {
 public:
  BatchRuns(const BatchRequest& request, const geometry::SharedOriginal* shared,
            BatchProgress* progress)
      : m_request(request),
        m_shared(shared),
        m_progress(progress),
        m_outcomes(request.mutations.size()) {}

  void work() {
    for (;;) {
      std::size_t index = 0;
      {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_state.next == m_outcomes.size() || cancelled()) break;
        index = m_state.next++;
      }
      runOne(index);
      {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_state.finished.push_back(index);
      }
      m_changed.notify_one();
    }
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      --m_state.working;
    }
    m_changed.notify_one();
  }

  // How many workers there are, before any starts; notStarted() takes back those that could
  // not be started.
  void setWorkers(std::size_t workers) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_state.working = workers;
  }
  void notStarted(std::size_t workers) {
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      m_state.working -= workers;
    }
    m_changed.notify_one();
  }

  // Passes each outcome on in order, as soon as it and every one before it are known, until
  // every worker has ended; then the mutations never started, in order.
  void passOn(const std::function<void(std::size_t, const MutationOutcome&)>& ended) {
    std::vector<bool> done(m_outcomes.size(), false);
    std::size_t passed = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_changed.wait(lock, [this] { return !m_state.finished.empty() || m_state.working == 0; });
      while (!m_state.finished.empty()) {
        done[m_state.finished.front()] = true;
        m_state.finished.pop_front();
      }
      const bool allEnded = m_state.working == 0;
      lock.unlock();
      while (passed < done.size() && (done[passed] || allEnded)) {
        ended(passed, m_outcomes[passed]);
        ++passed;
      }
      if (allEnded) return;
      lock.lock();
    }
  }

  // The whole batch on this thread, each mutation passed on as it ends: the same runs in
  // the same order, without workers.
  void runHere(const std::function<void(std::size_t, const MutationOutcome&)>& ended) {
    for (std::size_t index = 0; index < m_outcomes.size(); ++index) {
      if (!cancelled()) runOne(index);
      ended(index, m_outcomes[index]);
    }
  }

 private:
  bool cancelled() const { return m_request.cancel != nullptr && m_request.cancel->requested(); }

  void runOne(std::size_t index) {
    MutationOutcome& outcome = m_outcomes[index];
    outcome.started = true;
    Request request;
    request.original = m_request.original;
    request.mutation = m_request.mutations[index];
    request.testMode = m_request.testMode;
    request.dryRun = m_request.dryRun;
    request.reportPath = pathAt(m_request.reportPaths, index);
    request.mapPath = pathAt(m_request.mapPaths, index);
    request.observer = index < m_request.observers.size() ? m_request.observers[index] : nullptr;
    request.cancel = m_request.cancel;
    request.progress = m_progress != nullptr ? &m_progress->ofMutation(index) : nullptr;
    request.sharedOriginal = m_shared;
    outcome.result = runStartCommand(
        request, [&outcome](const std::string& text) { outcome.status.push_back(text); });
    if (m_progress != nullptr) m_progress->mutationEnded(index);
  }

  struct State {
    std::size_t next = 0;
    std::deque<std::size_t> finished;
    std::size_t working = 0;
  };

  const BatchRequest& m_request;
  const geometry::SharedOriginal* m_shared;
  BatchProgress* m_progress;
  std::vector<MutationOutcome> m_outcomes;  // each filled by the worker that took it
  std::mutex m_lock;
  std::condition_variable m_changed;
  State m_state;
};

bool wantsReferenceLines(const BatchRequest& request) {
  const auto any = [](const std::vector<std::string>& paths) {
    return std::any_of(paths.begin(), paths.end(),
                       [](const std::string& path) { return !path.empty(); });
  };
  return any(request.reportPaths) || any(request.mapPaths) ||
         std::any_of(request.observers.begin(), request.observers.end(),
                     [](const ConversionObserver* observer) {
                       return observer != nullptr && observer->wantsReferenceLines();
                     });
}

// The original's tables, read once; none when the original cannot be read at all (each
// run then fails as it would alone) or is no transfer file (each run refuses it).
std::unique_ptr<geometry::SharedOriginal> readShared(const BatchRequest& request,
                                                     BatchProgress* progress) {
  std::unique_ptr<geometry::SharedOriginal> shared;
  try {
    platform::LineReader original(request.original);
    original.cancelWaitsWith(request.cancel);
    if (progress != nullptr) {
      progress->setOriginalSize(original.size());
      original.countBytesInto(&progress->originalBytesRead());
    }
    const std::string_view head = original.peek(InputChecks::kHeadBytes);
    if (kindOfFile(original.peek(kKindBytes)) == FileKind::TransferFile) {
      geometry::SharedOriginal::Settings settings;
      settings.mayBeAskedFor = &mayNameAreaTable;
      settings.numbers = wantsReferenceLines(request)
                             ? geometry::BoundaryLineStore::LineNumbers::Kept
                             : geometry::BoundaryLineStore::LineNumbers::Dropped;
      settings.checks = originalChecksFor(head);
      settings.memoryBudget = request.memoryBudget;
      shared = std::make_unique<geometry::SharedOriginal>(original, settings, request.cancel);
    }
  } catch (const platform::Cancelled&) {
    throw;
  } catch (const std::exception&) {
    shared.reset();
  }
  return shared;
}

}  // namespace

void runBatch(const BatchRequest& request,
              const std::function<void(std::size_t index, const MutationOutcome&)>& ended,
              BatchProgress* progress) {
  std::unique_ptr<geometry::SharedOriginal> shared;
  if (request.mutations.size() > 1) {
    try {
      shared = readShared(request, progress);
    } catch (const platform::Cancelled&) {
      // Cancelled before any mutation began: none is started.
      for (std::size_t i = 0; i < request.mutations.size(); ++i) ended(i, MutationOutcome{});
      return;
    }
  }
  BatchRuns runs(request, shared.get(), progress);
  unsigned jobs =
      request.jobs != 0 ? request.jobs : std::max(1u, std::thread::hardware_concurrency());
  if (!platform::secondThreadAllowed()) jobs = 1;
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, request.mutations.size()));
  if (jobs <= 1) {
    runs.runHere(ended);
    return;
  }
  runs.setWorkers(jobs);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < jobs; ++i) {
    try {
      workers.push_back(platform::startWorkerThread([&runs] { runs.work(); }));
    } catch (const std::system_error&) {
      // Fewer threads to be had: those started take the rest; with none, this thread.
      if (workers.empty()) {
        runs.runHere(ended);
        return;
      }
      runs.notStarted(jobs - static_cast<unsigned>(workers.size()));
      break;
    }
  }
  runs.passOn(ended);
  for (std::thread& worker : workers) worker.join();
}

std::uint64_t sharedTablesBudget() {
  if (const char* setting = std::getenv("ORVANTO_MEMORY"); setting != nullptr && *setting != '\0') {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(setting, &end, 10);
    std::uint64_t scale = 1;
    if (end != nullptr) {
      switch (*end) {
        case 'k':
        case 'K':
          scale = std::uint64_t{1} << 10;
          break;
        case 'm':
        case 'M':
          scale = std::uint64_t{1} << 20;
          break;
        case 'g':
        case 'G':
          scale = std::uint64_t{1} << 30;
          break;
        default:
          break;
      }
    }
    if (end != setting) return static_cast<std::uint64_t>(value) * scale;
  }
  const std::uint64_t machine = platform::physicalMemoryBytes();
  return machine != 0 ? machine / 4 : std::uint64_t{1} << 30;
}

}  // namespace orvanto::conversion
