/*
 * Serves both kinds of block from the C library's aligned allocator, so one plain free releases
 * either, and works out physical memory from sysconf.
 */
#include "platform/large_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace orvanto::platform {

std::uint64_t physicalMemoryBytes() noexcept {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a value it cannot tell; cast to unsigned, that would become a huge
  // number.
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

void* allocateLarge(std::size_t bytes, bool largePages) {
  const bool large = largePages && bytes >= kLargePage;
  // With 2 MiB large pages, 3 MiB becomes 4 MiB; zero bytes become 1, so null can only mean
  // failure.
  const std::size_t size =
      large ? (bytes + kLargePage - 1) / kLargePage * kLargePage : (bytes == 0 ? 1 : bytes);
  const std::size_t alignment = large ? kLargePage : alignof(std::max_align_t);
  // aligned_alloc wants a multiple of the alignment: at 16, 20 bytes become 32.
  void* memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (memory == nullptr) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  // Only a hint: where large pages are not available, ordinary ones serve.
  if (large) ::madvise(memory, size, MADV_HUGEPAGE);
#endif
  return memory;
}

void releaseLarge(void* memory) noexcept { std::free(memory); }

}  // namespace orvanto::platform
