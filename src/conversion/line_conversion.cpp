#include "conversion/line_conversion.h"

#include <string>

#include "conversion/model_catalogue.h"
#include "conversion/table_filters.h"
#include "geometry/reconciliation.h"

namespace orvanto::conversion {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

void convertLines(platform::LineReader& mutation, platform::LineReader& original,
                  platform::LineWriter& output, std::string_view suffix) {
  ModelCatalogue catalogue;
  geometry::AreaReconciler reconciler;
  reconciler.m_strSuffix = suffix;
  reconciler.StartRun();

  std::string_view line;  // views the reader's buffer until the next read
  std::string tableLine;
  while (mutation.readLine(line)) {
    const std::string_view translated = catalogue.TranslateLine(line);
    if (StartsWith(translated, "TABL")) {
      if (IsAreaGeometryTable(translated, catalogue, reconciler.m_writer.m_bNoSplit)) {
        output.writeLine(translated);
        tableLine.assign(translated);
        reconciler.ReconcileAreaTable(tableLine, mutation, original, output);
        continue;
      }
      if (ShouldEmptyTable(translated, catalogue)) {
        output.writeLine(translated);
        while (mutation.readLine(line) && line != "ETAB") {
        }
        output.writeLine(line);  // "ETAB", or an empty line when the file ended first
        continue;
      }
    }
    output.writeLine(translated);
  }
}

}  // namespace orvanto::conversion
