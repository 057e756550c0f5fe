#pragma once

#include <string>
#include <string_view>

#include "text/text_catalogue.h"

// The texts of the batch command orvanto-convert: its help and its usage errors.
namespace orvanto::text {

// The text of --help, ending in a line end.
std::string_view batchCommandHelp(Language language = uiLanguage());

enum class UsageProblem {
  UnknownOption,       // an argument beginning with "-" that is no option
  WrongNumberOfPaths,  // none, or more than two
  MissingMutation,     // one path, which starts no string table tool
};

// The report of a wrong call: the program's name, what is wrong (with the unknown option),
// and where to find help; ends in a line end.
std::string usageError(UsageProblem problem, std::string_view argument,
                       Language language = uiLanguage());

}  // namespace orvanto::text
