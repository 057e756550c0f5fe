#include "platform/file_system.h"

#include <cstdio>
#include <random>

#include "platform/file_error.h"

// The parts of the file operations that are the same on every system; the system's own
// calls are in file_system_posix.cpp and file_system_windows.cpp.
namespace orvanto::platform {

namespace {

std::string nameBeside(const std::string& path, std::string_view tag) {
  static thread_local std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "~%08x.", static_cast<unsigned>(random()));
  return path + suffix + std::string(tag);
}

// Names tried before a taken name is reported as the failure.
constexpr int kNameAttempts = 16;

}  // namespace

std::string claimNameBeside(const std::string& path, std::string_view tag,
                            const std::function<void(const std::string& name)>& use) {
  for (int attempt = 1;; ++attempt) {
    const std::string name = nameBeside(path, tag);
    try {
      use(name);
      return name;
    } catch (const FileError&) {
      // Only a name that another file took meanwhile is worth another try.
      if (attempt == kNameAttempts || !pathExists(name)) throw;
    }
  }
}

std::string renameAside(const std::string& path, std::string_view tag) {
  return claimNameBeside(path, tag,
                         [&path](const std::string& name) { renameNoReplace(path, name); });
}

}  // namespace orvanto::platform
