#include "conversion/line_conversion.h"

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/model_catalogue.h"
#include "conversion/table_filters.h"
#include "geometry/area_reconciler.h"
#include "geometry/line_kinds.h"

namespace orvanto::conversion {

namespace {

// Tells the observer what the model renaming did with a line.
void observeTranslation(ConversionObserver& observer, const ModelCatalogue& catalogue,
                        Model& modelSeen, std::string_view line, std::string_view translated) {
  if (modelSeen != catalogue.model()) {
    modelSeen = catalogue.model();
    observer.modelMet(modelSeen);
  }
  if (translated.data() != line.data() && translated != line) observer.lineRenamed();
}

}  // namespace

void convertLines(platform::LineReader& mutation, platform::LineReader& original,
                  platform::LineWriter& output, std::string_view suffix,
                  ConversionObserver* observer, geometry::Threads threads,
                  const platform::CancelToken* cancel) {
  using geometry::LineKind;
  ModelCatalogue catalogue;
  geometry::AreaReconciler reconciler(original, suffix, observer, &mayNameAreaTable, threads,
                                      cancel);
  Model modelSeen = catalogue.model();
  std::string emptiedTable;  // the table line of an emptied table, for the observer

  std::string_view line;  // views the reader's buffer until the next read
  while (mutation.readLine(line)) {
    if (cancel != nullptr) cancel->throwIfRequested();
    const std::string_view translated = catalogue.translateLine(line);
    if (observer != nullptr) observeTranslation(*observer, catalogue, modelSeen, line, translated);
    if (geometry::classifyLine(translated) == LineKind::Table) {
      if (const std::optional<AreaTable> area = findAreaTable(translated, catalogue)) {
        output.writeLine(translated);
        reconciler.reconcileTable(
            translated,
            area->splits ? geometry::SplitPolicy::AtEndPoints : geometry::SplitPolicy::Never,
            mutation, output);
        continue;
      }
      if (isEmptiedPointTable(translated, catalogue)) {
        output.writeLine(translated);
        if (observer != nullptr) emptiedTable.assign(translated);  // the next read reuses it
        std::uint64_t dropped = 0;
        while (mutation.readLine(line) && geometry::classifyLine(line) != LineKind::EndOfTable) {
          if (cancel != nullptr) cancel->throwIfRequested();
          ++dropped;
        }
        output.writeLine(line);  // "ETAB", or an empty line when the file ended first
        if (observer != nullptr) observer->tableEmptied(emptiedTable, dropped);
        continue;
      }
    }
    output.writeLine(translated);
  }
}

}  // namespace orvanto::conversion
