#pragma once

#include <string>
#include <string_view>

namespace orvanto::text {

// Appends `bytes`, read as Windows-1252 text, to `out` as UTF-8. Every byte has a
// character: the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the control characters of the same number, as web browsers read them.
void appendUtf8FromWindows1252(std::string_view bytes, std::string& out);

inline std::string utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  appendUtf8FromWindows1252(bytes, out);
  return out;
}

}  // namespace orvanto::text
