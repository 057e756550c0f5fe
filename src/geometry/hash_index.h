#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/prefetch.h"
#include "platform/large_memory.h"

namespace orvanto::geometry {

// An open-addressing hash table of entry numbers; the entries themselves (and their keys)
// live with the owner, who tells whether an entry has the key sought. A slot holds the
// upper 32 bits of the entry's hash (its tag) and the entry number + 1; 0 marks a free
// slot. The tag chooses the home slot and rules out most other entries before their keys
// are compared, and growing needs no keys. The table is kept at most half full. Large slot
// arrays lie in large pages, which spares the random lookups most address translation
// misses (with the chunked arrays and the vertex store on ordinary pages as well, the
// benchmark pair at scale 1 takes about a fifth more processor time).
class HashIndex {
 public:
  static constexpr std::uint32_t kNone = 0xffffffffU;

  // Frees every slot; the storage is kept.
  void clear() noexcept;
  // Frees every slot and gives the storage back.
  void releaseMemory() noexcept {
    m_slots.reset();
    m_size = 0;
    m_count = 0;
  }
  // The bytes of the slots, all of which are written when they are made, and kept.
  std::size_t bytesHeld() const noexcept { return m_size * sizeof(std::uint64_t); }

  // Adds entry `entry` under `hash`.
  void insert(std::uint64_t hash, std::uint32_t entry);

  // The first entry under this hash's tag for which `same(entry)` holds, or kNone.
  template <typename Same>
  std::uint32_t find(std::uint64_t hash, Same&& same) const {
    if (m_size == 0) return kNone;
    const std::size_t mask = m_size - 1;
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t slot = tag & mask;; slot = (slot + 1) & mask) {
      const std::uint64_t value = m_slots.get()[slot];
      if (value == 0) return kNone;
      if (static_cast<std::uint32_t>(value >> 32) == tag) {
        const auto entry = static_cast<std::uint32_t>(value) - 1;
        if (same(entry)) return entry;
      }
    }
  }

  // Fetches the home slot of `hash` ahead of a find().
  void prefetchSlot(std::uint64_t hash) const noexcept {
    if (m_size != 0) prefetch(&m_slots.get()[tagOf(hash) & (m_size - 1)]);
  }

  // Calls `visit(entry)` for the entry in the home slot of `hash` when it has the hash's
  // tag, without asking whether it has the key: so that the owner can fetch the entry
  // ahead of a find() once the slot is in the cache (prefetchSlot). Entries in later slots
  // of the probe are not visited.
  template <typename Visit>
  void peekHomeSlot(std::uint64_t hash, Visit&& visit) const noexcept {
    if (m_size == 0) return;
    const std::uint32_t tag = tagOf(hash);
    const std::uint64_t value = m_slots.get()[tag & (m_size - 1)];
    if (value != 0 && static_cast<std::uint32_t>(value >> 32) == tag) {
      visit(static_cast<std::uint32_t>(value) - 1);
    }
  }

 private:
  static std::uint32_t tagOf(std::uint64_t hash) noexcept {
    return static_cast<std::uint32_t>(hash >> 32);
  }
  void place(std::uint32_t tag, std::uint32_t entry) noexcept;

  platform::LargeBlock<std::uint64_t> m_slots;
  std::size_t m_size = 0;   // slots, a power of two
  std::size_t m_count = 0;  // entries
};

}  // namespace orvanto::geometry
