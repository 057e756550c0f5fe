#include "tools/string_table_format.h"

#include "text/byte_strings.h"

namespace orvanto::tools {

namespace {

// The text of a standard entry line starts at this index.
constexpr std::size_t kTextColumn = 28;
// The first index at which a blank can end the identifier.
constexpr std::size_t kSplitFrom = kTextColumn - 1;
constexpr std::string_view kIndent = "    ";

}  // namespace

StringEntry splitEntry(std::string_view line) {
  const std::size_t blank = line.find(' ', kSplitFrom);
  if (blank == std::string_view::npos) return {{}, line};
  return {text::trim(line.substr(0, blank)), line.substr(blank + 1)};
}

void appendEntryLine(std::string& out, std::string_view identifier, std::string_view text) {
  out += kIndent;
  out += identifier;
  out += ' ';
  // Indent, identifier, blank and fill together reach the text column.
  const std::size_t used = kIndent.size() + identifier.size() + 1;
  if (used < kTextColumn) out.append(kTextColumn - used, ' ');
  if (!text.empty() && text.front() == '"') {
    out += text;
  } else {
    out += '"';
    out += text;
    out += '"';
  }
}

std::string formatWarning(std::string_view format, std::string_view identifier) {
  std::string line;
  const std::size_t slot = format.find("%s");
  line += format.substr(0, slot);
  line += identifier;
  line += format.substr(slot + 2);
  return line;
}

}  // namespace orvanto::tools
