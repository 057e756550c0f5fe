#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_catalogue.h"
#include "text/warnings.h"

// What a conversion did, counted, and its summary for the user: one line per area-geometry
// table and per emptied table, the new object numbers, then the warnings that need the
// user's eye.
namespace orvanto::text {

// One area-geometry table of the mutation.
struct AreaTableCounts {
  std::string table;  // its name as written, after "TABL ", trimmed (UTF-8)
  std::string topic;  // the name of its topic, the same way; empty before any topic
  bool inOriginal = false;
  std::uint64_t referenceLines = 0;  // boundary lines of the original's table
  std::uint64_t lines = 0;           // boundary lines of the mutation's table
  // What became of them; every line has one of these four outcomes.
  std::uint64_t identical = 0;
  std::uint64_t ringKept = 0;
  std::uint64_t ringReplaced = 0;
  std::uint64_t marked = 0;
  std::uint64_t alreadyUndefined = 0;  // of the marked ones, those whose attribute was "@"
  std::uint64_t splitPieces = 0;       // new objects split off at the original's end points
};

// One point table whose contents were dropped.
struct EmptiedTableCounts {
  std::string table;  // as above
  std::uint64_t linesDropped = 0;
  std::string topic;
};

// One kind of warning: how often, in which file, and the first few lines.
struct WarningCounts {
  static constexpr std::size_t kShownLines = 3;
  WarningCode code = WarningCode::NoModelLine;
  std::uint64_t count = 0;
  std::uint64_t inOriginal = 0;
  std::uint64_t inMutation = 0;
  std::vector<std::int64_t> originalLines;  // the first kShownLines
  std::vector<std::int64_t> mutationLines;
  std::vector<std::string> details;  // the first kShownLines different ones
  Warning first;
};

struct ConversionCounts {
  std::vector<AreaTableCounts> areaTables;  // in file order
  std::vector<EmptiedTableCounts> emptiedTables;
  std::uint64_t newObjectCount = 0;  // numbers firstNewObject to lastNewObject
  std::int64_t firstNewObject = 0;
  std::int64_t lastNewObject = 0;
  bool modelLineFound = false;          // the German, French or VD model line was met
  bool frenchModel = false;             // the mutation is in the French model already
  std::vector<WarningCounts> warnings;  // one per kind, in the order first met
  // Files of an interrupted earlier run beside the mutation file or its backup (paths as
  // found), which the run leaves alone.
  std::vector<std::string> leftovers;
};

// Counts `warning` in with the others of its kind.
void addWarning(ConversionCounts& summary, const Warning& warning);

// The summary lines (UTF-8, without line ends) in `language`, only where there is something
// to say: per area table with boundary lines the counts that are not zero, the tables
// emptied of lines, the new object numbers; then each kind of warning once, with its
// count, the first lines and its code. A table's name is qualified by its topic
// ("Topic.Table") where it stands more than once.
std::vector<std::string> summaryLines(const ConversionCounts& summary,
                                      Language language = uiLanguage());

// One file of an interrupted earlier run, as the report's list of warnings gives it (code
// W_LEFTOVER_FILES).
std::string leftoverText(const std::string& path, Language language = uiLanguage());
inline constexpr std::string_view kLeftoverFilesCode = "W_LEFTOVER_FILES";

// The warning that names the files of an interrupted earlier run (see ConversionCounts).
std::string leftoversWarning(const std::vector<std::string>& leftovers,
                             Language language = uiLanguage());

}  // namespace orvanto::text
