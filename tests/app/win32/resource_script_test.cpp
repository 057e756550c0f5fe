// The resource script of the Windows dialog (src/app/win32/orvanto.rc) keeps its German and
// French string tables in the layout that the program's own string-table tools read and
// write: exporting it gives the catalogue texts in the German and French columns, and
// writing the unchanged table back gives the script again, byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "text/text_catalogue.h"
#include "tools/string_tables.h"

namespace orvanto::testing {
namespace {

const std::string kResourceDir = ORVANTO_WIN32_RESOURCES_DIR;

// The two string-table tools, called from this one place.
void exportStringTables(const std::string& scriptPath) { tools::ErstelleCSV(scriptPath); }
void writeScriptFromTable(const std::string& csvPath) { tools::Update_RC(csvPath); }

// The string numbers that resource.h defines (IDS_... n), by identifier.
std::map<std::string, unsigned> stringNumbers() {
  std::ifstream header(kResourceDir + "/resource.h");
  EXPECT_TRUE(header) << "cannot read resource.h";
  const std::regex define(R"(#define\s+(IDS_\w+)\s+(\d+)\s*)");
  std::map<std::string, unsigned> numbers;
  std::smatch match;
  for (std::string line; std::getline(header, line);) {
    if (std::regex_match(line, match, define)) {
      numbers[match[1].str()] = static_cast<unsigned>(std::stoul(match[2].str()));
    }
  }
  return numbers;
}

std::vector<std::string> splitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos;
       start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A text as it stands in an entry of the script, and so in a column of the table.
std::string quoted(std::string_view text) {
  std::string entry(1, '"');
  entry += text;
  entry += '"';
  return entry;
}

TEST(Win32ResourceScript, ExportGivesTheCatalogueTextsInTheGermanAndFrenchColumns) {
  const std::map<std::string, unsigned> numbers = stringNumbers();
  ASSERT_FALSE(numbers.empty()) << "resource.h defines no string numbers";

  ScratchDir dir;
  const std::string script = dir.write("orvanto.rc", readFile(kResourceDir + "/orvanto.rc"));
  exportStringTables(script);
  const std::string table = readFile(script + ".csv");
  ASSERT_TRUE(table.size() >= 2 && table.substr(table.size() - 2) == "\r\n");
  std::vector<std::string> lines = splitAt(table.substr(0, table.size() - 2), "\r\n");

  // No warning lines (a French entry without a German one) and one row per German entry:
  // identifier, German, French, then the empty Italian, English and Spanish columns.
  std::set<std::string> seen;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::vector<std::string> columns = splitAt(line, ";");
    ASSERT_EQ(columns.size(), 6u) << "not a data line of the table";
    const std::string& identifier = columns[0];
    EXPECT_TRUE(seen.insert(identifier).second) << "entry given twice";
    const auto number = numbers.find(identifier);
    ASSERT_NE(number, numbers.end()) << "identifier not defined in resource.h";
    EXPECT_EQ(columns[1], quoted(text::catalogueText(text::Language::German, number->second)));
    EXPECT_EQ(columns[2], quoted(text::catalogueText(text::Language::French, number->second)));
    EXPECT_EQ(columns[3], "");
    EXPECT_EQ(columns[4], "");
    EXPECT_EQ(columns[5], "");
  }
  // Every string number of resource.h has its entry in both tables.
  for (const auto& [identifier, number] : numbers) {
    EXPECT_EQ(seen.count(identifier), 1u) << identifier << " has no German entry";
  }
}

TEST(Win32ResourceScript, WritingTheUnchangedTableBackGivesTheScriptByteForByte) {
  const std::string original = readFile(kResourceDir + "/orvanto.rc");
  ScratchDir dir;
  const std::string script = dir.write("orvanto.rc", original);

  exportStringTables(script);
  writeScriptFromTable(script + ".csv");

  // The tools write every line with CR LF and every entry in their own layout: the new
  // script equals the old one only if the script keeps both.
  EXPECT_EQ(readFile(script + "x"), original);
  EXPECT_EQ(readFile(script), original);
}

}  // namespace
}  // namespace orvanto::testing
