#include "platform/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_error.h"

namespace orvanto::platform {

LineReader::LineReader(const std::string& path, std::size_t bufferSize)
    : m_file(path, RawFile::Mode::Read),
      m_buffer(new char[bufferSize == 0 ? 1 : bufferSize]),
      m_capacity(bufferSize == 0 ? 1 : bufferSize) {}

LineReader::LineReader(InMemory, std::string_view bytes, std::size_t bufferSize)
    : m_buffer(new char[bufferSize == 0 ? 1 : bufferSize]),
      m_capacity(bufferSize == 0 ? 1 : bufferSize),
      m_memory(bytes),
      m_inMemory(true) {}

LineReader LineReader::fromBytes(std::string_view bytes, std::size_t bufferSize) {
  return LineReader(InMemory{}, bytes, bufferSize);
}

// The memory counterpart of reading the file: the bytes that follow those in the buffer.
std::size_t LineReader::copyFromMemory(char* into, std::size_t size) noexcept {
  const auto position = static_cast<std::uint64_t>(m_bufferStart) + m_size;
  if (position >= m_memory.size()) return 0;
  const std::size_t got = std::min<std::size_t>(size, m_memory.size() - position);
  std::memcpy(into, m_memory.data() + position, got);
  return got;
}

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
  const std::size_t got = m_inMemory ? copyFromMemory(m_buffer.get() + rest, m_capacity - rest)
                                     : m_file.read(m_buffer.get() + rest, m_capacity - rest);
  m_size += got;
  const std::int64_t end = m_bufferStart + static_cast<std::int64_t>(m_size);
  if (end > m_furthest) {
    if (m_counter != nullptr) {
      m_counter->fetch_add(static_cast<std::uint64_t>(end - m_furthest), std::memory_order_relaxed);
    }
    m_furthest = end;
  }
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
      const bool crLf = length > 0 && start[length - 1] == '\r';
      if (crLf) --length;
      line = std::string_view(start, length);
      ++m_linesRead;
      noteLineEnd(crLf);
      return true;
    }
    if (!refill()) {
      // The end of the file: what is left is the last line, as it stands.
      const std::size_t rest = m_size - m_next;
      line = std::string_view(m_buffer.get() + m_next, rest);
      m_next = m_size;
      if (rest == 0) return false;
      ++m_linesRead;
      return true;
    }
  }
}

std::string_view LineReader::peek(std::size_t bytes) {
  while (m_size - m_next < bytes && m_size - m_next < m_capacity) {
    if (!refill()) break;
  }
  return {m_buffer.get() + m_next, std::min(bytes, m_size - m_next)};
}

void LineReader::seek(std::int64_t position) {
  if (position >= m_bufferStart && position <= m_bufferStart + static_cast<std::int64_t>(m_size)) {
    m_next = static_cast<std::size_t>(position - m_bufferStart);
    return;
  }
  if (!m_inMemory) {
    m_file.seek(position);
  } else if (position < 0) {
    throw FileError(FileOperation::Seek, path(), EINVAL);  // as the file would
  }
  m_bufferStart = position;
  m_next = 0;
  m_size = 0;
}

}  // namespace orvanto::platform
