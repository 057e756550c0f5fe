#pragma once

#include <string_view>

// Small helpers on byte strings. Comparisons are byte for byte and case-sensitive; nothing
// is decoded.
namespace orvanto::text {

// The white space that trim() and trimRight() remove: blank, tab, CR, LF, VT and FF.
inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

constexpr bool startsWith(std::string_view text, std::string_view prefix) noexcept {
  return text.substr(0, prefix.size()) == prefix;
}

constexpr bool endsWith(std::string_view text, std::string_view suffix) noexcept {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

constexpr bool contains(std::string_view text, std::string_view part) noexcept {
  return text.find(part) != std::string_view::npos;
}

// `text` without white space at its end.
constexpr std::string_view trimRight(std::string_view text) noexcept {
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// `text` without white space at either end.
constexpr std::string_view trim(std::string_view text) noexcept {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  return first == std::string_view::npos ? std::string_view() : trimRight(text.substr(first));
}

}  // namespace orvanto::text
