#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/map_model.h"
#include "conversion/conversion_observer.h"

namespace orvanto::app {

// Gathers the map of a conversion run as it goes, on the run's thread: every boundary line
// as written, piece by piece, with its outcome and line numbers; each replaced ring also as
// it was read; the warnings that carry a coordinate. The map never disturbs the run: when
// it cannot be kept (out of memory), the collector drops it and the run goes on.
class MapCollector final : public conversion::ConversionObserver {
 public:
  MapCollector();

  // The map of what the run did so far, finished; null when it could not be kept. Once,
  // after the run.
  std::shared_ptr<const MapContent> finish();

  // ConversionObserver
  bool wantsReferenceLines() const override { return true; }
  void tableStarted(std::string_view tableLine, bool inOriginal,
                    std::size_t referenceLines) override;
  void boundaryLine(const geometry::ReconciledLine& line) override;
  void tableEnded() override {}
  void modelMet(conversion::Model) override {}
  void topicMet(std::string_view topicLine) override;
  void lineRenamed() override {}
  void tableEmptied(std::string_view, std::uint64_t) override {}
  void warningFound(const text::Warning& warning) override;

 private:
  void drop();
  // Fills m_points and m_arcMiddles with the points of `vertices` for MapContent::addLine().
  void takePoints(std::span<const geometry::Vertex> vertices);

  std::shared_ptr<MapContent> m_content;  // null once dropped
  std::string m_topic;
  std::uint32_t m_table = 0;
  // Reused from line to line.
  std::vector<std::optional<geometry::Point>> m_parsed;
  std::vector<geometry::Point> m_points;
  std::vector<std::size_t> m_arcMiddles;
};

}  // namespace orvanto::app
