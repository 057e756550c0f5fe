#pragma once

// Asks for the cache line at `address` ahead of its use. The boundary-line store fetches
// the hash slots that a boundary line's lookups will need all at once, so that their cache
// misses overlap instead of coming one after the other. On the benchmark pair (scale 1)
// the conversion takes about a fifth more processor time without it.
namespace orvanto::geometry {

inline void prefetch(const void* address) noexcept {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace orvanto::geometry
