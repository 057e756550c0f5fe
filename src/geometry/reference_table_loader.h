#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "geometry/boundary_line_store.h"
#include "geometry/original_table_reader.h"
#include "geometry/reference_tables.h"
#include "platform/cancel_token.h"
#include "platform/line_reader.h"

namespace orvanto::geometry {

// Whether the original is read ahead on a second thread: when the platform allows it
// (Automatic), never (One), or always (Two, for tests).
enum class Threads { Automatic, One, Two };

// Loads the area-geometry tables of the original as reference lines (BoundaryLineStore), one
// table at a time, in the order the mutation asks for them (OriginalTableReader says which
// table a request finds).
//
// With a second thread, that thread alone reads the original: it answers each request and,
// between requests, reads the next tables ahead within the memory rule. The caller asks
// and waits for the answer. With one thread the same steps run on the caller's thread when
// a table is asked for, without reading ahead. Either way the same tables are found,
// loaded with the same lines, and a failure to read reaches the caller when a table that
// needs the failed part is asked for.
class ReferenceTableLoader final : public ReferenceTables {
 public:
  // Loads from `original`, which it reads forward from where it stands for as long as it
  // lives; with a second thread, it starts reading ahead at once. When `cancel` is set,
  // load() stops with platform::Cancelled within one step of the reading. With `checks`,
  // the boundary lines of the tables loaded are checked (OriginalTableReader).
  ReferenceTableLoader(platform::LineReader& original, TableLineTest mayBeAskedFor,
                       BoundaryLineStore::LineNumbers numbers, Threads threads,
                       const platform::CancelToken* cancel = nullptr,
                       std::optional<OriginalChecks> checks = std::nullopt);
  ~ReferenceTableLoader();
  ReferenceTableLoader(const ReferenceTableLoader&) = delete;
  ReferenceTableLoader& operator=(const ReferenceTableLoader&) = delete;

  // The reference lines of the table with this table line. The store handed out before is
  // given back; this one is valid until the next call. Throws what reading the original
  // throws (FileError), InputError for a table too large to index, and Cancelled.
  Table load(std::string_view tableLine) override;

 private:
  using Answer = OriginalTableReader::Answer;

  bool threaded() const noexcept { return m_worker.joinable(); }
  bool cancelled() const noexcept { return m_cancel != nullptr && m_cancel->requested(); }
  Answer answerHere(std::string_view tableLine);
  Answer answerOnWorker(std::string_view tableLine);
  void run();

  OriginalTableReader m_reader;  // the worker's alone while it runs
  const platform::CancelToken* m_cancel;

  // What passes between the caller and the worker, reached only under m_mutex:
  //   request: set by the caller in load() (which gives its table back with it), taken by
  //            the worker, which then answers it;
  //   answer:  set by the worker when the request is answered, taken by the caller;
  //   stop:    set by the destructor; the worker ends before its next step.
  // The caller waits only for the answer to its request, and the worker, with a request
  // taken, always has a step to do until it answers: neither waits for the other for ever.
  struct Shared {
    std::optional<std::string> request;
    std::optional<Answer> answer;
    bool stop = false;
  };
  std::mutex m_mutex;
  std::condition_variable m_workerWakes;  // a request, or stop
  std::condition_variable m_callerWakes;  // an answer
  Shared m_shared;
  std::thread m_worker;
};

}  // namespace orvanto::geometry
