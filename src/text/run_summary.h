#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/text_catalogue.h"

// What a conversion did, counted, and its summary for the user: one line per area-geometry
// table and per emptied table, the new object numbers, then the warnings that need the
// user's eye.
namespace orvanto::text {

// One area-geometry table of the mutation.
struct AreaTableCounts {
  std::string table;  // its name as written, after "TABL ", trimmed (UTF-8)
  bool inOriginal = false;
  std::uint64_t referenceLines = 0;  // boundary lines of the original's table
  std::uint64_t lines = 0;           // boundary lines of the mutation's table
  // What became of them; every line has one of these four outcomes.
  std::uint64_t identical = 0;
  std::uint64_t ringKept = 0;
  std::uint64_t ringReplaced = 0;
  std::uint64_t marked = 0;
  std::uint64_t splitPieces = 0;  // new objects split off at the original's end points
};

// One point table whose contents were dropped.
struct EmptiedTableCounts {
  std::string table;  // as above
  std::uint64_t linesDropped = 0;
};

struct RunSummary {
  std::vector<AreaTableCounts> areaTables;  // in file order
  std::vector<EmptiedTableCounts> emptiedTables;
  std::uint64_t newObjectCount = 0;  // numbers firstNewObject to lastNewObject
  std::int64_t firstNewObject = 0;
  std::int64_t lastNewObject = 0;
  bool modelLineFound = false;  // the German, French or VD model line was met
  bool frenchModel = false;     // the mutation is in the French model already
};

// The summary lines (UTF-8, without line ends) in `language`: per area table the counts
// that are not zero, the emptied tables, the new object numbers; then the warnings: a
// table that the original does not hold, no model line found, rings that took the
// original's vertices, a mutation file in the French model already.
std::vector<std::string> summaryLines(const RunSummary& summary, Language language = uiLanguage());

}  // namespace orvanto::text
