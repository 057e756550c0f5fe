/*
 * Implements the file on a POSIX descriptor, where m_fd is -1 whenever nothing is open. The
 * constructor also notes whether reads may have to wait, and read uses that to decide whether to
 * poll for a cancel first. Failures end in fail, which throws with the path, the operation and an
 * errno value; opening, reading, writing and flushing first ask the fault hooks for an error to
 * raise instead.
 */
#include "platform/raw_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cancel_token.h"
#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "platform/file_stamp_posix.h"

// seek casts its position to off_t; with a 4-byte type, offset 4294967296 would turn into 0.
static_assert(sizeof(off_t) == 8, "file positions must be 64-bit");

namespace orvanto::platform {

namespace {

[[noreturn]] void fail(const std::string& path, FileOperation operation, int err) {
  throw FileError(operation, path, err);
}

}  // namespace

RawFile::RawFile(const std::string& path, Mode mode) : m_path(path) {
  const bool reading = mode == Mode::Read;
  const FileOperation operation = reading ? FileOperation::OpenForReading : FileOperation::Create;
  if (int injected = faults::openError(path, reading); injected != 0)
    fail(path, operation, injected);
  const int flags = reading                   ? O_RDONLY
                    : mode == Mode::CreateNew ? (O_WRONLY | O_CREAT | O_EXCL)
                                              : (O_WRONLY | O_CREAT | O_TRUNC);
  // A signal can interrupt open before it finishes, which is no failure of the file, so the call
  // is repeated.
  do {
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (m_fd < 0 && errno == EINTR);
  if (m_fd < 0) fail(path, operation, errno);
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) {
    // Saved first, because closing may overwrite errno. The close is done by hand since a
    // constructor that throws does not get its destructor run.
    const int err = errno;
    closeQuietly();
    fail(path, operation, err);
  }
  // POSIX lets a directory be opened for reading, so it is refused here and not at the first read.
  if (S_ISDIR(info.st_mode)) {
    closeQuietly();
    fail(path, operation, EISDIR);
  }
  m_mayWait = !S_ISREG(info.st_mode);
}

RawFile::RawFile(RawFile&& other) noexcept
    : m_fd(other.m_fd),
      m_mayWait(other.m_mayWait),
      m_path(std::move(other.m_path)),
      m_cancel(other.m_cancel) {
  // The source gives up the descriptor, or its destructor would close it under the new owner.
  other.m_fd = -1;
}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  if (this != &other) {
    closeQuietly();
    m_fd = other.m_fd;
    m_mayWait = other.m_mayWait;
    m_path = std::move(other.m_path);
    m_cancel = other.m_cancel;
    other.m_fd = -1;
  }
  return *this;
}

RawFile::~RawFile() { closeQuietly(); }

std::size_t RawFile::read(char* buffer, std::size_t size) {
  if (int injected = faults::readError(m_path, size); injected != 0)
    fail(m_path, FileOperation::Read, injected);
  if (m_mayWait && m_cancel != nullptr) {
    // Waits for bytes in slices, so that a cancel is seen while none come.
    constexpr int kSliceMilliseconds = 50;
    pollfd ready{m_fd, POLLIN, 0};
    for (;;) {
      // Checked before every wait, the first included, so a cancel already requested throws even
      // when bytes are ready.
      m_cancel->throwIfRequested();
      const int got = ::poll(&ready, 1, kSliceMilliseconds);
      // A closed writing end also makes poll return more than 0; the read below then returns 0 for
      // the end.
      if (got > 0) break;
      if (got < 0 && errno != EINTR) fail(m_path, FileOperation::Read, errno);
    }
  }
  for (;;) {
    const ssize_t got = ::read(m_fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail(m_path, FileOperation::Read, errno);
  }
}

void RawFile::writeAll(const char* data, std::size_t size) {
  // write may take fewer bytes than offered: if 6 of 10 are taken, the next round offers the last
  // 4.
  while (size > 0) {
    if (int injected = faults::writeError(m_path, size); injected != 0) {
      fail(m_path, FileOperation::Write, injected);
    }
    const ssize_t done = ::write(m_fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      fail(m_path, FileOperation::Write, errno);
    }
    // No progress and no error would otherwise repeat this loop forever.
    if (done == 0) fail(m_path, FileOperation::Write, EIO);
    data += done;
    size -= static_cast<std::size_t>(done);
  }
}

void RawFile::seek(std::int64_t position) {
  if (::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0)
    fail(m_path, FileOperation::Seek, errno);
}

void RawFile::flushToDisk() {
  int err = faults::flushError(m_path);
  if (err == 0 && ::fsync(m_fd) != 0) err = errno;
  if (err != 0) fail(m_path, FileOperation::Flush, err);
}

std::uint64_t RawFile::size() const noexcept {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

FileStamp RawFile::stamp() const {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) fail(m_path, FileOperation::Read, errno);
  return stampOf(info);
}

void RawFile::close() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  // Cleared before closing, so that the destructor does not close the same number again after a
  // failure, when it may already belong to another file.
  m_fd = -1;
  // An interrupted close is taken as done and not repeated.
  if (::close(fd) != 0 && errno != EINTR) fail(m_path, FileOperation::Close, errno);
}

void RawFile::closeQuietly() noexcept {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

}  // namespace orvanto::platform
