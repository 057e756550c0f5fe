#pragma once

#include <string>
#include <vector>

namespace orvanto::testing {

// Joins lines, each followed by CR LF.
std::string crlfLines(const std::vector<std::string>& lines);

// A string entry in the standard layout: four blanks, the identifier, blanks up to index
// 27, the text from index 28 on (written out here so that tests state the layout
// themselves).
std::string entry(const std::string& identifier, const std::string& text);

// The file names in a folder, sorted.
std::vector<std::string> fileNames(const std::string& folder);

}  // namespace orvanto::testing
