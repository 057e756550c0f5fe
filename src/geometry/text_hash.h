#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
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

// The key of an end point: its coordinate pair as one text, the first coordinate, a blank
// and the second, as a vertex line in its plain form holds it. Coordinates never hold a
// blank, so two points have the same pair exactly when both coordinates are equal.
inline std::uint64_t hashPair(std::string_view pair) noexcept {
  using namespace hashing;
  return finish(foldText(0x243f6a8885a308d3ULL, pair));
}

namespace hashing {

// The pair put together from coordinates that do not stand side by side.
inline std::uint64_t hashApartPair(std::string_view first, std::string_view second) {
  char buffer[128];
  const std::size_t size = first.size() + 1 + second.size();
  if (size <= sizeof buffer) {
    first.copy(buffer, first.size());
    buffer[first.size()] = ' ';
    second.copy(buffer + first.size() + 1, second.size());
    return hashPair(std::string_view(buffer, size));
  }
  std::string pair;
  pair.reserve(size);
  pair.append(first).append(1, ' ').append(second);
  return hashPair(pair);
}

}  // namespace hashing

// The same key from the two coordinates: the pair is viewed in place when they stand side
// by side with one blank between, and put together otherwise.
inline std::uint64_t hashPoint(std::string_view first, std::string_view second) {
  const char* const end = first.data() + first.size();
  if (first.data() != nullptr && second.data() == end + 1 && *end == ' ') [[likely]] {
    return hashPair(std::string_view(first.data(), first.size() + 1 + second.size()));
  }
  return hashing::hashApartPair(first, second);
}

// The key of a group of rings: their vertex count and last attribute.
inline std::uint64_t hashRingGroup(std::size_t vertexCount, std::string_view attribute) noexcept {
  using namespace hashing;
  return finish(foldText(fold(0x13198a2e03707344ULL, vertexCount), attribute));
}

}  // namespace orvanto::geometry
