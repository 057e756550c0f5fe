#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// Texts packed one after the other, each as its length (7 bits a byte, the high bit set on
// all but the last byte) followed by its bytes. A coordinate of a dozen bytes takes 13
// bytes this way, against 16 for a view to it plus its 12 bytes. The largest table of the
// benchmark pair (scale 1: 200 000 lines, 1.1 million vertices) takes 30 MB packed,
// against some 80 MB as views and copied texts.
namespace orvanto::geometry::packed {

// The most bytes a length takes.
inline constexpr std::size_t kMaxLengthBytes = 10;

// The bytes that `text` takes packed.
constexpr std::size_t packedSize(std::string_view text) noexcept {
  std::size_t bytes = 1;
  for (std::size_t length = text.size(); length >= 0x80; length >>= 7) ++bytes;
  return bytes + text.size();
}

// Writes `text` packed at `out`; returns the end of what was written.
inline char* pack(char* out, std::string_view text) noexcept {
  std::size_t length = text.size();
  while (length >= 0x80) {
    *out++ = static_cast<char>(0x80 | (length & 0x7f));
    length >>= 7;
  }
  *out++ = static_cast<char>(length);
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The text at `cursor`, which then moves past it.
inline std::string_view unpack(const char*& cursor) noexcept {
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*cursor++);
    length |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) break;
  }
  const std::string_view text(cursor, length);
  cursor += length;
  return text;
}

}  // namespace orvanto::geometry::packed
