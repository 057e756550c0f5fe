#pragma once

#include <string_view>

#include "text/text_catalogue.h"

// The texts of the map layer that a conversion writes beside its report.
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

}  // namespace orvanto::text
