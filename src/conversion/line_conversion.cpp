#include "conversion/line_conversion.h"

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/input_checks.h"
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
                  const platform::CancelToken* cancel, const geometry::SharedOriginal* shared) {
  using geometry::LineKind;
  ModelCatalogue catalogue;
  // With an observer, the input is checked on the way; the checks pass every event on.
  std::optional<InputChecks> checks;
  if (observer != nullptr) checks.emplace(*observer, original.peek(InputChecks::kHeadBytes));
  ConversionObserver* events = checks ? &*checks : nullptr;
  std::optional<geometry::SharedReferenceTables> sharedTables;
  std::optional<geometry::AreaReconciler> reconciler;
  if (shared != nullptr) {
    sharedTables.emplace(*shared, original);
    reconciler.emplace(*sharedTables, suffix, events, cancel);
  } else {
    reconciler.emplace(original, suffix, events, &mayNameAreaTable, threads, cancel,
                       checks ? std::optional(checks->originalChecks()) : std::nullopt);
  }
  Model modelSeen = catalogue.model();
  std::string emptiedTable;  // the table line of an emptied table, for the observer

  std::string_view line;  // views the reader's buffer until the next read
  while (mutation.readLine(line)) {
    if (cancel != nullptr) cancel->throwIfRequested();
    // The renaming keeps a line's keyword, and so its kind.
    const LineKind kind = geometry::classifyLine(line);
    if (checks) checks->mutationLine(line, kind, mutation.linesRead());
    const std::string_view translated = catalogue.translateLine(line);
    if (events != nullptr) {
      observeTranslation(*events, catalogue, modelSeen, line, translated);
      if (kind == LineKind::Topic) events->topicMet(translated);
    }
    if (kind == LineKind::Table) {
      if (const std::optional<AreaTable> area = findAreaTable(translated, catalogue)) {
        output.writeLine(translated);
        reconciler->reconcileTable(
            translated,
            area->splits ? geometry::SplitPolicy::AtEndPoints : geometry::SplitPolicy::Never,
            mutation, output);
        if (checks) checks->tableReadElsewhere();
        continue;
      }
      if (isEmptiedPointTable(translated, catalogue)) {
        output.writeLine(translated);
        if (events != nullptr) emptiedTable.assign(translated);  // the next read reuses it
        std::uint64_t dropped = 0;
        while (mutation.readLine(line)) {
          const LineKind dropping = geometry::classifyLine(line);
          if (dropping == LineKind::EndOfTable) break;
          if (cancel != nullptr) cancel->throwIfRequested();
          if (checks) checks->emptiedTableLine(line, dropping, mutation.linesRead());
          ++dropped;
        }
        output.writeLine(line);  // "ETAB", or an empty line when the file ended first
        if (checks) checks->tableReadElsewhere();
        if (events != nullptr) events->tableEmptied(emptiedTable, dropped);
        continue;
      }
    }
    output.writeLine(translated);
  }
  if (checks) checks->finish(mutation.lineEnds());
}

}  // namespace orvanto::conversion
