#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Hashes of the short texts that the boundary-line store indexes. Coordinates are a dozen
// bytes: they are taken 8 bytes at a time (the last 1 to 7 bytes by overlapping loads),
// each word folded in by a multiplication.
namespace orvanto::geometry::hashing {

inline std::uint64_t load64(const char* p) noexcept {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline std::uint64_t load32(const char* p) noexcept {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline std::uint64_t fold(std::uint64_t h, std::uint64_t word) noexcept {
  h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 31);
}

inline std::uint64_t foldText(std::uint64_t h, std::string_view text) noexcept {
  const char* p = text.data();
  std::size_t n = text.size();
  h = fold(h, n);
  for (; n >= 8; p += 8, n -= 8) h = fold(h, load64(p));
  if (n >= 4) return fold(h, (load32(p) << 32) | load32(p + n - 4));
  if (n > 0) {
    return fold(h, (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                       (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
                       std::uint64_t{static_cast<unsigned char>(p[n - 1])});
  }
  return h;
}

inline std::uint64_t finish(std::uint64_t h) noexcept {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  return h ^ (h >> 32);
}

}  // namespace orvanto::geometry::hashing

namespace orvanto::geometry {

// The key of an end point: its two coordinates.
inline std::uint64_t hashPoint(std::string_view first, std::string_view second) noexcept {
  using namespace hashing;
  return finish(foldText(foldText(0x243f6a8885a308d3ULL, first), second));
}

// The key of a group of rings: their vertex count and last attribute.
inline std::uint64_t hashRingGroup(std::size_t vertexCount, std::string_view attribute) noexcept {
  using namespace hashing;
  return finish(foldText(fold(0x13198a2e03707344ULL, vertexCount), attribute));
}

}  // namespace orvanto::geometry
