#pragma once

#include <memory>
#include <string>

#include "conversion/conversion_observer.h"
#include "conversion/conversion_report.h"

namespace orvanto::conversion {

// The map layer of one conversion run: a GeoJSON file with one feature per boundary line
// as written (each piece of a split line apart), and beside it a QML style of the same
// name ("m.geojson" -> "m.qml") that colours the features by outcome.
//
// Like the report, the layer is written as the run goes, beside its path, and takes its
// name in finish(): the path never holds half a layer. A layer that cannot be written
// never disturbs the conversion: the failure is kept for failure().
class MapLayer final : public ConversionObserver {
 public:
  // Writes the layer to `path`. A path that names the original, the mutation file or its
  // backup is refused: the layer would replace a file of the run.
  MapLayer(const std::string& path, const std::string& originalPath,
           const std::string& mutationPath, bool testMode);
  ~MapLayer();
  MapLayer(const MapLayer&) = delete;
  MapLayer& operator=(const MapLayer&) = delete;

  // Ends the layer and its style and puts both in place.
  void finish(RunOutcome outcome);
  // Why the layer was not written, in the user's language; empty when it was.
  const std::string& failure() const noexcept { return m_failure; }

  // ConversionObserver
  bool wantsReferenceLines() const override;
  void tableStarted(std::string_view tableLine, bool inOriginal,
                    std::size_t referenceLines) override;
  void boundaryLine(const geometry::ReconciledLine& line) override;
  void tableEnded() override;
  void modelMet(Model model) override;
  void lineRenamed() override;
  void tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) override;
  void topicMet(std::string_view topicLine) override;
  void warningFound(const text::Warning& warning) override;

 private:
  class File;  // the layer file and its features

  std::unique_ptr<File> m_file;  // null when it failed
  std::string m_failure;
};

}  // namespace orvanto::conversion
