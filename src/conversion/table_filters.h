#pragma once

#include <string_view>

#include "conversion/model_catalogue.h"

namespace orvanto::conversion {

// True for the table line of one of the twelve area-geometry tables (texts 13 to 24, the
// name right after "TABL "); sets `m_bNoSplit` for the tables whose lines are never split.
// In a VD-model file "Element_surfacique_Geometrie" of the topic with index 5 is not one.
bool IsAreaGeometryTable(std::string_view line, const ModelCatalogue& catalogue, bool& m_bNoSplit);

// True for "TABL Point_particulier" and "TABL PosPoint_particulier" (white space around
// the line ignored) before the nomenclature topic, except in a VD-model file.
bool ShouldEmptyTable(std::string_view line, const ModelCatalogue& catalogue);

}  // namespace orvanto::conversion
