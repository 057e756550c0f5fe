#include "platform/line_reader.h"

#include <cstring>

namespace orvanto::platform {

LineReader::LineReader(const std::string& path, std::size_t bufferSize)
    : m_file(path, RawFile::Mode::Read), m_buffer(bufferSize == 0 ? 1 : bufferSize) {}

bool LineReader::refill() {
  m_bufferStart += static_cast<std::int64_t>(m_size);
  m_next = 0;
  m_size = m_file.read(m_buffer.data(), m_buffer.size());
  return m_size > 0;
}

bool LineReader::readLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (m_next == m_size && !refill()) return any;
    const char* start = m_buffer.data() + m_next;
    const std::size_t available = m_size - m_next;
    const void* found = std::memchr(start, '\n', available);
    if (found == nullptr) {
      line.append(start, available);
      m_next = m_size;
      any = true;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
    line.append(start, length);
    m_next += length + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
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
