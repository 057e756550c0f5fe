/*
 * Gathers what a conversion reports about itself into a summary and, when given a path, also
 * writes it as a JSON file. The constructor opens the file and writes the header. Boundary line
 * records are then written as they arrive, while tables, warnings and model facts wait in memory
 * until finish() writes them and commits. All writing goes through write(), which drops the file
 * at the first failure and keeps the cause in m_failure. The counting does not depend on the file,
 * so the summary goes on growing without one.
 */
#include "conversion/conversion_report.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <new>

#include "conversion/json_writer.h"
#include "conversion/written_file_failure.h"
#include "conversion/start_command.h"
#include "platform/file_error.h"
#include "platform/staged_file.h"
#include "text/byte_strings.h"
#include "text/failure_causes.h"
#include "text/windows_1252.h"

namespace orvanto::conversion {

namespace {

// Unknown leaves the switch and gives "other". With no default label, a compiler that checks enum
// switches can point out a newly added model.
std::string_view modelName(Model model) {
  switch (model) {
    case Model::German:
      return "german";
    case Model::French:
      return "french";
    case Model::Vd:
      return "vaud";
    case Model::Unknown:
      break;
  }
  return "other";
}

}  // namespace

// Serves topic lines too, since both keywords take four letters and a space: "TABL Parcels" gives
// "Parcels". The min() keeps substr() from throwing on a line shorter than five characters, which
// gives an empty name. The result is UTF-8, as the JSON needs.
std::string tableName(std::string_view tableLine) {
  // The name stands after "TABL " (or "TOPI ").
  constexpr std::size_t kNameStart = 5;
  return text::utf8FromWindows1252(
      text::trim(tableLine.substr(std::min(kNameStart, tableLine.size()))));
}

// These words go into the record without JSON escaping, so a new one must hold no quote, backslash
// or control character.
std::string_view outcomeName(geometry::LineOutcome outcome) {
  switch (outcome) {
    case geometry::LineOutcome::Identical:
      return "identical";
    case geometry::LineOutcome::RingKept:
      return "ringKept";
    case geometry::LineOutcome::RingReplaced:
      return "ringReplaced";
    case geometry::LineOutcome::Marked:
      return "marked";
  }
  // Reached only by a value outside the enumerators.
  return "marked";
}

void appendNumber(std::int64_t number, std::string& out) {
  // The longest 64-bit number, -9223372036854775808, takes 20 characters, so to_chars() cannot run
  // out of room and its error code is not checked.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, static_cast<std::size_t>(written.ptr - digits));
}

// The report file: the header, the boundary line records as they come, then the tables
// and the run, through one JsonWriter. A boundary line's record is one line: {"table",
// "obje", "tid", "line", "outputLine", "outcome", "reference", "referenceTid",
// "newObjects"}; the table's name is quoted once per table.
class ConversionReport::File {
 public:
  explicit File(const std::string& path)
      : m_staged(path, platform::StagedFile::Placing::Replacing), m_json(m_staged.writer()) {}

  // Leaves the outer object and the "boundaryLines" array open, so that records can follow one by
  // one; writeEnd() closes both.
  void writeHeader(const std::string& original, const std::string& mutation, bool testMode) {
    m_json.objectBegin();
    m_json.attribute("original", original);
    m_json.attribute("mutation", mutation);
    m_json.attribute("testMode", testMode);
    m_json.key("boundaryLines");
    m_json.arrayBegin();
  }

  // The table of the records that follow.
  void startTable(const std::string& table) { m_table = JsonWriter::quoted(table); }

