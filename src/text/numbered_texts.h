#pragma once

#include <string>
#include <string_view>

#include "text/text_catalogue.h"

// Transitional: the names of the twelve area-geometry tables under the numbers 13 to 24 by
// which code of the geometry reshape still asks for them, until their list lives with the
// area tables in src/conversion. Nothing else uses this; it goes when the last caller does.
namespace orvanto::text {

inline constexpr unsigned kTextFirstAreaTable = 13;
inline constexpr unsigned kTextLastAreaTable = 24;

// The table name with the number 13 to 24 (the same in both languages); empty otherwise.
std::string_view catalogueText(Language language, unsigned number);

// The same, through the interface of the former text provider.
class CYrTranslator {
 public:
  CYrTranslator() {}
  std::string s(unsigned number) const;
};

}  // namespace orvanto::text
