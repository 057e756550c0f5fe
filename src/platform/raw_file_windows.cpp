/*
 * Implements the file on a Windows handle, with null standing for closed. Failures leave as
 * FileError carrying a SystemReason, built either from the thread's last error or, for errors from
 * the fault hooks, from an injected number. Transfers are cut to kLargestTransfer: read returns
 * the shorter count to its caller, while writeAll loops until everything is written.
 */
#include "platform/raw_file.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "platform/file_stamp_windows.h"
#include "platform/file_system.h"
#include "platform/windows_errors.h"
#include "platform/windows_text.h"

namespace orvanto::platform {

namespace {

[[noreturn]] void fail(const std::string& path, FileOperation operation, SystemReason reason) {
  throw FileError(operation, path, std::move(reason));
}

[[noreturn]] void failWithLastError(const std::string& path, FileOperation operation) {
  // The last error belongs to the thread and later system calls may replace it, so call this
  // directly after the one that failed.
  fail(path, operation, windowsErrorReason(::GetLastError()));
}

// ReadFile and WriteFile take at most 4 GiB less one byte at a time.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

}  // namespace

RawFile::RawFile(const std::string& path, Mode mode) : m_path(path) {
  const bool reading = mode == Mode::Read;
  const FileOperation operation = reading ? FileOperation::OpenForReading : FileOperation::Create;
  if (int injected = faults::openError(path, reading); injected != 0)
    fail(path, operation, systemReason(injected));
  const DWORD access = reading ? GENERIC_READ : GENERIC_WRITE;
  // CREATE_NEW fails on an existing name, CREATE_ALWAYS empties the file found there, and
  // OPEN_EXISTING never creates one.
  const DWORD disposition = reading                   ? OPEN_EXISTING
                            : mode == Mode::CreateNew ? CREATE_NEW
                                                      : CREATE_ALWAYS;
  // Shared for reading, writing and deleting, as files are on POSIX: an input that another
  // program deletes during the run is still read to its end.
  const HANDLE handle = ::CreateFileW(windowsPath(path).c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null. It must not reach m_handle,
  // where isOpen would take it for an open file.
  if (handle == INVALID_HANDLE_VALUE) {
    // Kept before isDirectory runs, since that check may change the last error.
    const DWORD error = ::GetLastError();
    // A folder cannot be opened as a file; Windows says only "access denied".
    if (error == ERROR_ACCESS_DENIED && isDirectory(path)) {
      fail(path, operation, windowsErrorReason(kErrorDirectoryNotSupported));
    }
    fail(path, operation, windowsErrorReason(error));
  }
  m_handle = handle;
}

RawFile::RawFile(RawFile&& other) noexcept
    : m_handle(other.m_handle), m_path(std::move(other.m_path)), m_cancel(other.m_cancel) {
  // Leaves the source closed, so that only one object closes the handle.
  other.m_handle = nullptr;
}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  if (this != &other) {
    // The handle held so far is closed first, or it would leak when overwritten; a failure of that
    // close is ignored.
    closeQuietly();
    m_handle = other.m_handle;
    m_path = std::move(other.m_path);
    m_cancel = other.m_cancel;
    other.m_handle = nullptr;
  }
  return *this;
}

RawFile::~RawFile() { closeQuietly(); }

std::size_t RawFile::read(char* buffer, std::size_t size) {
  if (int injected = faults::readError(m_path, size); injected != 0)
    fail(m_path, FileOperation::Read, systemReason(injected));
  DWORD got = 0;
  // The cap is applied before the cast: a size of exactly 4 GiB would become 0 as a DWORD, and the
  // 0 bytes read would look like the end of the file. A request for 3 GiB returns at most 1 GiB.
  if (!::ReadFile(m_handle, buffer, static_cast<DWORD>(std::min(size, kLargestTransfer)), &got,
                  nullptr)) {
    const DWORD error = ::GetLastError();
    // The writer of a pipe has closed its end: the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    fail(m_path, FileOperation::Read, windowsErrorReason(error));
  }
  return got;
}

void RawFile::writeAll(const char* data, std::size_t size) {
  while (size > 0) {
    if (int injected = faults::writeError(m_path, size); injected != 0) {
      fail(m_path, FileOperation::Write, systemReason(injected));
    }
    DWORD done = 0;
    // With full transfers, 2.5 GiB goes out as 1, 1 and 0.5 GiB. The fault hook is asked before
    // each part, with the bytes still to go.
    if (!::WriteFile(m_handle, data, static_cast<DWORD>(std::min(size, kLargestTransfer)), &done,
                     nullptr)) {
      failWithLastError(m_path, FileOperation::Write);
    }
    // A success that wrote nothing would keep the loop running without end, so it counts as a
    // write fault.
    if (done == 0) fail(m_path, FileOperation::Write, windowsErrorReason(ERROR_WRITE_FAULT));
    data += done;
    size -= done;
  }
}

void RawFile::seek(std::int64_t position) {
  LARGE_INTEGER distance;
  distance.QuadPart = position;
  if (!::SetFilePointerEx(m_handle, distance, nullptr, FILE_BEGIN)) {
    failWithLastError(m_path, FileOperation::Seek);
  }
}

void RawFile::flushToDisk() {
  if (int injected = faults::flushError(m_path); injected != 0) {
    fail(m_path, FileOperation::Flush, systemReason(injected));
  }
  if (!::FlushFileBuffers(m_handle)) failWithLastError(m_path, FileOperation::Flush);
}

std::uint64_t RawFile::size() const noexcept {
  LARGE_INTEGER size{};
  // The type is asked first, so a pipe gives 0 without a size query.
  if (::GetFileType(m_handle) != FILE_TYPE_DISK || !::GetFileSizeEx(m_handle, &size)) return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

FileStamp RawFile::stamp() const {
  FileStamp stamp;
  // stampOf reports failure by its result, and the reason is then taken from the last error.
  if (!stampOf(m_handle, stamp)) failWithLastError(m_path, FileOperation::Read);
  return stamp;
}

void RawFile::close() {
  if (m_handle == nullptr) return;
  const HANDLE handle = m_handle;
  // Forgotten before CloseHandle, so that the destructor does not close it a second time when the
  // failure below throws.
  m_handle = nullptr;
  if (!::CloseHandle(handle)) failWithLastError(m_path, FileOperation::Close);
}

void RawFile::closeQuietly() noexcept {
  if (m_handle != nullptr) {
    ::CloseHandle(m_handle);
    m_handle = nullptr;
  }
}

}  // namespace orvanto::platform
