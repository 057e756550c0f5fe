#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "platform/file_names.h"
#include "platform/file_stamp_windows.h"
#include "platform/windows_errors.h"
#include "platform/windows_text.h"

// The file operations on paths for Windows: UTF-8 paths in the wide functions.
namespace orvanto::platform {

namespace {

[[noreturn]] void failRename(const std::string& from, const std::string& to, DWORD error) {
  // MoveFileExW says "access denied" where a folder stands under the new name.
  if (error == ERROR_ACCESS_DENIED && isDirectory(to)) error = kErrorDirectoryNotSupported;
  throw FileError(FileOperation::Rename, from, windowsErrorReason(error), to);
}

// Every rename writes through: it returns once the new name is on the disk.
void rename(const std::string& from, const std::string& to, DWORD flags) {
  if (const int injected = faults::renameError(from, to); injected != 0) {
    throw FileError(FileOperation::Rename, from, injected, to);
  }
  if (!::MoveFileExW(windowsPath(from).c_str(), windowsPath(to).c_str(),
                     flags | MOVEFILE_WRITE_THROUGH)) {
    failRename(from, to, ::GetLastError());
  }
}

// What the system knows of a path without opening it; INVALID_FILE_ATTRIBUTES when nothing
// stands there.
DWORD attributesOf(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(windowsPath(path).c_str());
}

// The identity of the file under a path: its volume and its number on the volume.
struct FileIdentity {
  ULONGLONG volume = 0;
  FILE_ID_128 file{};

