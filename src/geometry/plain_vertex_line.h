#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "geometry/line_kinds.h"

// The plain form of a vertex line, "KEYWORD C1 C2" with one blank before each coordinate,
// split in one pass: the blanks of the line are found 16 bytes at a time (SSE2) as a bit
// mask, and a line with exactly two of them, neither coordinate empty and no other white
// space at the ends of the coordinates, is split at them. For such a line the general
// rule (splitVertexLine) gives the same three texts, and the two coordinates with the
// blank between them lie side by side in the line: the pair that the end point hashes
// take as one text. Every other line goes through the general rule.
//
// What it buys, on the benchmark pair at scale 1: the split of a vertex line (about 3.5
// million of them, every one of both files' area tables) takes about a third of the
// instructions of the general rule's byte-by-byte scan.
namespace orvanto::geometry::plain {

// The longest line whose blanks are found in one mask.
inline constexpr std::size_t kMaxMaskedLength = 64;

// A bit for every blank among the first `length` (at most 64) bytes at `text`. Loads
// never reach outside the line: a line of 16 bytes or more is covered by 16-byte loads,
// the last one ending at the line's end; a shorter one is scanned byte by byte.
inline std::uint64_t blankMask(const char* text, std::size_t length) noexcept {
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  if (length >= 16) {
    const __m128i blank = _mm_set1_epi8(' ');
    auto blanksAt = [&](std::size_t at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      return static_cast<std::uint64_t>(
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank))));
    };
    std::size_t at = 0;
    for (; at + 16 <= length; at += 16) mask |= blanksAt(at) << at;
    if (at < length) mask |= blanksAt(length - 16) << (length - 16);
    return mask;
  }
#endif
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == ' ') mask |= std::uint64_t{1} << i;
  }
  return mask;
}

// White space other than the blank: tab, line feed, vertical tab, form feed, carriage
// return.
constexpr bool isOtherWhite(char c) noexcept { return c >= '\t' && c <= '\r'; }

// Splits `line` when it has the plain form; returns false, leaving `vertex` as it was,
// when it has not.
inline bool splitPlainVertexLine(std::string_view line, Vertex& vertex) noexcept {
  const std::size_t length = line.size();
  if (length > kMaxMaskedLength) return false;
  const char* text = line.data();
  const std::uint64_t mask = blankMask(text, length);
  const std::uint64_t afterFirst = mask & (mask - 1);  // all blanks but the first
  if (afterFirst == 0 || (afterFirst & (afterFirst - 1)) != 0) return false;  // not two
  const auto first = static_cast<std::size_t>(std::countr_zero(mask));
  const auto second = static_cast<std::size_t>(std::countr_zero(afterFirst));
  // Both coordinates have a byte, and neither begins nor ends in white space (the first
  // cannot end in it: a blank ends it, and the trimming happens only at the ends of the
  // rest of the line).
  if (second < first + 2 || second + 2 > length) return false;
  if (isOtherWhite(text[first + 1]) || isOtherWhite(text[second + 1]) ||
      isOtherWhite(text[length - 1])) {
    return false;
  }
  vertex.keyword = std::string_view(text, first);
  vertex.first = std::string_view(text + first + 1, second - first - 1);
  vertex.second = std::string_view(text + second + 1, length - second - 1);
  return true;
}

}  // namespace orvanto::geometry::plain
