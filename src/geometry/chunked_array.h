#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/large_memory.h"

namespace orvanto::geometry {

// A growing array held in chunks that never move: growing copies nothing and never holds
// the old and the new storage at once, and a reference stays valid until clear(). A chunk
// is one large page; all but the first are offered to the system as such, which spares
// random accesses into a big table most address translation misses. A chunk is allocated
// without being filled; its elements are made as they are appended. Chunks are kept for
// reuse when the array is cleared. For small records of a power-of-two size.
template <typename T>
class ChunkedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  static_assert((sizeof(T) & (sizeof(T) - 1)) == 0 && sizeof(T) <= 64);

 public:
  T& operator[](std::size_t i) noexcept { return m_chunks[i >> kChunkBits].get()[i & kChunkMask]; }
  const T& operator[](std::size_t i) const noexcept {
    return m_chunks[i >> kChunkBits].get()[i & kChunkMask];
  }
  std::size_t size() const noexcept { return m_size; }

  void append(const T& value) {
    if ((m_size >> kChunkBits) == m_chunks.size()) {
      m_chunks.push_back(platform::allocateLargeArray<T>(kChunkSize, !m_chunks.empty()));
    }
    ::new (static_cast<void*>(&(*this)[m_size])) T(value);
    ++m_size;
  }

  void clear() noexcept {
    m_firstChunkUsed = std::max(m_firstChunkUsed, std::min(m_size, kChunkSize));
    m_size = 0;
  }

  // The bytes of memory that the chunks take, kept ones included. The first chunk lies in
  // ordinary pages, which take memory only where they have been written; so it counts as
  // far as it has ever been filled (to the next 4 KiB). A small table thus counts as small.
  std::size_t bytesHeld() const noexcept {
    if (m_chunks.empty()) return 0;
    const std::size_t firstUsed =
        std::max(m_firstChunkUsed, std::min(m_size, kChunkSize)) * sizeof(T);
    return (m_chunks.size() - 1) * kChunkSize * sizeof(T) + (firstUsed + 4095) / 4096 * 4096;
  }
  // Empties the array and gives its chunks back.
  void releaseMemory() noexcept {
    m_chunks.clear();
    m_size = 0;
    m_firstChunkUsed = 0;
  }

 private:
  static constexpr unsigned log2(std::size_t n) { return n <= 1 ? 0 : 1 + log2(n / 2); }
  static constexpr unsigned kChunkBits = log2(platform::kLargePage / sizeof(T));
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
  static constexpr std::size_t kChunkMask = kChunkSize - 1;

  std::vector<platform::LargeBlock<T>> m_chunks;
  std::size_t m_size = 0;
  std::size_t m_firstChunkUsed = 0;  // the most elements the first chunk held before a clear()
};

}  // namespace orvanto::geometry
