#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Test hooks of the file layer. Without an installed plan nothing is injected and every
// query returns 0. A test installs a plan whose callbacks return an error number (errno
// value) to make the named operation fail as the system would, or 0 to let it run.
namespace orvanto::platform::faults {

struct Plan {
  std::function<int(const std::string& path, bool reading)> onOpen;
  std::function<int(const std::string& path, std::size_t size)> onRead;
  std::function<int(const std::string& path, std::size_t size)> onWrite;
  std::function<int(const std::string& path)> onRemove;
  std::function<int(const std::string& from, const std::string& to)> onRename;
  // A second name `to` for the file `from` (a hard link).
  std::function<int(const std::string& from, const std::string& to)> onLink;
  // Waiting for a file's bytes, or a folder's names, to reach the disk.
  std::function<int(const std::string& path)> onFlush;
};

void install(Plan plan);
void clear();

// Installs a plan for the lifetime of a scope.
class ScopedPlan {
 public:
  explicit ScopedPlan(Plan plan) { install(std::move(plan)); }
  ~ScopedPlan() { clear(); }
  ScopedPlan(const ScopedPlan&) = delete;
  ScopedPlan& operator=(const ScopedPlan&) = delete;
};

int openError(const std::string& path, bool reading);
int readError(const std::string& path, std::size_t size);
int writeError(const std::string& path, std::size_t size);
int removeError(const std::string& path);
int renameError(const std::string& from, const std::string& to);
int linkError(const std::string& from, const std::string& to);
int flushError(const std::string& path);

}  // namespace orvanto::platform::faults
