/*
 * Turns a request for a table into steps of one reader, run either on the caller's thread or on a
 * worker. load() picks the path: answerHere() steps the reader until an answer comes, while
 * answerOnWorker() posts the request under the mutex and sleeps until run() has stored one.
 * Failures travel inside the answer as exception pointers and are thrown again in load().
 */
#include "geometry/reference_table_loader.h"

#include <exception>
#include <system_error>
#include <utility>

#include "platform/worker_thread.h"

namespace orvanto::geometry {

namespace {

bool wantsSecondThread(Threads threads) {
  return threads == Threads::Two ||
         (threads == Threads::Automatic && platform::secondThreadAllowed());
}

OriginalTableReader::Answer cancelledAnswer() {
  return {nullptr, false, std::make_exception_ptr(platform::Cancelled())};
}

}  // namespace

ReferenceTableLoader::ReferenceTableLoader(platform::LineReader& original,
                                           TableLineTest mayBeAskedFor,
                                           BoundaryLineStore::LineNumbers numbers, Threads threads,
                                           const platform::CancelToken* cancel,
                                           std::optional<OriginalChecks> checks)
    : m_reader(original, mayBeAskedFor, numbers, wantsSecondThread(threads), checks),
      m_cancel(cancel) {
  if (!wantsSecondThread(threads)) return;
  try {
    // Started in the body, when all members exist. run() may begin before m_worker is assigned, so
    // it must not call threaded().
    m_worker = platform::startWorkerThread([this] { run(); });
  } catch (const std::system_error&) {
    m_reader.stopWork();  // no thread to be had: the same steps on the caller's thread
  }
}

ReferenceTableLoader::~ReferenceTableLoader() {
  if (!threaded()) return;
  {
    // Without the lock, stop could be set between the worker's test and its sleep; the wake-up
    // would be lost and join() would hang.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_shared.stop = true;
  }
  m_workerWakes.notify_one();
  m_worker.join();
}

ReferenceTableLoader::Table ReferenceTableLoader::load(std::string_view tableLine) {
  const Answer answer = threaded() ? answerOnWorker(tableLine) : answerHere(tableLine);
  if (answer.failure) std::rethrow_exception(answer.failure);
  return {answer.referenceLines, answer.inOriginal, answer.checks};
}

OriginalTableReader::Answer ReferenceTableLoader::answerHere(std::string_view tableLine) {
  m_reader.giveBack();
  std::optional<Answer> answer = m_reader.ask(tableLine);
  while (!answer) {
    // Looked at only between steps: a request that ask() answers at once gets its table even after
    // a cancel.
    if (cancelled()) {
      m_reader.stopWork();
      return cancelledAnswer();
    }
    answer = m_reader.work();
  }
  return *std::move(answer);
}

OriginalTableReader::Answer ReferenceTableLoader::answerOnWorker(std::string_view tableLine) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_shared.request.emplace(tableLine);
  m_workerWakes.notify_one();
  m_callerWakes.wait(lock, [this] { return m_shared.answer.has_value(); });
  Answer answer = *std::move(m_shared.answer);
  // A moved-from optional still holds a value; without the reset the next call would take this
  // answer as its own.
  m_shared.answer.reset();
  return answer;
}

// The worker: answers requests, and reads ahead in between, one step at a time. A cancel
// is seen between steps; from then on every request is answered with Cancelled.
void ReferenceTableLoader::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_workerWakes.wait(lock, [this] {
      return m_shared.stop || m_shared.request.has_value() || m_reader.hasWork();
    });
    if (m_shared.stop) return;
    // The exchange empties the slot, so a request is taken once.
    std::optional<std::string> request = std::exchange(m_shared.request, std::nullopt);
    // Steps run unlocked, so the caller can post a request during a read-ahead.
    lock.unlock();

    std::optional<Answer> answer;
    if (cancelled()) {
      // stopWork() stands first so that a taken request cannot short-circuit it away.
      if (m_reader.stopWork() || request) answer = cancelledAnswer();
    } else if (request) {
      m_reader.giveBack();
      answer = m_reader.ask(*request);
    } else {
      answer = m_reader.work();
    }

    lock.lock();
    // No answer yet means another round; the caller sleeps on.
    if (answer) {
      m_shared.answer = std::move(answer);
      m_callerWakes.notify_one();
    }
  }
}

}  // namespace orvanto::geometry
