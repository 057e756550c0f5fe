#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "conversion/conversion_observer.h"
#include "geometry/boundary_line_checks.h"
#include "geometry/line_kinds.h"
#include "platform/line_reader.h"
#include "text/warnings.h"

namespace orvanto::conversion {

// Looks at the input of a conversion while it is read anyway, and tells the observer of the
// run (warningFound) what needs the user's eye: coordinate systems that differ, files that
// look swapped or from another commune, broken structure, bytes that are not text, mixed
// line ends, boundary lines that are undefined already. It changes nothing that is written.
//
// It stands between the conversion and the run's observer: every event goes on to `next`
// unchanged, and the boundary lines and tables on their way are checked. The line loop
// hands it the mutation's other lines. A boundary line of the mutation with an identical
// counterpart in the original, and every boundary line of the original, gets a glance
// (BoundaryLineChecks::checkBriefly); the others are checked vertex by vertex: where the
// result may need a look. Of the original it checks what the run reads of it: the lines
// before its first table (from the look ahead at its start) and the tables loaded for the
// mutation (OriginalChecks), so that the warnings do not depend on how far the original
// was read ahead.
class InputChecks final : public ConversionObserver {
 public:
  // How many bytes of the original's start are looked at.
  static constexpr std::size_t kHeadBytes = std::size_t{64} << 10;

  InputChecks(ConversionObserver& next, std::string_view originalHead);

  // How the original's tables are to be checked as they are loaded.
  geometry::OriginalChecks originalChecks() const { return {m_originalRange}; }

  // A line of the mutation that the line loop reads (not those of area tables), with its
  // kind and number; and a line of a table that is emptied.
  void mutationLine(std::string_view line, geometry::LineKind kind, std::int64_t number);
  void emptiedTableLine(std::string_view line, geometry::LineKind kind, std::int64_t number);
  // The table whose table line came last has been read up to and including its "ETAB" (or
  // the end of the file) without passing mutationLine().
  void tableReadElsewhere();
  // The mutation has been read to its end: the checks that need the whole run.
  void finish(const platform::LineReader::LineEnds& mutationLineEnds);

  // ConversionObserver
  bool wantsReferenceLines() const override { return m_next.wantsReferenceLines(); }
  void tableStarted(std::string_view tableLine, bool inOriginal,
                    std::size_t referenceLines) override;
  void originalTableChecked(const geometry::TableChecks& checks) override;
  void boundaryLine(const geometry::ReconciledLine& line) override;
  void tableLineInside(std::int64_t line) override;
  void tableEnded() override;
  void modelMet(Model model) override;
  void lineRenamed() override { m_next.lineRenamed(); }
  void topicMet(std::string_view topicLine) override { m_next.topicMet(topicLine); }
  void tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) override {
    m_next.tableEmptied(tableLine, linesDropped);
  }
  void warningFound(const text::Warning& warning) override { m_next.warningFound(warning); }

 private:
  void checkOriginalHead(std::string_view head);
  void checkBytes(std::string_view line, text::WarningFile file, std::int64_t number);
  void checkFindings(const std::vector<geometry::Finding>& findings, text::WarningFile file);
  void warn(text::WarningCode code, text::WarningFile file, std::int64_t line,
            std::optional<geometry::Point> at = std::nullopt, std::string detail = {});
  void endTable(std::int64_t number);

  ConversionObserver& m_next;
  std::optional<geometry::CoordinateBox> m_originalRange;
  geometry::BoundaryLineChecks::Extent m_originalExtent;
  std::optional<geometry::BoundaryLineChecks> m_mutationChecks;  // once its model is known
  std::optional<geometry::CoordinateBox> m_mutationRange;

  // The structure of the mutation, as the line loop sees it.
  bool m_inTable = false;
  bool m_ended = false;  // "ENDE" read
  std::unordered_set<std::string> m_tablesOfTopic;
  std::int64_t m_tableLine = 0;  // the number of the last table line
  std::int64_t m_modelLine = 0;  // the number of the mutation's model line
  bool m_knownModel = false;     // it names one of the models the conversion knows

  // The area table being reconciled.
  bool m_tableInOriginal = true;
  std::string m_tableName;
  std::uint64_t m_tableBoundaryLines = 0;
  std::vector<geometry::Finding> m_findings;  // scratch
};

// How the original's tables are checked as they are loaded, from the start of the original
// (InputChecks::kHeadBytes of it): what InputChecks::originalChecks() gives for it.
geometry::OriginalChecks originalChecksFor(std::string_view originalHead);

// The range of coordinates a model line promises: LV95 for a model of the 1995 frame
// ("LV95", "MN95"), LV03 for one of the 1903 frame; none when the name says neither.
std::optional<geometry::CoordinateBox> rangeOfModel(std::string_view modelLine);

}  // namespace orvanto::conversion
