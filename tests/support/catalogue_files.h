#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/model_catalogue.h"

// Transfer files with every table of the model catalogue (conversion::kTableLines), as the
// whole-file tests generate them. Tables are named by their index in the catalogue.
namespace orvanto::testing {

// An original and a mutation, as bytes.
struct FilePair {
  std::string original;
  std::string mutation;
};

// The first table of each topic: index of the first table of topics 1 to 21 (index 0 stands
// for the model line and holds no tables).
inline constexpr std::array<std::size_t, conversion::kTopicCount> kTopicFirstTable{
    0,   0,   9,   18,  27,  48,  64,  71,  81,  102, 114,
    118, 127, 132, 137, 138, 144, 147, 150, 162, 175, 186};

// One past the index of the last table of `topic` (1 to 21).
constexpr std::size_t topicTablesEnd(std::size_t topic) {
  return topic + 1 < conversion::kTopicCount ? kTopicFirstTable[topic + 1]
                                             : conversion::kTableCount;
}

// The topic (1 to 21) of table `table`.
std::size_t topicOfTable(std::size_t table);

// Whether table `table` is one of the area-geometry tables (conversion::kAreaTables).
bool isAreaTable(std::size_t table);

// The area-geometry tables in catalogue order: thirteen, as one name stands in two topics.
const std::vector<std::size_t>& areaTableIndexes();

// The table line of table `table`, German or French.
std::string tableLine(std::size_t table, bool german);

// A transfer file with every table of the catalogue in catalogue order: `header` (the lines
// before the model line), the model line, each topic with all its tables, "EMOD" and "ENDE";
// model, topic and table lines in German or French, every line followed by `lineEnd`. What
// stands between a table line and its "ETAB" is what `body` gives for the table: lines, each
// with its line end.
std::string catalogueFile(const std::vector<std::string>& header, bool german,
                          const std::string& lineEnd,
                          const std::function<const std::string&(std::size_t table)>& body);

// Appends `line` and `lineEnd` to `out`.
void appendLine(std::string_view line, const std::string& lineEnd, std::string& out);

// The lines joined into a file, each followed by `lineEnd`.
std::string joinLines(const std::vector<std::string>& lines, const std::string& lineEnd);

}  // namespace orvanto::testing
