#include "tools/string_tables.h"

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "text/byte_strings.h"
#include "tools/replacement_file.h"
#include "tools/string_table_format.h"

namespace orvanto::tools {

namespace {

// The rows of one German identifier, in script order. An identifier may occur more than
// once; each occurrence has its own row.
using RowIndex = std::map<std::string, std::vector<std::size_t>, std::less<>>;

// The row to which an entry of another language belongs: the first row with its
// identifier at or after `resume` (the row of the previous match), else the first row
// with its identifier at all. A script that lists every language in the same order thus
// meets repeated identifiers in step with the German rows.
const std::size_t* findRow(const RowIndex& index, std::string_view identifier, std::size_t resume) {
  const auto found = index.find(identifier);
  if (found == index.end()) return nullptr;
  const std::vector<std::size_t>& rows = found->second;  // ascending
  const auto atOrAfter = std::lower_bound(rows.begin(), rows.end(), resume);
  return atOrAfter != rows.end() ? &*atOrAfter : &rows.front();
}

void writeDataLine(platform::LineWriter& csv, const StringRow& row) {
  csv.write(row.id);
  for (const ScriptLanguage& language : kLanguages) {
    csv.write(";");
    csv.write(row.*language.text);
  }
  csv.endLine();
}

// Splits a data line of the CSV table into a row. Returns false for a line that is no
// data line: one without ";" or starting with it (warning lines, empty lines).
bool parseDataLine(std::string_view line, StringRow& row) {
  const std::size_t idEnd = line.find(';');
  if (idEnd == std::string_view::npos || idEnd == 0) return false;
  row.id = text::trim(line.substr(0, idEnd));
  std::string_view rest = line.substr(idEnd + 1);
  // The first four text columns end at the next ";"; the last takes whatever remains,
  // further ";" included. A hand-edited line may lack separators at its end: the columns
  // are then filled from the left and the missing ones stay empty (which leaves the
  // script's entries of those languages as they are).
  for (std::size_t column = 0; column + 1 < kLanguages.size(); ++column) {
    const std::size_t end = rest.find(';');
    if (end == std::string_view::npos) {
      row.*kLanguages[column].text = rest;
      rest = {};
    } else {
      row.*kLanguages[column].text = rest.substr(0, end);
      rest.remove_prefix(end + 1);
    }
  }
  row.*kLanguages.back().text = rest;
  return true;
}

}  // namespace

void exportStringTables(const std::string& scriptPath) {
  platform::LineReader script(scriptPath);
  writeReplacing(scriptPath + ".csv", [&script](platform::LineWriter& csv) {
    std::vector<StringRow> rows;
    RowIndex index;
    std::string line;
    for (std::size_t pass = 0; pass < kLanguages.size(); ++pass) {
      const ScriptLanguage& language = kLanguages[pass];
      // Every pass reads the script afresh with both flags clear, as the German pass
      // does: lines before the first LANGUAGE statement belong to no language, and a
      // table left open at the end of the script does not reach into the next pass.
      bool inSection = false;
      bool inTable = false;
      std::size_t resume = 0;
      script.seek(0);
      while (script.readLine(line)) {
        if (text::contains(line, language.marker)) {
          inSection = true;
        } else if (text::contains(line, kAnyLanguageMarker)) {
          inSection = false;
        } else if (!inSection) {
          // Not in a section of this pass's language.
        } else if (line == "STRINGTABLE") {
          inTable = true;
          script.readLine(line);  // the BEGIN of the block
        } else if (line == "END") {
          inTable = false;
        } else if (inTable) {
          const StringEntry entry = splitEntry(line);
          if (pass == 0) {
            index[std::string(entry.identifier)].push_back(rows.size());
            StringRow& row = rows.emplace_back();
            row.id = entry.identifier;
            row.german = entry.text;
          } else if (const std::size_t* row = findRow(index, entry.identifier, resume)) {
            rows[*row].*language.text = entry.text;
            resume = *row;
          } else {
            resume = 0;
            csv.writeLine(formatWarning(language.warningFormat, entry.identifier));
          }
        }
      }
    }
    for (const StringRow& row : rows) writeDataLine(csv, row);
  });
}

void writeScriptFromTable(const std::string& tablePath) {
  constexpr std::string_view kCsvExtension = ".csv";
  if (tablePath.size() <= kCsvExtension.size()) {
    throw std::invalid_argument(tablePath + ": not the name of a CSV table of a resource script");
  }
  const std::string scriptPath = tablePath.substr(0, tablePath.size() - kCsvExtension.size());
  platform::LineReader table(tablePath);
  platform::LineReader script(scriptPath);
  writeReplacing(scriptPath + "x", [&table, &script](platform::LineWriter& out) {
    std::vector<StringRow> rows;
    // The first row of every identifier; a later row with the same identifier is unused.
    std::map<std::string, std::size_t, std::less<>> firstRow;
    std::string line;
    while (table.readLine(line)) {
      StringRow row;
      if (!parseDataLine(line, row)) continue;
      firstRow.emplace(row.id, rows.size());
      rows.push_back(std::move(row));
    }

    // Every line in a section of one of the five languages whose identifier position holds
    // an identifier of the table gets that language's text from the table, unless it is
    // empty there. String-table blocks are not looked for.
    const ScriptLanguage* current = nullptr;
    std::string entryLine;
    while (script.readLine(line)) {
      if (text::contains(line, kAnyLanguageMarker)) {
        current = nullptr;
        for (const ScriptLanguage& language : kLanguages) {
          if (text::contains(line, language.marker)) {
            current = &language;
            break;
          }
        }
      }
      if (current != nullptr) {
        const StringEntry entry = splitEntry(line);
        const auto found = firstRow.find(entry.identifier);
        if (found != firstRow.end()) {
          const StringRow& row = rows[found->second];
          const std::string& newText = row.*current->text;
          if (!newText.empty()) {
            entryLine.clear();
            appendEntryLine(entryLine, row.id, newText);
            out.writeLine(entryLine);
            continue;
          }
        }
      }
      out.writeLine(line);
    }
  });
}

}  // namespace orvanto::tools
