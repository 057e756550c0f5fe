#include "text/windows_1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvanto::text {

namespace {

// The characters of the bytes 0x80 to 0x9F; the other bytes are the characters of their
// own number.
constexpr std::array<std::uint16_t, 32> kHighControlRange{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

void appendUtf8FromWindows1252(std::string_view bytes, std::string& out) {
  // Runs of ASCII, the common case, are appended whole.
  const auto isHigh = [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; };
  for (auto at = bytes.begin(); at != bytes.end();) {
    const auto high = std::find_if(at, bytes.end(), isHigh);
    out.append(at, high);
    if (high == bytes.end()) break;
    at = high + 1;
    const auto value = static_cast<unsigned char>(*high);
    const std::uint16_t character =
        value < 0xA0 ? kHighControlRange[value - 0x80] : std::uint16_t{value};
    if (character < 0x800) {
      out += static_cast<char>(0xC0 | (character >> 6));
      out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (character >> 12));
      out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (character & 0x3F));
    }
  }
}

namespace {

// Whether one of the eight bytes of `word` is below 0x20 or at 0x80 and above.
constexpr bool hasControlOrHighByte(std::uint64_t word) noexcept {
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
  return ((word | ((word - kSpaces) & ~word)) & kHigh) != 0;
}

// The length of the UTF-8 sequence of two to four bytes at `at`, or 0 when there is none.
std::size_t utf8SequenceAt(const unsigned char* at, std::size_t left) noexcept {
  const unsigned char lead = at[0];
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || length > left) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((at[k] & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

// Whether a byte of `line` is below 0x20 or from 0x80 on: the common plain line is passed
// sixteen bytes (SSE2) or eight bytes at a time, the last chunk overlapping the one before.
bool mayHaveUnusualBytes(std::string_view line) noexcept {
  const char* text = line.data();
  const std::size_t size = line.size();
#if defined(__SSE2__)
  if (size >= 16) {
    const __m128i space = _mm_set1_epi8(' ');
    int found = 0;
    std::size_t at = 0;
    // A signed compare: the bytes from 0x80 on count as negative, so below the blank.
    for (; at + 16 <= size; at += 16) {
      found |= _mm_movemask_epi8(
          _mm_cmplt_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), space));
    }
    if (at < size) {
      found |= _mm_movemask_epi8(_mm_cmplt_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + size - 16)), space));
    }
    return found != 0;
  }
#endif
  if (size >= 8) {
    std::uint64_t word;
    bool found = false;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
      std::memcpy(&word, text + at, sizeof word);
      found |= hasControlOrHighByte(word);
    }
    std::memcpy(&word, text + size - 8, sizeof word);
    return found || hasControlOrHighByte(word);
  }
  for (std::size_t at = 0; at < size; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte >= 0x80) return true;
  }
  return false;
}

UnusualBytes findUnusualBytes(std::string_view line) noexcept {
  UnusualBytes found;
  if (!mayHaveUnusualBytes(line)) return found;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  for (std::size_t at = 0; at < size; ++at) {
    // Past the plain bytes eight at a time.
    while (at + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      if (hasControlOrHighByte(word)) break;
      at += 8;
    }
    if (at >= size) break;
    const unsigned char byte = bytes[at];
    if (byte < 0x20) {
      if (byte != '\t' && byte != '\r' && byte != '\n') found.control = true;
    } else if (byte >= 0x80) {
      if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) {
        found.undefined = true;
      } else if (const std::size_t length = utf8SequenceAt(bytes + at, size - at); length > 0) {
        found.utf8 = true;
        at += length - 1;
      }
    }
  }
  return found;
}

}  // namespace orvanto::text
