/*
 * Text gathers in one buffer and leaves it through writeOut, which picks the destination: nowhere,
 * a string, or the file. Writes that do not fit come in through writeSlow, and both ways of
 * closing end in close, which lets go of the string or file.
 */
#include "platform/line_writer.h"

namespace orvanto::platform {

LineWriter::LineWriter(const std::string& path, std::size_t bufferSize)
    : LineWriter(path, RawFile::Mode::CreateTruncate, bufferSize) {}

LineWriter::LineWriter(const std::string& path, RawFile::Mode mode, std::size_t bufferSize)
    : m_file(path, mode), m_buffer(bufferSize == 0 ? 1 : bufferSize) {}

LineWriter::LineWriter(InMemory, std::string* target, std::size_t bufferSize)
    : m_buffer(bufferSize == 0 ? 1 : bufferSize),
      m_memory(target),
      m_discarding(target == nullptr) {}

LineWriter LineWriter::intoString(std::string& target, std::size_t bufferSize) {
  return LineWriter(InMemory{}, &target, bufferSize);
}

LineWriter LineWriter::discarding(std::size_t bufferSize) {
  return LineWriter(InMemory{}, nullptr, bufferSize);
}

LineWriter::~LineWriter() { closeQuietly(); }

void LineWriter::writeOut(const char* data, std::size_t size) {
  if (m_discarding) return;
  if (m_memory != nullptr) {
    m_memory->append(data, size);
  } else {
    m_file.writeAll(data, size);
  }
}

void LineWriter::flush() {
  if (m_used > 0) {
    const std::size_t used = m_used;
    // Emptied before the write, so that a later flush does not send the same bytes again after
    // writeOut has thrown.
    m_used = 0;
    writeOut(m_buffer.data(), used);
  }
}

void LineWriter::writeSlow(std::string_view text) {
  // The older bytes must leave first to keep the order. With a buffer of 8 holding 5, a text of 4
  // sends out the 5 and is then buffered; a text of 8 or more skips the buffer.
  flush();
  if (text.size() >= m_buffer.size()) {
    writeOut(text.data(), text.size());
  } else {
    text.copy(m_buffer.data(), text.size());
    m_used = text.size();
  }
}

void LineWriter::close() {
  if (m_discarding) {
    m_used = 0;
    return;
  }
  if (m_memory != nullptr) {
    flush();
    m_memory = nullptr;
    return;
  }
  if (!m_file.isOpen()) return;
  try {
    flush();
  } catch (...) {
    m_file.closeQuietly();
    throw;
  }
  m_file.close();
}

void LineWriter::flushToDiskAndClose() {
  // A discarding writer has no open file either, so it goes straight to close.
  if (m_memory == nullptr && m_file.isOpen()) {
    try {
      flush();
      m_file.flushToDisk();
    } catch (...) {
      m_file.closeQuietly();
      throw;
    }
  }
  close();
}

void LineWriter::closeQuietly() noexcept {
  m_used = 0;
  m_memory = nullptr;
  m_file.closeQuietly();
}

}  // namespace orvanto::platform