  // A record is written as one raw value, built in one reused buffer: there are as many as
  // boundary lines, and building them field by field through the writer cost a third more
  // of the run (measured on the benchmark pair).
  void writeLine(const geometry::ReconciledLine& line) {
    // The same buffer that appendText() appends to, so the direct appends and the calls below must
    // stay in the order of the output.
    std::string& out = m_record;
    out.assign("{\"table\":");
    // Already quoted by startTable(), which must therefore have run before the first record of a
    // table.
    out += m_table;
    out += ",\"obje\":";
    appendText(line.objectLine);
    out += ",\"tid\":";
    appendText(geometry::objectIdentifier(line.objectLine));
    out += ",\"line\":";
    appendNumber(line.line->objectLineNumber, out);
    out += ",\"outputLine\":";
    appendNumber(line.outputLine, out);
    out += ",\"outcome\":\"";
    out += outcomeName(line.outcome);
    // The quote opened before the outcome is closed at the start of either branch. A reference
    // line of 0 means there is none, and both reference fields become null.
    if (line.referenceLine > 0) {
      out += "\",\"reference\":";
      appendNumber(line.referenceLine, out);
      out += ",\"referenceTid\":";
      appendText(line.referenceTid);
    } else {
      out += "\",\"reference\":null,\"referenceTid\":null";
    }
    out += ",\"newObjects\":[";
    // The new objects are numbered without gaps: a first number of 501 and a count of 3 give
    // [501,502,503], a count of 0 gives [].
    for (std::size_t k = 0; k < line.newObjectCount; ++k) {
      if (k > 0) out += ',';
      appendNumber(line.firstNewObject + static_cast<std::int64_t>(k), out);
    }
    out += "]}";
    m_json.rawValue(out);
  }

  // A text of a transfer file (Windows-1252) as a JSON string, appended to the record.
  void appendText(std::string_view windows1252) {
    // Cleared but not released, so the buffer's memory serves the next text as well.
    m_text.clear();
    text::appendUtf8FromWindows1252(windows1252, m_text);
    JsonWriter::appendQuoted(m_text, m_record);
  }

  // Must follow writeHeader() and the last record: its first step closes the array of boundary
  // lines, its last the outer object. Nothing can be written to the JSON afterwards.
  void writeEnd(const ConversionReport& report, RunOutcome outcome, std::string_view cause) {
    const text::ConversionCounts& summary = report.m_summary;
    m_json.arrayEnd();
    m_json.key("areaTables");
    m_json.arrayBegin();
    for (const text::AreaTableCounts& table : summary.areaTables) {
      m_json.objectBegin();
      m_json.attribute("table", table.table);
      m_json.attribute("topic", table.topic);
      m_json.attribute("inOriginal", table.inOriginal);
      m_json.attribute("referenceLines", table.referenceLines);
      m_json.attribute("lines", table.lines);
      m_json.attribute("identical", table.identical);
      m_json.attribute("ringKept", table.ringKept);
      m_json.attribute("ringReplaced", table.ringReplaced);
      m_json.attribute("marked", table.marked);
      m_json.attribute("alreadyUndefined", table.alreadyUndefined);
      m_json.attribute("splitPieces", table.splitPieces);
      m_json.objectEnd();
    }
    m_json.arrayEnd();
    m_json.key("emptiedTables");
    m_json.arrayBegin();
    for (const text::EmptiedTableCounts& table : summary.emptiedTables) {
      m_json.objectBegin();
      m_json.attribute("table", table.table);
      m_json.attribute("topic", table.topic);
      m_json.attribute("linesDropped", table.linesDropped);
      m_json.objectEnd();
    }
    m_json.arrayEnd();
    m_json.key("warnings");
    m_json.arrayBegin();
    // Holds only the warnings warningFound() chose to list, so there may be fewer here than were
    // counted.
    for (const text::Warning& warning : report.m_warnings) writeWarning(warning);
    // The files of an interrupted earlier run, one warning each (also under "leftovers").
    for (const std::string& path : summary.leftovers) {
      m_json.objectBegin();
      m_json.attribute("code", text::kLeftoverFilesCode);
      m_json.attribute("file", "mutation");
      m_json.nullAttribute("line");
      m_json.attribute("text", text::leftoverText(path));
      m_json.objectEnd();
    }
    m_json.arrayEnd();

    m_json.attribute("result", outcome == RunOutcome::Converted ? "converted"
                               : outcome == RunOutcome::Failed  ? "failed"
                                                                : "cancelled");
    // The cause is left out, not written as null, for a converted or cancelled run.
    if (outcome == RunOutcome::Failed) m_json.attribute("cause", cause);
    m_json.attribute("model", modelName(report.m_model));
    m_json.attribute("renamedLines", report.m_renamedLines);
    m_json.key("newObjectNumbers");
    // Without new objects the first and last numbers mean nothing, so null stands in place of the
    // range.
    if (summary.newObjectCount > 0) {
      m_json.objectBegin();
      m_json.attribute("first", summary.firstNewObject);
      m_json.attribute("last", summary.lastNewObject);
      m_json.objectEnd();
    } else {
      m_json.null();
    }
    m_json.key("leftovers");
    m_json.arrayBegin();
    for (const std::string& path : summary.leftovers) m_json.value(path);
    m_json.arrayEnd();
    m_json.objectEnd();
  }

