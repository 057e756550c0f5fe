#include "platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/fault_injection.h"
#include "platform/file_error.h"

// The file operations on paths for POSIX systems.
namespace orvanto::platform {

namespace {

// Renames without replacing. renameat2 with RENAME_NOREPLACE checks and renames in one
// step; file systems without it get a hard link followed by removing the old name, which
// also fails when the target exists.
int renameWithoutReplacing(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  if (::link(from, to) != 0) return errno;
  if (::unlink(from) != 0) {
    const int err = errno;
    ::unlink(to);
    return err;
  }
  return 0;
}

}  // namespace

void renameNoReplace(const std::string& from, const std::string& to) {
  int err = faults::renameError(from, to);
  if (err == 0) err = renameWithoutReplacing(from.c_str(), to.c_str());
  if (err != 0) throw FileError(FileOperation::Rename, from, err, to);
}

void renameReplacing(const std::string& from, const std::string& to) {
  int err = faults::renameError(from, to);
  if (err == 0 && ::rename(from.c_str(), to.c_str()) != 0) err = errno;
  if (err != 0) throw FileError(FileOperation::Rename, from, err, to);
}

void removeFile(const std::string& path) {
  int err = faults::removeError(path);
  if (err == 0) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      err = EISDIR;
    } else if (::unlink(path.c_str()) != 0) {
      err = errno;
    }
  }
  if (err != 0) throw FileError(FileOperation::Remove, path, err);
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool pathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool sameExistingFile(const std::string& a, const std::string& b) {
  struct stat infoA {};
  struct stat infoB {};
  if (a.empty() || b.empty()) return false;
  if (::stat(a.c_str(), &infoA) != 0 || ::stat(b.c_str(), &infoB) != 0) return false;
  return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

std::string pathInTemporaryFolder(const std::string& name) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) throw FileError(FileOperation::Create, name, error.value());
  // Paths are bytes here: the folder's name passes unchanged.
  return (folder / name).string();
}

}  // namespace orvanto::platform
