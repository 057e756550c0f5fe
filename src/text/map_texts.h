#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_catalogue.h"

// The texts of the map layer that a conversion writes beside its report, and of the
// dialog's map (its window, its legend, the list of the lines to check and the text that
// names the line under the pointer), in German and French (UTF-8).
namespace orvanto::text {

// What a feature of the map layer shows, as the legend of its style names it.
enum class MapLegendEntry {
  Identical,     // a boundary line with an identical counterpart
  RingKept,      // a ring that matched, written as read
  RingReplaced,  // a ring that took the original's vertices
  Marked,        // a boundary line without counterpart
  RingBefore,    // the vertices of a replaced ring as they were read
  Split,         // the vertex where a split piece begins
  Warning,       // a warning with a coordinate
};

// The legend's label of `entry`, in `language`.
std::string_view mapLegendLabel(MapLegendEntry entry, Language language = uiLanguage());

// What a line on the dialog's map stands for: the four outcomes of a boundary line as
// written, and a replaced ring's vertices as they were before.
enum class MapOutcome : std::uint8_t { Identical, RingKept, RingReplaced, Marked, RingBefore };
inline constexpr std::size_t kMapOutcomeCount = 5;

// The outcome's name, as the map layer's legend gives it (mapLegendLabel()), e.g.
// "Ring ersetzt".
std::string_view mapOutcomeName(MapOutcome outcome, Language language = uiLanguage());

enum class MapCaption {
  WindowTitle,   // the map window's title
  ShowAll,       // the button that shows the whole map
  Previous,      // the button that zooms to the line to check before the current one
  Next,          // the button that zooms to the next line to check
  LinesToCheck,  // the heading of the list of the lines to check
  Warnings,      // the legend entry of the warnings that carry a coordinate
};

std::string_view mapCaption(MapCaption caption, Language language = uiLanguage());

// A legend entry of the dialog's map: the name and the count, e.g. "markiert (2)".
std::string mapLegendEntry(std::string_view name, std::uint64_t count,
                           Language language = uiLanguage());

// What the map knows of a line, for the texts that name it. Line numbers are 1-based; 0
// when there is none (a ring before has no output line, a marked line no reference).
struct MapLineFacts {
  MapOutcome outcome = MapOutcome::Marked;
  std::string_view table;          // its name, qualified by its topic where needed (UTF-8)
  std::int64_t objectLine = 0;     // the OBJE line in the mutation as read
  std::int64_t outputLine = 0;     // the OBJE line of this piece in the converted file
  std::int64_t referenceLine = 0;  // the counterpart's OBJE line in the original
};

// The text that names the line under the pointer, e.g. "SurfaceCS_Geometrie, Zeile 106:
// Ring ersetzt (konvertiert Zeile 109, Original Zeile 29)".
std::string mapLineDescription(const MapLineFacts& facts, Language language = uiLanguage());

// An entry of the list of the lines to check, e.g. "Zeile 120: markiert".
std::string mapCheckEntry(const MapLineFacts& facts, Language language = uiLanguage());

}  // namespace orvanto::text
