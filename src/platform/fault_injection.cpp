#include "platform/fault_injection.h"

#include <memory>
#include <mutex>

namespace orvanto::platform::faults {

namespace {
std::unique_ptr<Plan>& current() {
  static std::unique_ptr<Plan> plan;
  return plan;
}

// A run may read on one thread while it writes on another: the plan's callbacks are asked
// one at a time, so that a plan may count the operations without guarding its counters.
std::mutex& callbackOrder() {
  static std::mutex mutex;
  return mutex;
}

template <typename Callback, typename... Arguments>
int ask(const Callback& callback, const Arguments&... arguments) {
  if (!callback) return 0;
  const std::lock_guard<std::mutex> lock(callbackOrder());
  return callback(arguments...);
}
}  // namespace

void install(Plan plan) { current() = std::make_unique<Plan>(std::move(plan)); }
void clear() { current().reset(); }

int openError(const std::string& path, bool reading) {
  const auto& plan = current();
  return plan ? ask(plan->onOpen, path, reading) : 0;
}
int readError(const std::string& path, std::size_t size) {
  const auto& plan = current();
  return plan ? ask(plan->onRead, path, size) : 0;
}
int writeError(const std::string& path, std::size_t size) {
  const auto& plan = current();
  return plan ? ask(plan->onWrite, path, size) : 0;
}
int removeError(const std::string& path) {
  const auto& plan = current();
  return plan ? ask(plan->onRemove, path) : 0;
}
int renameError(const std::string& from, const std::string& to) {
  const auto& plan = current();
  return plan ? ask(plan->onRename, from, to) : 0;
}

int linkError(const std::string& from, const std::string& to) {
  const auto& plan = current();
  return plan ? ask(plan->onLink, from, to) : 0;
}
int flushError(const std::string& path) {
  const auto& plan = current();
  return plan ? ask(plan->onFlush, path) : 0;
}

}  // namespace orvanto::platform::faults
