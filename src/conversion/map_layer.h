#pragma once

#include <memory>
#include <optional>
#include <string>

#include "conversion/conversion_observer.h"
#include "conversion/conversion_report.h"
#include "text/warnings.h"

namespace orvanto::conversion {

// The map layer of one conversion run: a GeoJSON file with one feature per boundary line
// as written (each piece of a split line apart), a point where each split piece begins, the
// original vertices of each ring that took the original's, and a point for each warning
// that has a coordinate. Beside it, a QML style of the same base name ("m.geojson" ->
// "m.qml"), which QGIS loads with the layer, colours the features by outcome.
// doc/orvanto-convert.1 lists the properties.
//
// Like the report, the layer is written as the run goes, beside its path, and takes its
// name in finish(): the path never holds half a layer. A layer that cannot be written
// never disturbs the conversion: the failure is kept for failure().
class MapLayer final : public ConversionObserver {
 public:
  // Writes the layer to `path` and its style beside it. A path that names the original,
  // the mutation file or its backup, or whose style would, is refused: the layer would
  // replace a file of the run. So is a path that ends in ".qml", the style's own name.
  MapLayer(const std::string& path, const std::string& originalPath,
           const std::string& mutationPath, bool testMode);
  ~MapLayer();
  MapLayer(const MapLayer&) = delete;
  MapLayer& operator=(const MapLayer&) = delete;

  // Ends the layer with its coordinate system, when its coordinates tell one, and puts it
  // and its style in place.
  void finish(RunOutcome outcome);
  // Why the layer was not written, in the user's language; empty when it was.
  const std::string& failure() const noexcept { return m_failure; }
  // After finish(), for a layer written whose coordinates lie neither all in LV95 nor all
  // in LV03: the warning that the layer names no coordinate system. The run's report
  // takes it in with the others.
  const std::optional<text::Warning>& warning() const noexcept { return m_warning; }

  // The path of the style of a layer at `path`: the same, with ".qml" in place of the file
  // name's last extension (or after it, when it has none), as QGIS looks for it.
  static std::string stylePath(const std::string& path);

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

  template <typename Write>
  void write(Write&& write);

  std::unique_ptr<File> m_file;  // null when it failed
  std::string m_failure;
  std::optional<text::Warning> m_warning;
  std::string m_topic;         // the topic being read, as the report names it
  std::string m_originalPath;  // the run's files, which the layer must not replace
  std::string m_mutationPath;
};

}  // namespace orvanto::conversion
