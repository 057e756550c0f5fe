#include "platform/line_reader.h"

#include <cstring>

namespace orvanto::platform {

LineReader::LineReader(const std::string& path, std::size_t bufferSize)
    : m_file(path, RawFile::Mode::Read),
      m_buffer(new char[bufferSize == 0 ? 1 : bufferSize]),
      m_capacity(bufferSize == 0 ? 1 : bufferSize) {}

// Keeps the unread rest of the buffer, moved to its front, and reads more bytes behind it.
// Returns false when the file has no more bytes.
bool LineReader::refill() {
  const std::size_t rest = m_size - m_next;
  if (rest == m_capacity) {
    // One line fills the whole buffer: make room for its end.
    std::unique_ptr<char[]> larger(new char[m_capacity * 2]);
    std::memcpy(larger.get(), m_buffer.get() + m_next, rest);
    m_buffer = std::move(larger);
    m_capacity *= 2;
  } else if (rest > 0 && m_next > 0) {
    std::memmove(m_buffer.get(), m_buffer.get() + m_next, rest);
  }
  m_bufferStart += static_cast<std::int64_t>(m_next);
  m_next = 0;
  m_size = rest;
  const std::size_t got = m_file.read(m_buffer.get() + rest, m_capacity - rest);
  m_size += got;
  return got > 0;
}

bool LineReader::readLine(std::string_view& line) {
  for (;;) {
    const char* start = m_buffer.get() + m_next;
    const std::size_t available = m_size - m_next;
    const void* found = available == 0 ? nullptr : std::memchr(start, '\n', available);
    if (found != nullptr) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
      m_next += length + 1;
      if (length > 0 && start[length - 1] == '\r') --length;
      line = std::string_view(start, length);
      return true;
    }
    if (!refill()) {
      // The end of the file: what is left is the last line, as it stands.
      const std::size_t rest = m_size - m_next;
      line = std::string_view(m_buffer.get() + m_next, rest);
      m_next = m_size;
      return rest > 0;
    }
  }
}

void LineReader::seek(std::int64_t position) {
  if (position >= m_bufferStart && position <= m_bufferStart + static_cast<std::int64_t>(m_size)) {
    m_next = static_cast<std::size_t>(position - m_bufferStart);
    return;
  }
  m_file.seek(position);
  m_bufferStart = position;
  m_next = 0;
  m_size = 0;
}

}  // namespace orvanto::platform
