/*
 * Keeps entry numbers with hash tags in an open-addressing table; insert grows it when needed,
 * then place probes linearly for a free slot.
 */
#include "geometry/hash_index.h"

#include <cstring>
#include <utility>

namespace orvanto::geometry {

void HashIndex::clear() noexcept {
  if (m_size > 0) std::memset(m_slots.get(), 0, m_size * sizeof(std::uint64_t));
  m_count = 0;
}

void HashIndex::insert(std::uint64_t hash, std::uint32_t entry) {
  ++m_count;
  // The 513th entry doubles 1024 slots to 2048; at least half stay free, so the probe in place
  // ends.
  if (m_count * 2 > m_size) {
    // Twice the slots; every entry goes to the home slot its tag gives in the new size.
    const std::size_t oldSize = m_size;
    platform::LargeBlock<std::uint64_t> old = std::move(m_slots);
    m_size = oldSize == 0 ? 1024 : oldSize * 2;
    m_slots = platform::allocateLargeArray<std::uint64_t>(m_size, true);
    std::memset(m_slots.get(), 0, m_size * sizeof(std::uint64_t));
    for (std::size_t i = 0; i < oldSize; ++i) {
      const std::uint64_t slot = old.get()[i];
      if (slot != 0) {
        place(static_cast<std::uint32_t>(slot >> 32), static_cast<std::uint32_t>(slot) - 1);
      }
    }
  }
  place(tagOf(hash), entry);
}

void HashIndex::place(std::uint32_t tag, std::uint32_t entry) noexcept {
  // Works as a modulus only because sizes are powers of two.
  const std::size_t mask = m_size - 1;
  std::size_t slot = tag & mask;
  while (m_slots.get()[slot] != 0) slot = (slot + 1) & mask;
  // Adding 1 keeps entry 0 under tag 0 from looking free; entry 0xffffffff would carry into the
  // tag.
  m_slots.get()[slot] = (std::uint64_t{tag} << 32) | (std::uint64_t{entry} + 1);
}

}  // namespace orvanto::geometry