  void writeWarning(const text::Warning& warning) {
    m_json.objectBegin();
    m_json.attribute("code", text::warningCodeName(warning.code));
    switch (warning.file) {
      case text::WarningFile::Original:
        m_json.attribute("file", "original");
        break;
      case text::WarningFile::Mutation:
        m_json.attribute("file", "mutation");
        break;
      case text::WarningFile::None:
        m_json.nullAttribute("file");
        break;
    }
    if (warning.line > 0) {
      m_json.attribute("line", warning.line);
    } else {
      m_json.nullAttribute("line");
    }
    m_json.attribute("text", text::warningText(warning));
    // Unlike "file" and "line", a missing coordinate leaves its key out altogether.
    if (warning.coordinate) {
      m_json.key("coordinate");
      m_json.arrayBegin();
      m_json.value(warning.coordinate->east);
      m_json.value(warning.coordinate->north);
      m_json.arrayEnd();
    }
    m_json.objectEnd();
  }

  void commit() { m_staged.commit(); }
  platform::FileError attributed(const platform::FileError& error) const {
    return m_staged.attributed(error);
  }
  const std::string& target() const { return m_staged.target(); }

 private:
  // Must stay declared before m_json, which is built on this member's writer: members are
  // constructed in the order of declaration and destroyed in reverse.
  platform::StagedFile m_staged;
  JsonWriter m_json;
  std::string m_table;   // the table's name, quoted
  std::string m_text;    // a text of the record being written, as UTF-8
  std::string m_record;  // the record being written
};

// Without a file every write() returns at once, so such a report only counts.
ConversionReport::ConversionReport() = default;

ConversionReport::ConversionReport(const std::string& path, const std::string& originalPath,
                                   const std::string& mutationPath, bool testMode) {
  // Kept for finish(), which checks the report's path against them a second time.
  m_originalPath = originalPath;
  m_mutationPath = mutationPath;
  // Checked before the file is opened; a refused report still counts, and the conversion is not
  // stopped by it.
  if (namesAFileOfTheRun(path, originalPath, mutationPath)) {
    m_failure = text::describeReportRefusal(path);
    return;
  }
  // Failing to open the report, or running out of memory here, becomes a message in m_failure and
  // does not leave the constructor as an exception.
  try {
    m_file = std::make_unique<File>(path);
  } catch (const platform::FileError& error) {
    m_failure = text::describeFileFailure(error);
    return;
  } catch (const std::bad_alloc&) {
    m_failure = text::describeOutOfMemory(path);
    return;
  }
  write([&](File& file) { file.writeHeader(originalPath, mutationPath, testMode); });
}

ConversionReport::~ConversionReport() = default;

// Runs `write` on the file, if there is one. A failure ends the file (its unfinished form
// is removed) and is kept, worded for the user.
template <typename Write>
void ConversionReport::write(Write&& write) {
  // After a failure m_file is empty, so later calls end here and the first cause is not
  // overwritten.
  if (!m_file) return;
  std::string failure = failureOfWriting(*m_file, write);
  if (failure.empty()) return;
  m_failure = std::move(failure);
  m_file.reset();
}

void ConversionReport::finish(RunOutcome outcome, std::string_view cause) {
  // The files of the run exist by now: a path that names one of them in other words (the
  // backup, say, made during the run) is refused before the report could replace it.
  if (m_file && namesAFileOfTheRun(m_file->target(), m_originalPath, m_mutationPath)) {
    m_failure = text::describeReportRefusal(m_file->target());
    m_file.reset();
    return;
  }
  // The commit runs inside write() as well, so a failure to put the report in place is recorded
  // like any other. If writeEnd() throws, the commit is never reached.
  write([&](File& file) {
    file.writeEnd(*this, outcome, cause);
    file.commit();
  });
  m_file.reset();
}

// Turns false as soon as the file is dropped, whether by a failure or by finish(), so the answer
// can change during a run.
bool ConversionReport::wantsReferenceLines() const { return m_file != nullptr; }

// Opens the entry that boundaryLine() and warningFound() then count into through back(). The topic
// is the latest one met, so topicMet() must come before the tables of its topic.
void ConversionReport::tableStarted(std::string_view tableLine, bool inOriginal,
                                    std::size_t referenceLines) {
  text::AreaTableCounts& table = m_summary.areaTables.emplace_back();
  table.table = tableName(tableLine);
  table.topic = m_topic;
  table.inOriginal = inOriginal;
  table.referenceLines = referenceLines;
  write([&](File& file) { file.startTable(table.table); });
}

// Needs an earlier tableStarted(): back() on an empty list is undefined.
void ConversionReport::boundaryLine(const geometry::ReconciledLine& line) {
  text::AreaTableCounts& table = m_summary.areaTables.back();
  ++table.lines;
  switch (line.outcome) {
    case geometry::LineOutcome::Identical:
      ++table.identical;
      break;
    case geometry::LineOutcome::RingKept:
      ++table.ringKept;
      break;
    case geometry::LineOutcome::RingReplaced:
      ++table.ringReplaced;
      break;
    case geometry::LineOutcome::Marked:
      ++table.marked;
      break;
  }
  if (line.newObjectCount > 0) {
    table.splitPieces += line.newObjectCount;
    // Tested before the count grows, so only the first line with new objects sets the first
    // number. Two objects from 501 and then one from 503 give first 501, last 503 and a count of
    // 3.
    if (m_summary.newObjectCount == 0) m_summary.firstNewObject = line.firstNewObject;
    m_summary.newObjectCount += line.newObjectCount;
    m_summary.lastNewObject =
        line.firstNewObject + static_cast<std::int64_t>(line.newObjectCount) - 1;
  }
  write([&](File& file) { file.writeLine(line); });
}

// Nothing to close: the table's counts are kept up to date line by line, and its records carry the
// table name themselves.
void ConversionReport::tableEnded() {}

// Replaces any earlier list. The paths reach the file only through writeEnd(), so this must be
// called before finish().
void ConversionReport::leftoversFound(std::vector<std::string> paths) {
  m_summary.leftovers = std::move(paths);
}

// Model::Unknown leaves modelLineFound false in the summary, while the file names the model
// "other".
void ConversionReport::modelMet(Model model) {
  m_model = model;
  m_summary.modelLineFound = model != Model::Unknown;
  m_summary.frenchModel = model == Model::French;
}

void ConversionReport::lineRenamed() { ++m_renamedLines; }

void ConversionReport::tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) {
  m_summary.emptiedTables.push_back({tableName(tableLine), linesDropped, m_topic});
}

void ConversionReport::topicMet(std::string_view topicLine) { m_topic = tableName(topicLine); }

void ConversionReport::warningFound(const text::Warning& warning) {
  text::addWarning(m_summary, warning);
  // Counted for the table started last; before the first table such a warning shows only in the
  // summary.
  if (warning.code == text::WarningCode::AlreadyUndefined && !m_summary.areaTables.empty()) {
    ++m_summary.areaTables.back().alreadyUndefined;
  }
  // The list of single warnings is read only when the file is written, so without one none are
  // stored.
  if (!m_file) return;
  const auto kind =
      std::find_if(m_summary.warnings.begin(), m_summary.warnings.end(),
                   [&](const text::WarningCounts& counts) { return counts.code == warning.code; });
  // The search relies on addWarning() having left an entry for this code, so it must run first.
  // The limit applies to each code separately: a frequent kind of warning cannot crowd out a rare
  // one, and the list stays bounded however long the input is.
  if (kind->count <= kMostWarningsListed) m_warnings.push_back(warning);
}

}  // namespace orvanto::conversion
