#pragma once

#include <optional>
#include <string_view>

#include "conversion/area_tables.h"
#include "conversion/model_catalogue.h"

namespace orvanto::conversion {

// The point tables whose contents are dropped before the nomenclature topic.
inline constexpr std::string_view kPointTableLine = "TABL Point_particulier";
inline constexpr std::string_view kPointPositionTableLine = "TABL PosPoint_particulier";

// The area-geometry table (kAreaTables) that a table line starts, or nothing: the first
// table whose name first occurs in the line right after "TABL " (the name need not end
// the line). In a VD-model file "Element_surfacique_Geometrie" of the single objects
// topic is not an area-geometry table.
std::optional<AreaTable> findAreaTable(std::string_view tableLine, const ModelCatalogue& catalogue);

// Whether a table line names an area-geometry table as findAreaTable() tells it, whatever
// the model and topic: every table line that findAreaTable() takes passes, and some more.
bool mayNameAreaTable(std::string_view tableLine);

// Whether the contents of the table that a table line starts are dropped: the point
// tables, with white space around the line ignored, before the nomenclature topic has
// been met; never in a VD-model file.
bool isEmptiedPointTable(std::string_view tableLine, const ModelCatalogue& catalogue);

}  // namespace orvanto::conversion
