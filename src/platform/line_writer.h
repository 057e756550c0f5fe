#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raw_file.h"

namespace orvanto::platform {

// Writes text through a large buffer. Bytes are written as given; endLine() writes CR LF.
// Every failure throws FileError; close() must be called to learn that all bytes reached
// the file (the destructor only closes quietly).
//
// A writer can also write into a string (intoString): the same buffer, emptied into the
// string instead of the file. The fuzz targets run the conversion this way.
class LineWriter {
 public:
  static constexpr std::size_t kDefaultBufferSize = std::size_t{1} << 20;

  // Creates the file, or empties an existing one; throws FileError.
  explicit LineWriter(const std::string& path, std::size_t bufferSize = kDefaultBufferSize);
  // Creates the file with the given mode (RawFile::Mode::CreateNew: fails when it exists).
  LineWriter(const std::string& path, RawFile::Mode mode,
             std::size_t bufferSize = kDefaultBufferSize);
  // Appends to `target`, which must outlive the writer; after close() it holds every byte
  // written. path() is empty.
  static LineWriter intoString(std::string& target, std::size_t bufferSize = kDefaultBufferSize);
  // Takes every byte and keeps none, for a run that only looks (a preview). path() is empty.
  static LineWriter discarding(std::size_t bufferSize = kDefaultBufferSize);
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void write(std::string_view text) {
    if (text.size() <= m_buffer.size() - m_used) {
      text.copy(m_buffer.data() + m_used, text.size());
      m_used += text.size();
    } else {
      writeSlow(text);
    }
  }
  void endLine() {
    write(std::string_view("\r\n", 2));
    ++m_lines;
  }
  void writeLine(std::string_view text) {
    write(text);
    endLine();
  }

  // Writes out the buffer and closes the file.
  void close();
  // Writes out the buffer, returns once the bytes are on the disk (see RawFile::flushToDisk)
  // and closes the file. A writer into a string only closes.
  void flushToDiskAndClose();
  // Closes without writing the rest of the buffer; for clean-up after a failure.
  void closeQuietly() noexcept;
  const std::string& path() const noexcept { return m_file.path(); }
  // The lines ended so far: the number of the line being written is one more.
  std::int64_t linesWritten() const noexcept { return m_lines; }

 private:
  struct InMemory {};
  LineWriter(InMemory, std::string* target, std::size_t bufferSize);

  void flush();
  void writeSlow(std::string_view text);
  void writeOut(const char* data, std::size_t size);

  RawFile m_file;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
  std::string* m_memory = nullptr;  // the target of a writer made by intoString, until closed
  bool m_discarding = false;        // made by discarding()
  std::int64_t m_lines = 0;
};

}  // namespace orvanto::platform
