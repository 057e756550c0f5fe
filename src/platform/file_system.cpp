#include "platform/file_system.h"

#include <cstdio>
#include <memory>
#include <random>

#include "platform/file_error.h"
#include "platform/file_names.h"
#include "platform/raw_file.h"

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

// The length of "~xxxxxxxx." in a name beside a path.
constexpr std::size_t kBesideMark = 10;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

FolderAndName splitPath(const std::string& path) {
#if defined(_WIN32)
  const std::size_t end = path.find_last_of("\\/:");
#else
  const std::size_t end = path.rfind('/');
#endif
  if (end == std::string::npos) return {std::string(), path};
  return {path.substr(0, end + 1), path.substr(end + 1)};
}

std::string folderPart(const std::string& path) { return splitPath(path).folder; }

std::string fileNameOf(const std::string& path) { return splitPath(path).name; }

std::string pathInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
#if defined(_WIN32)
  const bool ended = folder.back() == '\\' || folder.back() == '/' || folder.back() == ':';
  return ended ? folder + name : folder + "\\" + name;
#else
  return folder.back() == '/' ? folder + name : folder + "/" + name;
#endif
}

bool endsAsNameBeside(std::string_view name, std::size_t baseLength, std::string_view tag) {
  if (name.size() != baseLength + kBesideMark + tag.size()) return false;
  const std::string_view mark = name.substr(baseLength, kBesideMark);
  if (mark.front() != '~' || mark.back() != '.') return false;
  for (const char c : mark.substr(1, 8)) {
    if (!isHexDigit(c)) return false;
  }
  return name.substr(baseLength + kBesideMark) == tag;
}

void copyToNewFile(const std::string& from, const std::string& to) {
  RawFile source(from, RawFile::Mode::Read);
  RawFile copy(to, RawFile::Mode::CreateNew);
  try {
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    const std::unique_ptr<char[]> buffer(new char[kChunk]);
    while (const std::size_t got = source.read(buffer.get(), kChunk)) {
      copy.writeAll(buffer.get(), got);
    }
    copy.flushToDisk();
    copy.close();
  } catch (...) {
    copy.closeQuietly();
    try {
      removeFile(to);
    } catch (...) {
      // The half copy stays under its own name; the caller reports the first failure.
    }
    throw;
  }
}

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
