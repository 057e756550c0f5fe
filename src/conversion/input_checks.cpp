/*
 * Passes the events of a conversion run on to the next observer and sends it warnings about the
 * input in between. Construction checks the start of the original; then mutationLine() follows the
 * mutation's structure line by line, while the observer events bring the area tables and their
 * boundary lines. Both paths share state: mutationLine() records the table and model line numbers
 * that later events put in their warnings, so it must see a line before the event which that line
 * causes. finish() comes last and compares the ground that the area tables of both files cover.
 */
#include "conversion/input_checks.h"

#include <utility>

#include "conversion/model_catalogue.h"
#include "text/byte_strings.h"
#include "text/windows_1252.h"

namespace orvanto::conversion {

namespace {

using geometry::LineKind;
using text::WarningCode;
using text::WarningFile;

// Where the name of a table stands in its table line: after "TABL ".
constexpr std::size_t kNameStart = 5;

// As the summary names a table: after "TABL ", trimmed, as UTF-8.
std::string tableName(std::string_view tableLine) {
  // A line shorter than five bytes would make substr() throw; with the cap, the four bytes "TABL"
  // give an empty name.
  return text::utf8FromWindows1252(
      text::trim(tableLine.substr(std::min(kNameStart, tableLine.size()))));
}

std::string_view systemName(geometry::CoordinateSystem system) {
  return system == geometry::CoordinateSystem::Lv95 ? "LV95" : "LV03";
}

}  // namespace

std::optional<geometry::CoordinateBox> rangeOfModel(std::string_view modelLine) {
  // The frame may stand anywhere in the line, in this spelling only. LV95 is tried first, so a
  // line that names both frames gets its range.
  for (const std::string_view frame : {"LV95", "MN95"}) {
    if (modelLine.find(frame) != std::string_view::npos) return geometry::kLv95Range;
  }
  for (const std::string_view frame : {"LV03", "MN03"}) {
    if (modelLine.find(frame) != std::string_view::npos) return geometry::kLv03Range;
  }
  return std::nullopt;
}

InputChecks::InputChecks(ConversionObserver& next, std::string_view originalHead) : m_next(next) {
  checkOriginalHead(originalHead);
}

void InputChecks::warn(WarningCode code, WarningFile file, std::int64_t line,
                       std::optional<geometry::Point> at, std::string detail) {
  text::Warning warning;
  warning.code = code;
  warning.file = file;
  warning.line = line;
  if (at) warning.coordinate = text::Warning::Coordinate{at->east, at->north};
  warning.detail = std::move(detail);
  m_next.warningFound(warning);
}

void InputChecks::checkBytes(std::string_view line, WarningFile file, std::int64_t number) {
  const text::UnusualBytes found = text::findUnusualBytes(line);
  if (!found.any()) return;
  if (found.control || found.undefined) warn(WarningCode::NotText, file, number);
  if (found.utf8) warn(WarningCode::Utf8InEightBitFile, file, number);
}

void InputChecks::checkFindings(const std::vector<geometry::Finding>& findings, WarningFile file) {
  using Kind = geometry::Finding::Kind;
  // A line with control bytes and undefined bytes is one line that is not text.
  std::int64_t notTextLine = 0;
  for (const geometry::Finding& finding : findings) {
    switch (finding.kind) {
      case Kind::NotANumber:
        warn(WarningCode::CoordinateNotANumber, file, finding.line);
        break;
      case Kind::OutOfRange:
        warn(WarningCode::CoordinateOutOfRange, file, finding.line, finding.at);
        break;
      case Kind::SingleVertex:
        warn(WarningCode::SingleVertex, file, finding.line);
        break;
      case Kind::ControlBytes:
      case Kind::UndefinedBytes:
        if (finding.line != notTextLine) warn(WarningCode::NotText, file, finding.line);
        notTextLine = finding.line;
        break;
      case Kind::Utf8Sequence:
        warn(WarningCode::Utf8InEightBitFile, file, finding.line);
        break;
    }
  }
}

// The lines of the original before its first table: its model, and their bytes; and how
// the lines of the whole look ahead end.
void InputChecks::checkOriginalHead(std::string_view head) {
  bool tables = false;
  std::int64_t number = 0;
  bool firstCrLf = false;
  bool endsMixed = false;
  for (std::size_t start = 0; start < head.size();) {
    const std::size_t end = head.find('\n', start);
    if (end == std::string_view::npos) break;  // a line the look ahead cut off
    ++number;
    std::string_view line = head.substr(start, end - start);
    const bool crLf = !line.empty() && line.back() == '\r';
    if (crLf) line.remove_suffix(1);
    if (number == 1) {
      firstCrLf = crLf;
    } else if (crLf != firstCrLf && !endsMixed) {
      endsMixed = true;
      warn(WarningCode::MixedLineEnds, WarningFile::Original, number);
    }
    start = end + 1;
    // Lines after the first table line are read only for their line ends, so the loop goes on
    // instead of stopping there.
    if (tables) continue;
    const LineKind kind = geometry::classifyLine(line);
    if (kind == LineKind::Table) {
      tables = true;
      continue;
    }
    checkBytes(line, WarningFile::Original, number);
    if (kind == LineKind::Model && !m_originalRange) {
      m_originalRange = rangeOfModel(line);
      if (text::startsWith(line, kTopicLines[0].german)) {
        warn(WarningCode::OriginalInGermanModel, WarningFile::Original, number);
      }
    }
  }
}

// Needs no InputChecks and sends no warnings, so it can serve before the run's observer exists. A
// table line ahead of the model line ends the search with no range.
geometry::OriginalChecks originalChecksFor(std::string_view originalHead) {
  // The first model line before the first table line, as checkOriginalHead() finds it.
  for (std::size_t start = 0; start < originalHead.size();) {
    const std::size_t end = originalHead.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string_view line = originalHead.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    const LineKind kind = geometry::classifyLine(line);
    if (kind == LineKind::Table) break;
    if (kind == LineKind::Model) return {rangeOfModel(line)};
  }
  return {};
}

void InputChecks::mutationLine(std::string_view line, LineKind kind, std::int64_t number) {
  // After "ENDE" nothing changes the state any more; each line that is not blank gets its own
  // warning.
  if (m_ended) {
    if (!text::trim(line).empty()) warn(WarningCode::LinesAfterEnd, WarningFile::Mutation, number);
    return;
  }
  checkBytes(line, WarningFile::Mutation, number);
  switch (kind) {
    case LineKind::Model:
      // Zero means no model line yet, so line numbers must start at 1. Later model lines change
      // neither the number nor the range.
      if (m_modelLine == 0) {
        m_modelLine = number;
        m_mutationRange = rangeOfModel(line);
      }
      break;
    case LineKind::Topic:
    case LineKind::EndOfTopic:
    case LineKind::EndOfModel:
      endTable(number);
      // Table names need to be unique only within a topic: the same name in two topics is no
      // repetition.
      m_tablesOfTopic.clear();
      break;
    case LineKind::Table:
      endTable(number);
      m_inTable = true;
      m_tableLine = number;
      if (!m_tablesOfTopic.emplace(line).second) {
        warn(WarningCode::TableTwiceInTopic, WarningFile::Mutation, number, std::nullopt,
             tableName(line));
      }
      break;
    case LineKind::EndOfTable:
      m_inTable = false;
      break;
    case LineKind::Object:
    case LineKind::StartPoint:
    case LineKind::LinePoint:
    case LineKind::ArcPoint:
      if (!m_inTable) warn(WarningCode::OutsideTable, WarningFile::Mutation, number);
      break;
    case LineKind::EndOfTransfer:
      endTable(number);
      m_ended = true;
      break;
    case LineKind::EndOfLine:
    case LineKind::Other:
      break;
  }
}

// A line that begins something else while a table is open: the table lacks its "ETAB".
void InputChecks::endTable(std::int64_t number) {
  if (m_inTable) warn(WarningCode::MissingEndOfTable, WarningFile::Mutation, number);
  m_inTable = false;
}

void InputChecks::emptiedTableLine(std::string_view line, LineKind kind, std::int64_t number) {
  checkBytes(line, WarningFile::Mutation, number);
  // The table's "ETAB" is missing: the emptying runs on through other tables.
  if ((kind == LineKind::Table || kind == LineKind::Topic) && m_inTable) {
    warn(WarningCode::MissingEndOfTable, WarningFile::Mutation, number);
    // Clearing the flag keeps it to one warning, however many further tables the emptying runs
    // through. An "ETAB" seen here leaves the flag alone; tableReadElsewhere() or mutationLine()
    // clears it.
    m_inTable = false;
  }
}

// Without this call the next "TABL" or "TOPI" line would be reported as a missing "ETAB", since
// mutationLine() did not see the one that was read.
void InputChecks::tableReadElsewhere() { m_inTable = false; }

void InputChecks::tableStarted(std::string_view tableLine, bool inOriginal,
                               std::size_t referenceLines) {
  m_tableInOriginal = inOriginal;
  m_tableName = tableName(tableLine);
  m_tableBoundaryLines = 0;
  // Made at the first area table and kept for the run, so its extent can span all area tables. It
  // takes the range of the model line read by then; a later one has no effect.
  if (!m_mutationChecks) m_mutationChecks.emplace(m_mutationRange);
  m_next.tableStarted(tableLine, inOriginal, referenceLines);
}

void InputChecks::originalTableChecked(const geometry::TableChecks& checks) {
  checkFindings(checks.findings, WarningFile::Original);
  if (checks.tableLineInside != 0) {
    warn(WarningCode::MissingEndOfTable, WarningFile::Original, checks.tableLineInside);
  }
  m_originalExtent.add(checks.extent);
  m_next.originalTableChecked(checks);
}

void InputChecks::boundaryLine(const geometry::ReconciledLine& reconciled) {
  ++m_tableBoundaryLines;
  if (reconciled.line != nullptr) {
    const geometry::BoundaryLine& line = *reconciled.line;
    m_findings.clear();
    // A line with an identical counterpart has the original's texts: it needs no more than a
    // glance. The others are checked vertex by vertex.
    if (reconciled.outcome == geometry::LineOutcome::Identical) {
      m_mutationChecks->checkBriefly(line, m_findings);
    } else {
      m_mutationChecks->check(line, m_findings);
    }
    checkFindings(m_findings, WarningFile::Mutation);
    // The last attribute is "@" (the text after the last blank, or the whole line).
    const std::string_view obje = line.objectLine;
    // "OBJE 7 @" matches, "OBJE 7 a@" does not, as the blank is part of the test.
    if (obje == "@" || text::endsWith(obje, " @")) {
      warn(WarningCode::AlreadyUndefined, WarningFile::Mutation, line.objectLineNumber);
    }
    if (reconciled.outcome == geometry::LineOutcome::RingReplaced) {
      warn(WarningCode::RingsReplaced, WarningFile::Mutation, line.objectLineNumber);
    }
  }
  // Passed on last, so the next observer hears a line's warnings before the line itself.
  m_next.boundaryLine(reconciled);
}

void InputChecks::tableLineInside(std::int64_t line) {
  warn(WarningCode::MissingEndOfTable, WarningFile::Mutation, line);
  m_next.tableLineInside(line);
}

void InputChecks::tableEnded() {
  // A table without boundary lines has nothing to reconcile, so its absence from the original goes
  // unreported.
  if (!m_tableInOriginal && m_tableBoundaryLines > 0) {
    warn(WarningCode::TableNotInOriginal, WarningFile::Mutation, m_tableLine, std::nullopt,
         m_tableName);
  }
  m_next.tableEnded();
}

void InputChecks::modelMet(Model model) {
  m_knownModel = model != Model::Unknown;
  if (model == Model::French) {
    warn(WarningCode::MutationInFrenchModel, WarningFile::Mutation, m_modelLine);
  }
  m_next.modelMet(model);
}

void InputChecks::finish(const platform::LineReader::LineEnds& mutationLineEnds) {
  if (mutationLineEnds.firstOther != 0) {
    warn(WarningCode::MixedLineEnds, WarningFile::Mutation, mutationLineEnds.firstOther);
  }
  if (!m_knownModel) warn(WarningCode::NoModelLine, WarningFile::Mutation, 0);

  // The coordinate systems, each judged by the first vertex of its area tables, and the
  // ground the two files cover.
  if (!m_mutationChecks) return;
  const geometry::BoundaryLineChecks::Extent& mutation = m_mutationChecks->extent();
  const geometry::BoundaryLineChecks::Extent& original = m_originalExtent;
  if (mutation.empty || original.empty) return;
  const geometry::CoordinateSystem mutationSystem = geometry::coordinateSystemOf(mutation.first);
  const geometry::CoordinateSystem originalSystem = geometry::coordinateSystemOf(original.first);
  if (mutationSystem != geometry::CoordinateSystem::Unknown &&
      originalSystem != geometry::CoordinateSystem::Unknown && mutationSystem != originalSystem) {
    // The detail names the original's system first: "LV03 LV95" for an LV95 mutation of an LV03
    // original.
    warn(WarningCode::CoordinateSystemsDiffer, WarningFile::Mutation, mutation.firstLine,
         mutation.first,
         std::string(systemName(originalSystem)) + " " + std::string(systemName(mutationSystem)));
    // LV95 values lie 2,000,000 higher in east and 1,000,000 higher in north than LV03's, so the
    // boxes would be apart as well and give a second warning for one cause.
    return;
  }
  // Reached also when a system is Unknown: the boxes are then compared as they stand.
  if (!mutation.box.overlaps(original.box)) {
    warn(WarningCode::NoCommonArea, WarningFile::Mutation, mutation.firstLine, mutation.first);
  }
}

}  // namespace orvanto::conversion
