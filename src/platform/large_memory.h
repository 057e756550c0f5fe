#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvanto::platform {

// Memory for large working sets, such as the reference lines of a big table. A block of at
// least kLargePage bytes asked for with `largePages` is aligned to that size and offered to
// the system for large pages, which cost less to fault in and to address at random than
// ordinary pages. The contents are not initialised. Throws std::bad_alloc. (Windows grants
// large pages only to a process with the right to lock pages in memory; without it the
// block is made of ordinary pages, aligned all the same.)
//
// Fuzz builds define ORVANTO_LARGE_PAGE_BYTES as a small size: the arrays and arenas built
// on these blocks then cross their block boundaries at the sizes a fuzzer tries, and a run
// on a small input allocates little.
#if defined(ORVANTO_LARGE_PAGE_BYTES)
inline constexpr std::size_t kLargePage = ORVANTO_LARGE_PAGE_BYTES;
#else
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
#endif

// The machine's physical memory in bytes; 0 when it cannot be told.
std::uint64_t physicalMemoryBytes() noexcept;

void* allocateLarge(std::size_t bytes, bool largePages);
void releaseLarge(void* memory) noexcept;

struct LargeRelease {
  void operator()(void* memory) const noexcept { releaseLarge(memory); }
};

// Owns a block from allocateLarge.
template <typename T>
using LargeBlock = std::unique_ptr<T, LargeRelease>;

template <typename T>
LargeBlock<T> allocateLargeArray(std::size_t count, bool largePages) {
  return LargeBlock<T>(static_cast<T*>(allocateLarge(count * sizeof(T), largePages)));
}

}  // namespace orvanto::platform
