#pragma once

#include <string>
#include <string_view>

namespace orvanto::text {

// Appends `bytes`, read as Windows-1252 text, to `out` as UTF-8. Every byte has a
// character: the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the control characters of the same number, as web browsers read them.
void appendUtf8FromWindows1252(std::string_view bytes, std::string& out);

// Bytes of a line that are not plain text in the Windows-1252 reading, or that look like
// another encoding: control bytes other than tab, CR and LF; the five bytes Windows-1252
// leaves undefined; and UTF-8 sequences of two to four bytes (as some programs write them
// into files that should be 8-bit).
struct UnusualBytes {
  bool control = false;
  bool undefined = false;
  bool utf8 = false;
  bool any() const noexcept { return control || undefined || utf8; }
};
UnusualBytes findUnusualBytes(std::string_view line) noexcept;

inline std::string utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  appendUtf8FromWindows1252(bytes, out);
  return out;
}

}  // namespace orvanto::text
