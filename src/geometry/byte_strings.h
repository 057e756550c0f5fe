#pragma once

#include <string_view>

// Byte-string helpers: texts are bytes, never decoded; white space is the blank, tab, CR,
// LF, VT and FF. Header-only, so that geometry needs no library for them.
namespace orvanto::geometry {

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

inline bool startsWith(std::string_view text, std::string_view prefix) noexcept {
  return text.substr(0, prefix.size()) == prefix;
}

// `text` without white space at its end.
inline std::string_view trimEnd(std::string_view text) noexcept {
  const std::size_t end = text.find_last_not_of(kWhiteSpace);
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// `text` without white space at either end.
inline std::string_view trim(std::string_view text) noexcept {
  const std::size_t begin = text.find_first_not_of(kWhiteSpace);
  return begin == std::string_view::npos ? std::string_view{} : trimEnd(text.substr(begin));
}

}  // namespace orvanto::geometry
