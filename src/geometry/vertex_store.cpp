/*
 * Packs the texts of each boundary line into one unbroken record. add() measures the record first,
 * then makeRoom() settles which block takes it. Only after that are addresses formed, since they
 * combine m_current with an offset.
 */
#include "geometry/vertex_store.h"

#include <algorithm>

namespace orvanto::geometry {

void VertexStore::clear() noexcept {
  m_current = 0;
  m_used = 0;
}

void VertexStore::releaseMemory() noexcept {
  clear();
  m_blocks.clear();
}

VertexStore::Record VertexStore::add(std::string_view attribute, std::span<const Vertex> vertices) {
  // This sum must equal what pack() writes below, because m_used advances by it and not by `out`.
  std::size_t size = packed::packedSize(attribute);
  for (const Vertex& vertex : vertices) {
    size += packed::packedSize(vertex.keyword) + packed::packedSize(vertex.first) +
            packed::packedSize(vertex.second);
  }
  makeRoom(size);

  char* const base = m_blocks[m_current].bytes.get();
  char* out = base + m_used;
  Record record;
  record.line = addressOf(m_used);
  out = packed::pack(out, attribute);
  auto here = [&] { return addressOf(static_cast<std::size_t>(out - base)); };
  record.firstVertex = record.lastVertex = here();
  for (const Vertex& vertex : vertices) {
    record.lastVertex = here();
    out = packed::pack(out, vertex.keyword);
    out = packed::pack(out, vertex.first);
    out = packed::pack(out, vertex.second);
  }
  m_used += size;
  return record;
}

// Moves on to the next block when the current one has not `bytes` left: to a kept one when
// that is large enough, else to a new one.
void VertexStore::makeRoom(std::size_t bytes) {
  // With 100 bytes left and 120 needed, the 100 stay unused.
  if (!m_blocks.empty() && m_blocks[m_current].size - m_used >= bytes) return;
  const std::size_t next = m_blocks.empty() ? 0 : m_current + 1;
  if (next == m_blocks.size() || m_blocks[next].size < bytes) {
    const std::size_t size = std::max(next == 0 ? kFirstBlockSize : kBlockSize, bytes);
    // Inserting behind the current block shifts only blocks unused since clear(), so block numbers
    // in addresses already handed out stay right.
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(next),
                    Block{platform::allocateLargeArray<char>(size, next > 0), size});
  }
  m_current = next;
  m_used = 0;
}

}  // namespace orvanto::geometry
