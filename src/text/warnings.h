#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_catalogue.h"

// The warnings of a conversion: things in the input that need the user's eye. None of
// them changes a byte of the output. Each kind has a stable code, for the report and the
// manual page.
namespace orvanto::text {

enum class WarningCode {
  CoordinateSystemsDiffer,  // the original and the mutation in LV95 and LV03, or the reverse
  OriginalInGermanModel,    // the original is in the German model: files swapped?
  MutationInFrenchModel,    // the mutation is in the French model already
  NoCommonArea,             // the area tables of the two files do not overlap (another commune)
  TableNotInOriginal,       // every boundary line of the table is marked
  NoModelLine,              // nothing renamed
  RingsReplaced,            // a ring took the original's vertices: to be checked
  AlreadyUndefined,         // a boundary line whose last attribute is "@" already
  MissingEndOfTable,        // a table without its "ETAB"
  TableTwiceInTopic,        // a table that stands twice in one topic
  OutsideTable,             // an OBJE or vertex line outside a table
  CoordinateNotANumber,     // a vertex whose coordinates are not plain numbers
  CoordinateOutOfRange,     // a vertex outside the range of the file's model
  SingleVertex,             // a boundary line with one vertex
  LinesAfterEnd,            // lines after "ENDE"
  NotText,                  // control bytes, or bytes Windows-1252 leaves undefined
  Utf8InEightBitFile,       // UTF-8 sequences in a file that should be 8-bit
  MixedLineEnds,            // LF and CR LF in one file (for information)
  MapWithoutCrs,            // the map layer's coordinates are neither all LV95 nor all LV03
};
inline constexpr std::size_t kWarningCodeCount = 19;

// The code as the report and the manual page name it, e.g. "W_CRS_MISMATCH".
std::string_view warningCodeName(WarningCode code);

enum class WarningFile { None, Original, Mutation };

// One warning: its kind, where it is, and what its text needs besides.
struct Warning {
  WarningCode code = WarningCode::NoModelLine;
  WarningFile file = WarningFile::None;
  std::int64_t line = 0;  // 1-based; 0 when the warning has no line
  struct Coordinate {
    double east = 0;
    double north = 0;
  };
  std::optional<Coordinate> coordinate;
  // The table concerned (TableNotInOriginal, TableTwiceInTopic), or the two coordinate
  // systems ("LV95 LV03": the original's, then the mutation's) of CoordinateSystemsDiffer.
  std::string detail;
};

// One warning in the user's language, as the report gives each of them.
std::string warningText(const Warning& warning, Language language = uiLanguage());

}  // namespace orvanto::text
