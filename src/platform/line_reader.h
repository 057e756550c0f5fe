#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cancel_token.h"
#include "platform/raw_file.h"

namespace orvanto::platform {

// Reads a file line by line through a large buffer.
//
// A line ends at LF; the LF and one CR directly before it are removed. A last line without
// LF is still a line. Every other byte passes unchanged: nothing is decoded or converted.
// Positions are 64-bit byte offsets; a seek inside the buffered range costs no system call,
// so re-reading the lines just read is cheap. The reader also counts the lines it has read,
// so that a line can be named by its number.
//
// Lines are handed out as views into the buffer, without copying. When a line runs past
// the end of the buffer, the unread rest is moved to the front and the buffer is filled up
// behind it; a line longer than the whole buffer makes the buffer grow.
//
// A reader can also take its bytes from memory (fromBytes): the buffer, the line rules and
// the positions are the same as for a file of these bytes; only the refills copy from
// memory instead of reading the file. The fuzz targets run the conversion this way.
class LineReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = std::size_t{1} << 20;

  // Opens the file for reading without locking it; throws FileError.
  explicit LineReader(const std::string& path, std::size_t bufferSize = kDefaultBufferSize);

  // Reads `bytes` as if they were a file's contents. The bytes are not copied: they must
  // outlive the reader. path() is empty.
  static LineReader fromBytes(std::string_view bytes, std::size_t bufferSize = kDefaultBufferSize);

  // Reads the next line into `line` (its storage is reused). Returns false at the end of
  // the file, with `line` empty. A read error throws FileError.
  bool readLine(std::string& line) {
    std::string_view view;
    const bool got = readLine(view);
    line.assign(view);
    return got;
  }
  // The same, with `line` viewing the reader's buffer: valid until the next read or seek.
  bool readLine(std::string_view& line);

  // The byte offset of the next line to be read.
  std::int64_t tell() const noexcept { return m_bufferStart + static_cast<std::int64_t>(m_next); }
  // Sets the position back (or forward) to an offset that tell() reported. The count of
  // lines read stays as it is: give the count that belongs to the position as well, as
  // linesRead() reported it together with tell(), to keep it right.
  void seek(std::int64_t position);
  void seek(std::int64_t position, std::int64_t linesRead) {
    seek(position);
    m_linesRead = linesRead;
  }

  // How many lines have been read: the 1-based number of the line read last.
  std::int64_t linesRead() const noexcept { return m_linesRead; }

  // Up to `bytes` bytes from where the reader stands, without consuming them: they are read
  // as lines afterwards. Fewer at the end of the file, and at most the buffer's size. Valid
  // until the next read or seek. A read error throws FileError.
  std::string_view peek(std::size_t bytes);

  // How the lines read so far ended: the number of the first line that ended in LF or CR LF,
  // whether that was CR LF, and the number of the first line that ended the other way (0
  // while there is none). A last line without a line end counts neither way.
  struct LineEnds {
    std::int64_t firstLine = 0;
    bool firstCrLf = false;
    std::int64_t firstOther = 0;
  };
  const LineEnds& lineEnds() const noexcept { return m_lineEnds; }
  // Adds to `counter` every byte that the reader reads from its file (or memory) for the
  // first time, as it reads it: bytes read again after a seek back are not counted twice.
  // Another thread may read the counter meanwhile (progress); null stops the counting.
  void countBytesInto(std::atomic<std::uint64_t>* counter) noexcept { m_counter = counter; }

  // A read that waits for bytes from a pipe looks at `cancel` (RawFile::cancelWaitsWith).
  void cancelWaitsWith(const CancelToken* cancel) noexcept { m_file.cancelWaitsWith(cancel); }

  // The size of the file (see RawFile::size), or of the bytes of a reader made by fromBytes.
  std::uint64_t size() const noexcept { return m_inMemory ? m_memory.size() : m_file.size(); }
  // The stamp of the open file; not for a reader made by fromBytes.
  FileStamp stamp() const { return m_file.stamp(); }

  void close() { m_file.close(); }
  void closeQuietly() noexcept { m_file.closeQuietly(); }
  const std::string& path() const noexcept { return m_file.path(); }

 private:
  struct InMemory {};
  LineReader(InMemory, std::string_view bytes, std::size_t bufferSize);

  bool refill();
  void noteLineEnd(bool crLf) noexcept {
    if (m_lineEnds.firstLine == 0) {
      m_lineEnds.firstLine = m_linesRead;
      m_lineEnds.firstCrLf = crLf;
    } else if (crLf != m_lineEnds.firstCrLf && m_lineEnds.firstOther == 0) {
      m_lineEnds.firstOther = m_linesRead;
    }
  }
  std::size_t copyFromMemory(char* into, std::size_t size) noexcept;

  RawFile m_file;
  std::unique_ptr<char[]> m_buffer;  // not zero-filled: only the bytes read are touched
  std::size_t m_capacity = 0;
  std::int64_t m_bufferStart = 0;  // file offset of m_buffer[0]
  std::size_t m_next = 0;          // next unread byte in m_buffer
  std::size_t m_size = 0;          // bytes held in m_buffer
  std::int64_t m_linesRead = 0;
  LineEnds m_lineEnds;
  std::int64_t m_furthest = 0;                      // the end of the bytes read so far
  std::atomic<std::uint64_t>* m_counter = nullptr;  // see countBytesInto()
  std::string_view m_memory;                        // the bytes of a reader made by fromBytes
  bool m_inMemory = false;
};

}  // namespace orvanto::platform
