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
void exportStringTables(const std::string& scriptPath) { tools::exportStringTables(scriptPath); }
void writeScriptFromTable(const std::string& csvPath) { tools::writeScriptFromTable(csvPath); }

// The catalogue text that the string table entry `identifier` must hold.
std::string catalogueText(text::Language language, const std::string& identifier) {
  using text::Caption;
  static const std::map<std::string, Caption> captions = {
      {"IDS_ORIGINAL_FILE", Caption::OriginalFile},
      {"IDS_MUTATION_FILE", Caption::MutationFile},
      {"IDS_SELECT_FILE", Caption::SelectFile},
      {"IDS_STATUS_LABEL", Caption::StatusLabel},
      {"IDS_START_CONVERSION", Caption::StartConversion},
      {"IDS_CLOSE", Caption::Close},
      {"IDS_SELECT_FILES", Caption::SelectFiles},
      {"IDS_WINDOW_TITLE", Caption::WindowTitle},
  };
  if (const auto found = captions.find(identifier); found != captions.end()) {
    return std::string(text::caption(found->second, language));
  }
  // The status text of a run is the mutation path, one blank, then this text.
  if (identifier == "IDS_CONVERTING") return text::convertingStatus("", language).substr(1);
  if (identifier == "IDS_SUCCESS") return std::string(text::successStatus(false, language));
  if (identifier == "IDS_SUCCESS_TEST_MODE") {
    return std::string(text::successStatus(true, language));
  }
  if (identifier == "IDS_FAILURE") return std::string(text::failureMessage(language));
  if (identifier == "IDS_FAILURE_CAPTION") return std::string(text::failureCaption(language));
  ADD_FAILURE() << identifier << " is no text of the catalogue";
  return {};
}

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
std::string asEntryText(std::string_view text) {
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
    EXPECT_EQ(columns[1], asEntryText(catalogueText(text::Language::German, identifier)));
    EXPECT_EQ(columns[2], asEntryText(catalogueText(text::Language::French, identifier)));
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
