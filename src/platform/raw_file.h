#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvanto::platform {

class CancelToken;

// What tells one file from another, and a file from itself after a change: its volume, its
// number on the volume, its size and the time of its last change. Two stamps are equal when
// one file stands under both and was not written between them.
struct FileStamp {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds (100 ns units on Windows) since the system's epoch

  bool operator==(const FileStamp&) const = default;
};

// An open file as the operating system sees it: unbuffered reads and writes of bytes,
// 64-bit positions. Every failure throws FileError naming the path. The line reader and
// writer buffer on top of this; nothing else touches file descriptors (handles on Windows).
// Nothing is locked: other programs may read, write, rename and delete the file meanwhile,
// and a file deleted while it is open is still read to its end.
class RawFile {
 public:
  // CreateNew fails when a file of that name exists.
  enum class Mode { Read, CreateTruncate, CreateNew };

  RawFile() = default;
  RawFile(const std::string& path, Mode mode);
  RawFile(RawFile&& other) noexcept;
  RawFile& operator=(RawFile&& other) noexcept;
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  ~RawFile();

#if defined(_WIN32)
  bool isOpen() const noexcept { return m_handle != nullptr; }
#else
  bool isOpen() const noexcept { return m_fd >= 0; }
#endif
  const std::string& path() const noexcept { return m_path; }

  // Reads up to size bytes; returns 0 only at the end of the file.
  std::size_t read(char* buffer, std::size_t size);
  // While `cancel` is set, a read that waits for bytes which have not come yet (from a pipe)
  // looks at it every 50 ms and throws Cancelled once it is requested. A plain file's reads
  // never wait so. (On Windows reads do not look at it.) Null: reads wait as long as it
  // takes.
  void cancelWaitsWith(const CancelToken* cancel) noexcept { m_cancel = cancel; }
  // Writes all bytes or throws.
  void writeAll(const char* data, std::size_t size);
  // Sets the position, counted from the start of the file.
  void seek(std::int64_t position);
  // Returns once the system holds every byte written on the disk (fsync; FlushFileBuffers on
  // Windows), so that they survive a crash of the system or a power cut.
  void flushToDisk();
  // The size of a plain file; 0 for anything else (a pipe) or when the system cannot say.
  std::uint64_t size() const noexcept;
  // The stamp of the open file.
  FileStamp stamp() const;
  // Closes; a failure to close (lost buffered data on some file systems) throws.
  void close();
  // Closes and ignores any failure; for clean-up after an earlier failure.
  void closeQuietly() noexcept;

 private:
#if defined(_WIN32)
  void* m_handle = nullptr;  // the HANDLE; null when closed
#else
  int m_fd = -1;
  bool m_mayWait = false;  // not a plain file: a read may wait for bytes to come
#endif
  std::string m_path;
  const CancelToken* m_cancel = nullptr;
};

}  // namespace orvanto::platform
