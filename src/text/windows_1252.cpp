#include "text/windows_1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

}  // namespace orvanto::text
