#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvanto::platform {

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
  // Writes all bytes or throws.
  void writeAll(const char* data, std::size_t size);
  // Sets the position, counted from the start of the file.
  void seek(std::int64_t position);
  // Closes; a failure to close (lost buffered data on some file systems) throws.
  void close();
  // Closes and ignores any failure; for clean-up after an earlier failure.
  void closeQuietly() noexcept;

 private:
#if defined(_WIN32)
  void* m_handle = nullptr;  // the HANDLE; null when closed
#else
  int m_fd = -1;
#endif
  std::string m_path;
};

}  // namespace orvanto::platform
