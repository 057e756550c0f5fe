#include "conversion/table_filters.h"

#include "text/byte_strings.h"

namespace orvanto::conversion {

namespace {

// Where the name of a table stands in its table line: after "TABL ".
constexpr std::size_t kNameStart = 5;

// The area-geometry table that the single objects topic of a VD-model file holds as an
// ordinary table.
constexpr std::string_view kSurfaceElements = "Element_surfacique_Geometrie";

// The area-geometry table whose name stands after "TABL " in a table line, whatever the
// model and topic.
std::optional<AreaTable> namedAreaTable(std::string_view tableLine) {
  for (const AreaTable& table : kAreaTables) {
    if (tableLine.find(table.name) == kNameStart) return table;
  }
  return std::nullopt;
}

}  // namespace

std::optional<AreaTable> findAreaTable(std::string_view tableLine,
                                       const ModelCatalogue& catalogue) {
  const std::optional<AreaTable> table = namedAreaTable(tableLine);
  if (table && table->name == kSurfaceElements && catalogue.model() == Model::Vd &&
      catalogue.isInTopic(ModelCatalogue::kSingleObjectsTopic)) {
    return std::nullopt;
  }
  return table;
}

bool mayNameAreaTable(std::string_view tableLine) { return namedAreaTable(tableLine).has_value(); }

bool isEmptiedPointTable(std::string_view tableLine, const ModelCatalogue& catalogue) {
  if (catalogue.model() == Model::Vd) return false;
  const std::string_view trimmed = text::trim(tableLine);
  return (trimmed == kPointTableLine || trimmed == kPointPositionTableLine) &&
         !catalogue.hasMetTopic(ModelCatalogue::kNomenclatureTopic);
}

}  // namespace orvanto::conversion
