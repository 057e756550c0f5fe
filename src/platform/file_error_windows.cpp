/*
 * Gives Windows error codes the same SystemReason form that errno values get. One function picks
 * the kind by a fixed table, the other asks the system for its message and converts it to UTF-8.
 * Both work from the code passed in, not from the thread's last error, so calls made here cannot
 * change the result.
 */
#include "platform/file_error.h"

#include <windows.h>

#include <string>

#include "platform/windows_errors.h"
#include "platform/windows_text.h"

namespace orvanto::platform {

namespace {

SystemProblem problemOf(unsigned long errorCode) {
  switch (errorCode) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return SystemProblem::NotFound;
    case ERROR_ACCESS_DENIED:
    // Another process holding the file open or locked is reported as denied access.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SystemProblem::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded:
      return SystemProblem::DiskFull;
    case ERROR_FILE_TOO_LARGE:
      return SystemProblem::FileTooLarge;
    case kErrorDirectoryNotSupported:
      return SystemProblem::IsAFolder;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return SystemProblem::AlreadyExists;
    case ERROR_WRITE_PROTECT:
      return SystemProblem::ReadOnlyFileSystem;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return SystemProblem::InputOutput;
    case ERROR_TOO_MANY_OPEN_FILES:
      return SystemProblem::TooManyOpenFiles;
    default:
      return SystemProblem::Other;
  }
}

// The system's message for the code in the user's language, without its line end.
std::string systemMessage(unsigned long errorCode) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the pointer
  // argument, hence the cast. IGNORE_INSERTS leaves placeholders such as %1 as they are, since no
  // arguments are supplied.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // On failure the length is 0 and the message stays empty. The text is copied before LocalFree
  // releases the buffer.
  std::wstring message(buffer != nullptr ? buffer : L"", length);
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'\t')) {
    message.pop_back();
  }
  // A code without a message still gets a text: 12345 would give "Windows error 12345".
  if (message.empty()) return "Windows error " + std::to_string(errorCode);
  return toUtf8(message);
}

}  // namespace

SystemReason windowsErrorReason(unsigned long errorCode) {
  return {problemOf(errorCode), systemMessage(errorCode)};
}

}  // namespace orvanto::platform
