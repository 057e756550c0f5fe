#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "platform/file_names.h"
#include "platform/file_stamp_posix.h"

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

// The errors of link() that mean the file system gives no second names: FAT, exFAT and some
// network shares say EPERM (as do systems that protect hard links to other users' files),
// others say they do not support it; a file with the most names a file system allows
// takes no more either.
bool linksUnsupported(int err) {
  return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS || err == EMLINK ||
         err == EXDEV;
}

std::string folderOf(const std::string& path) {
  const std::string folder = splitPath(path).folder;
  return folder.empty() ? std::string(".") : folder;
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

bool linkFile(const std::string& from, const std::string& to) {
  int err = faults::linkError(from, to);
  if (err == 0 && ::link(from.c_str(), to.c_str()) != 0) err = errno;
  if (err == 0) return true;
  if (linksUnsupported(err)) return false;
  throw FileError(FileOperation::Link, from, err, to);
}

void flushFolderOf(const std::string& path) {
  const std::string folder = folderOf(path);
  int err = faults::flushError(folder);
  if (err == 0) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened for reading cannot be flushed either: nothing to do.
    if (fd < 0) return;
    if (::fsync(fd) != 0) err = errno;
    ::close(fd);
    // File systems that have nothing to flush for a folder (or cannot) say so this way.
    if (err == EINVAL || err == EROFS || err == ENOTSUP || err == EOPNOTSUPP || err == EBADF) {
      err = 0;
    }
  }
  if (err != 0) throw FileError(FileOperation::Flush, folder, err);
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

bool sameName(const std::string& a, const std::string& b) {
  struct stat infoA {};
  struct stat infoB {};
  if (a.empty() || b.empty()) return false;
  if (::stat(a.c_str(), &infoA) != 0 || ::stat(b.c_str(), &infoB) != 0) return false;
  if (infoA.st_dev != infoB.st_dev || infoA.st_ino != infoB.st_ino) return false;
  if (infoA.st_nlink <= 1) return true;
  // A file with several names: the same name in the same folder.
  return splitPath(a).name == splitPath(b).name && sameExistingFile(folderOf(a), folderOf(b));
}

bool sameEntry(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b || sameExistingFile(a, b)) return true;
  return splitPath(a).name == splitPath(b).name && sameExistingFile(folderOf(a), folderOf(b));
}

std::optional<FileStamp> stampOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return stampOf(info);
}

std::vector<std::string> namesBeside(const std::string& path, std::string_view tag) {
  std::vector<std::string> names;
  const FolderAndName parts = splitPath(path);
  DIR* folder = ::opendir(parts.folder.empty() ? "." : parts.folder.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.compare(0, parts.name.size(), parts.name) == 0 &&
        endsAsNameBeside(name, parts.name.size(), tag)) {
      names.push_back(parts.folder + std::string(name));
    }
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

std::string pathInTemporaryFolder(const std::string& name) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) throw FileError(FileOperation::Create, name, error.value());
  // Paths are bytes here: the folder's name passes unchanged.
  return (folder / name).string();
}

}  // namespace orvanto::platform
