/*
 * Builds script and table text for the tests and lists folder contents in a repeatable order.
 */
#include "string_table_test_support.h"

#include <algorithm>
#include <filesystem>

namespace orvanto::testing {

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::string entry(const std::string& identifier, const std::string& text) {
  // IDS_A gives 10 characters here and is padded to 28; 23 characters give exactly 28, and longer
  // identifiers keep this single blank.
  std::string line = "    " + identifier + " ";
  while (line.size() < 28) line += ' ';
  return line + text;
}

std::vector<std::string> fileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    names.push_back(item.path().filename().string());
  }
  // directory_iterator has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orvanto::testing
