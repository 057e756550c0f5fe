/*
 * Answers questions about the catalogue's tables by index and writes whole files from it.
 * catalogueFile() sets the model, topic, table and closing lines itself and asks a callback for
 * what stands inside each table, so two files with different bodies or languages still have the
 * same structure. The area-geometry tables are recognised by their French names whichever language
 * is written.
 */
#include "support/catalogue_files.h"

#include <algorithm>

#include "conversion/area_tables.h"

namespace orvanto::testing {

std::size_t topicOfTable(std::size_t table) {
  // Takes the first topic whose end lies beyond the table, so `table` must be an index within the
  // catalogue. If topic 1 ended at 5, table 4 would be in topic 1 and table 5 in topic 2.
  std::size_t topic = 1;
  while (topicTablesEnd(topic) <= table) ++topic;
  return topic;
}

bool isAreaTable(std::size_t table) {
  const std::string_view name = conversion::kTableLines[table].french.substr(5);  // after "TABL "
  return std::any_of(conversion::kAreaTables.begin(), conversion::kAreaTables.end(),
                     [name](const conversion::AreaTable& area) { return area.name == name; });
}

const std::vector<std::size_t>& areaTableIndexes() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::size_t> indexes = [] {
    std::vector<std::size_t> found;
    for (std::size_t t = 0; t < conversion::kTableCount; ++t) {
      if (isAreaTable(t)) found.push_back(t);
    }
    return found;
  }();
  return indexes;
}

std::string tableLine(std::size_t table, bool german) {
  const conversion::ModelLine& line = conversion::kTableLines[table];
  return std::string(german ? line.german : line.french);
}

std::string catalogueFile(const std::vector<std::string>& header, bool german,
                          const std::string& lineEnd,
                          const std::function<const std::string&(std::size_t table)>& body) {
  auto name = [german](const conversion::ModelLine& line) {
    return german ? line.german : line.french;
  };
  std::size_t size = 0;
  // `body` is called twice for each table, here for the size and below for the text, so it should
  // be cheap and repeatable. The sum only serves the reservation; the 64 bytes per table leave
  // room for the lines around the bodies.
  for (std::size_t t = 0; t < conversion::kTableCount; ++t) size += body(t).size();
  std::string file = joinLines(header, lineEnd);
  file.reserve(file.size() + size + 64 * conversion::kTableCount);
  appendLine(name(conversion::kTopicLines[0]), lineEnd, file);
  for (std::size_t topic = 1; topic < conversion::kTopicCount; ++topic) {
    appendLine(name(conversion::kTopicLines[topic]), lineEnd, file);
    for (std::size_t t = kTopicFirstTable[topic]; t < topicTablesEnd(topic); ++t) {
      appendLine(name(conversion::kTableLines[t]), lineEnd, file);
      // Added as it is: a body must bring its own line ends, or "ETAB" would run on from its last
      // line.
      file += body(t);
      appendLine("ETAB", lineEnd, file);
    }
    appendLine("ETOP", lineEnd, file);
  }
  appendLine("EMOD", lineEnd, file);
  appendLine("ENDE", lineEnd, file);
  return file;
}

void appendLine(std::string_view line, const std::string& lineEnd, std::string& out) {
  out += line;
  out += lineEnd;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + lineEnd.size();
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& line : lines) appendLine(line, lineEnd, bytes);
  return bytes;
}

}  // namespace orvanto::testing
