/*
 * Allocates blocks that may be aligned and sized for large pages, and frees them with the matching
 * call.
 */
#include "platform/large_memory.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#else
#include <sys/mman.h>
#endif

namespace orvanto::platform {

void* allocateLarge(std::size_t bytes, bool largePages) {
  const bool large = largePages && bytes >= kLargePage;
  // Rounds up to whole large pages: kLargePage + 1 bytes become 2 * kLargePage. Zero becomes 1, so
  // null can only mean failure.
  const std::size_t size =
      large ? (bytes + kLargePage - 1) / kLargePage * kLargePage : (bytes == 0 ? 1 : bytes);
  const std::size_t alignment = large ? kLargePage : alignof(std::max_align_t);
#if defined(_WIN32)
  void* memory = _aligned_malloc(size, alignment);
#else
  void* memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
#endif
  if (memory == nullptr) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  // Only a hint: where large pages are not available, ordinary ones serve.
  if (large) ::madvise(memory, size, MADV_HUGEPAGE);
#endif
  return memory;
}

void releaseLarge(void* memory) noexcept {
#if defined(_WIN32)
  // Memory from _aligned_malloc must not go to free().
  _aligned_free(memory);
#else
  std::free(memory);
#endif
}

}  // namespace orvanto::platform
