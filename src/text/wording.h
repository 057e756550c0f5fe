#pragma once

#include <string_view>

#include "text/text_catalogue.h"

namespace orvanto::text {

// A text of the program in its German and its French wording (UTF-8).
struct Wording {
  std::string_view german;
  std::string_view french;

  constexpr std::string_view in(Language language) const {
    return language == Language::French ? french : german;
  }
};

}  // namespace orvanto::text
