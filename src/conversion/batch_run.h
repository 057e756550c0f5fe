#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_observer.h"
#include "conversion/run_progress.h"
#include "conversion/start_command.h"
#include "platform/cancel_token.h"

// Several mutation files converted against one original in one run: each a run of its own
// (its backup, all or nothing, its summary, report and map), the original's tables read
// and indexed once for all of them, the mutations converted side by side.
namespace orvanto::conversion {

struct BatchRequest {
  // A transfer file; never a string table tool's input (".rc", ".rc.csv"), which the
  // caller runs once instead: every mutation would start the tool.
  std::string original;
  std::vector<std::string> mutations;
  bool testMode = false;
  bool dryRun = false;
  // Per mutation, its report and map file; empty (or shorter): none.
  std::vector<std::string> reportPaths;
  std::vector<std::string> mapPaths;
  // Per mutation, told what its conversion does as well, on the thread that converts it
  // (the dialog gathers each mutation's map so); empty (or shorter, or null): nobody else.
  // Each must outlive the batch; its mutation's `ended` call comes after its last call.
  std::vector<ConversionObserver*> observers;
  // How many mutations are converted at once; 0: one per processor. With one, the whole
  // run stays on the calling thread.
  unsigned jobs = 0;
  // What the original's tables shared by the mutations may hold; tables beyond it are
  // read again by each mutation that needs them.
  std::uint64_t memoryBudget = 0;
  // Set from another thread, it cancels the mutations under way (each left as it was) and
  // starts no more.
  const platform::CancelToken* cancel = nullptr;
};

// Why a batch would not start; no file was touched. `first` and `second` are the paths
// concerned (mutations as given), `name` the name both would take.
struct BatchRefusal {
  enum class Reason {
    NamedTwice,     // the same mutation file named twice
    IsTheOriginal,  // a mutation file that is the original
    IsABackup,      // a mutation file that is the backup of another (second)
    SameBackup,     // two mutations whose backups would take one name
    SameReport,     // two mutations whose reports would take one name
    SameMap,        // two mutations whose maps would take one name
  };
  Reason reason;
  std::string first;
  std::string second;
  std::string name;
};

// The refusal of the first conflict among the request's files, compared by identity (the
// same file under other spellings or links), not by spelling; none when there is none.
std::optional<BatchRefusal> findBatchConflict(const BatchRequest& request);

// The refusal in the user's language (text::describeBatchConflict).
std::string describeBatchRefusal(const BatchRefusal& refusal);

// The progress of a batch: bytes read of every mutation and of the original, and the
// mutations ended. Any thread may look at it at any time.
class BatchProgress {
 public:
  explicit BatchProgress(std::size_t mutations);
  RunProgress& ofMutation(std::size_t index) { return *m_runs[index]; }
  // The original's tables read once: counted with the rest.
  std::atomic<std::uint64_t>& originalBytesRead() noexcept { return m_originalRead; }
  void setOriginalSize(std::uint64_t bytes) noexcept { m_originalSize.store(bytes); }
  // Mutation `index` has ended: all of it counts as read.
  void mutationEnded(std::size_t index) noexcept;

  std::size_t mutations() const noexcept { return m_runs.size(); }
  std::size_t ended() const noexcept { return m_ended.load(); }
  // The share of all bytes read, in per mille; the sizes of mutations not yet begun count
  // once they begin.
  int perMille() const noexcept;

 private:
  std::vector<std::unique_ptr<RunProgress>> m_runs;
  std::unique_ptr<std::atomic<bool>[]> m_runEnded;
  std::atomic<std::uint64_t> m_originalRead{0};
  std::atomic<std::uint64_t> m_originalSize{0};
  std::atomic<std::size_t> m_ended{0};
};

// What became of one mutation of a batch.
struct MutationOutcome {
  bool started = false;  // false: skipped after a cancel
  RunResult result;
  std::vector<std::string> status;  // its status texts, in order
};

// Runs the batch: reads the original's tables once (when there are several mutations),
// then converts the mutations, `jobs` at a time, each against them as a run of its own,
// and calls `ended` on the calling thread for each mutation in the order given, as soon as
// it and every one before it have ended. The outputs are those of separate runs, byte for
// byte, in any order and on any number of threads. The request must have passed
// findBatchConflict(). `progress`, when given, must have one entry per mutation.
void runBatch(const BatchRequest& request,
              const std::function<void(std::size_t index, const MutationOutcome&)>& ended,
              BatchProgress* progress = nullptr);

// The memory the original's shared tables may take: ORVANTO_MEMORY (bytes, or with the
// suffix K, M or G), else a quarter of the machine's memory (1 GiB when it cannot be told).
std::uint64_t sharedTablesBudget();

}  // namespace orvanto::conversion
