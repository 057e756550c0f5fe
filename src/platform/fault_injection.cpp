#include "platform/fault_injection.h"

#include <memory>

namespace orvanto::platform::faults {

namespace {
std::unique_ptr<Plan>& current() {
  static std::unique_ptr<Plan> plan;
  return plan;
}
}  // namespace

void install(Plan plan) { current() = std::make_unique<Plan>(std::move(plan)); }
void clear() { current().reset(); }

int openError(const std::string& path, bool reading) {
  const auto& plan = current();
  return plan && plan->onOpen ? plan->onOpen(path, reading) : 0;
}
int readError(const std::string& path, std::size_t size) {
  const auto& plan = current();
  return plan && plan->onRead ? plan->onRead(path, size) : 0;
}
int writeError(const std::string& path, std::size_t size) {
  const auto& plan = current();
  return plan && plan->onWrite ? plan->onWrite(path, size) : 0;
}
int removeError(const std::string& path) {
  const auto& plan = current();
  return plan && plan->onRemove ? plan->onRemove(path) : 0;
}
int renameError(const std::string& from, const std::string& to) {
  const auto& plan = current();
  return plan && plan->onRename ? plan->onRename(from, to) : 0;
}

}  // namespace orvanto::platform::faults