  bool operator==(const FileIdentity& other) const {
    return volume == other.volume &&
           std::equal(std::begin(file.Identifier), std::end(file.Identifier),
                      std::begin(other.file.Identifier));
  }
};

// Opened for neither reading nor writing (and for folders too): only the file's facts.
// INVALID_HANDLE_VALUE when nothing stands there.
HANDLE openForFacts(const std::string& path) {
  return ::CreateFileW(windowsPath(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool identify(const std::string& path, FileIdentity& identity) {
  const HANDLE handle = openForFacts(path);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // The 128-bit number where the file system has one (ReFS), else the 64-bit one.
  FILE_ID_INFO idInfo{};
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = false;
  if (::GetFileInformationByHandleEx(handle, FileIdInfo, &idInfo, sizeof idInfo)) {
    identity.volume = idInfo.VolumeSerialNumber;
    identity.file = idInfo.FileId;
    known = true;
  } else if (::GetFileInformationByHandle(handle, &info)) {
    identity.volume = info.dwVolumeSerialNumber;
    const ULONGLONG index = (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.file = FILE_ID_128{};
    std::memcpy(identity.file.Identifier, &index, sizeof index);
    known = true;
  }
  ::CloseHandle(handle);
  return known;
}

// The errors of CreateHardLinkW that mean the file system gives no second names (FAT and
// exFAT say the function is wrong, network shares that it is not supported or not
// allowed), and the same as errno values from the fault hooks.
bool linksUnsupported(DWORD error) {
  return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_PARAMETER || error == ERROR_ACCESS_DENIED ||
         error == ERROR_TOO_MANY_LINKS;
}
bool linksUnsupported(int injected) {
  return injected == EPERM || injected == EOPNOTSUPP || injected == ENOTSUP || injected == ENOSYS ||
         injected == EMLINK || injected == EXDEV;
}

std::string folderOf(const std::string& path) {
  const std::string folder = splitPath(path).folder;
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

void renameNoReplace(const std::string& from, const std::string& to) { rename(from, to, 0); }

void renameReplacing(const std::string& from, const std::string& to) {
  rename(from, to, MOVEFILE_REPLACE_EXISTING);
}

void removeFile(const std::string& path) {
  if (const int injected = faults::removeError(path); injected != 0) {
    throw FileError(FileOperation::Remove, path, injected);
  }
  const DWORD attributes = attributesOf(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw FileError(FileOperation::Remove, path, windowsErrorReason(kErrorDirectoryNotSupported));
  }
  if (!::DeleteFileW(windowsPath(path).c_str())) {
    throw FileError(FileOperation::Remove, path, windowsErrorReason(::GetLastError()));
  }
}

bool linkFile(const std::string& from, const std::string& to) {
  if (const int injected = faults::linkError(from, to); injected != 0) {
    if (linksUnsupported(injected)) return false;
    throw FileError(FileOperation::Link, from, injected, to);
  }
  if (::CreateHardLinkW(windowsPath(to).c_str(), windowsPath(from).c_str(), nullptr)) return true;
  const DWORD error = ::GetLastError();
  if (linksUnsupported(error)) return false;
  throw FileError(FileOperation::Link, from, windowsErrorReason(error), to);
}

void flushFolderOf(const std::string& path) {
  const std::string folder = folderOf(path);
  if (const int injected = faults::flushError(folder); injected != 0) {
    throw FileError(FileOperation::Flush, folder, injected);
  }
}

bool isDirectory(const std::string& path) {
  const DWORD attributes = attributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool pathExists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool sameExistingFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  FileIdentity first;
  FileIdentity second;
  return identify(a, first) && identify(b, second) && first == second;
}

bool sameName(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  FileIdentity first;
  FileIdentity second;
  if (!identify(a, first) || !identify(b, second) || !(first == second)) return false;
  const HANDLE handle = openForFacts(a);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != FALSE;
  ::CloseHandle(handle);
  if (!known || info.nNumberOfLinks <= 1) return true;
  // A file with several names: the same name, in any case, in the same folder.
  const std::wstring nameA = toUtf16(splitPath(a).name);
  const std::wstring nameB = toUtf16(splitPath(b).name);
  return ::CompareStringOrdinal(nameA.c_str(), static_cast<int>(nameA.size()), nameB.c_str(),
                                static_cast<int>(nameB.size()), TRUE) == CSTR_EQUAL &&
         sameExistingFile(folderOf(a), folderOf(b));
}

bool sameEntry(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b || sameExistingFile(a, b)) return true;
  // Windows compares names without regard to case.
  const std::wstring nameA = toUtf16(splitPath(a).name);
  const std::wstring nameB = toUtf16(splitPath(b).name);
  return ::CompareStringOrdinal(nameA.c_str(), static_cast<int>(nameA.size()), nameB.c_str(),
                                static_cast<int>(nameB.size()), TRUE) == CSTR_EQUAL &&
         sameExistingFile(folderOf(a), folderOf(b));
}

std::optional<FileStamp> stampOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const HANDLE handle = openForFacts(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  FileStamp stamp;
  const bool known = stampOf(handle, stamp);
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  return stamp;
}

std::vector<std::string> namesBeside(const std::string& path, std::string_view tag) {
  std::vector<std::string> names;
  const FolderAndName parts = splitPath(path);
  WIN32_FIND_DATAW found{};
  const std::string pattern = path + "~*." + std::string(tag);
  const HANDLE search = ::FindFirstFileExW(windowsPath(pattern).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // The pattern matched the name in any case (and maybe by its short form, or with more
    // after the base): its length and its end decide.
    const std::string name = toUtf8(found.cFileName);
    if (endsAsNameBeside(name, parts.name.size(), tag)) {
      names.push_back(parts.folder + name);
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::string pathInTemporaryFolder(const std::string& name) {
  // The folder (TMP, TEMP or the user's profile) with a backslash at its end; the system
  // never gives more than MAX_PATH characters and the backslash.
  wchar_t folder[MAX_PATH + 2];
  const DWORD length = ::GetTempPathW(MAX_PATH + 2, folder);
  if (length == 0 || length >= MAX_PATH + 2) {
    const DWORD error = length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    throw FileError(FileOperation::Create, name, windowsErrorReason(error));
  }
  return toUtf8(std::wstring_view(folder, length)) + name;
}

}  // namespace orvanto::platform
