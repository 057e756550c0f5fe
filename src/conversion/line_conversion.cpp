#include "conversion/line_conversion.h"

#include <optional>

#include "conversion/model_catalogue.h"
#include "conversion/table_filters.h"
#include "geometry/area_reconciler.h"
#include "geometry/line_kinds.h"

namespace orvanto::conversion {

void convertLines(platform::LineReader& mutation, platform::LineReader& original,
                  platform::LineWriter& output, std::string_view suffix) {
  using geometry::LineKind;
  ModelCatalogue catalogue;
  geometry::AreaReconciler reconciler(suffix);

  std::string_view line;  // views the reader's buffer until the next read
  while (mutation.readLine(line)) {
    const std::string_view translated = catalogue.translateLine(line);
    if (geometry::classifyLine(translated) == LineKind::Table) {
      if (const std::optional<AreaTable> area = findAreaTable(translated, catalogue)) {
        output.writeLine(translated);
        reconciler.reconcileTable(
            translated,
            area->splits ? geometry::SplitPolicy::AtEndPoints : geometry::SplitPolicy::Never,
            mutation, original, output);
        continue;
      }
      if (isEmptiedPointTable(translated, catalogue)) {
        output.writeLine(translated);
        while (mutation.readLine(line) && geometry::classifyLine(line) != LineKind::EndOfTable) {
        }
        output.writeLine(line);  // "ETAB", or an empty line when the file ended first
        continue;
      }
    }
    output.writeLine(translated);
  }
}

}  // namespace orvanto::conversion
