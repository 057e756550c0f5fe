#include "conversion/conversion_report.h"

#include <array>
#include <charconv>
#include <exception>
#include <new>
#include <nlohmann/json.hpp>

#include "conversion/start_command.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/staged_file.h"
#include "text/byte_strings.h"
#include "text/failure_causes.h"
#include "text/windows_1252.h"

namespace orvanto::conversion {

namespace {

using Json = nlohmann::ordered_json;

// Where the name of a table stands in its table line: after "TABL ".
constexpr std::size_t kNameStart = 5;

// A table's name as the report and the summary give it: after "TABL ", trimmed, as UTF-8.
std::string tableName(std::string_view tableLine) {
  return text::utf8FromWindows1252(
      text::trim(tableLine.substr(std::min(kNameStart, tableLine.size()))));
}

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
  return "marked";
}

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

// Paths and causes are in the system's encoding; a byte that is no UTF-8 becomes U+FFFD.
std::string dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Whether `report` names one of the files that the run reads or writes.
bool namesAFileOfTheRun(const std::string& report, const std::string& original,
                        const std::string& mutation) {
  for (const std::string& path : {original, mutation, backupName(mutation)}) {
    if (path.empty()) continue;
    if (report == path || platform::sameExistingFile(report, path)) return true;
  }
  return false;
}

}  // namespace

// The report file: the header, the boundary line records as they come, then the tables
// and the run.
//
// A boundary line's record is the compact form of the object {"table", "obje", "outcome",
// "reference", "newObjects"}, as the library writes it. Its keys, the table's name and the
// outcome's name are the same for many records, so they are serialized once; the object
// line goes through the library's serializer, which is kept for the whole file, and the
// numbers are written as their digits. Serializing the whole object for every line
// escaped the five keys again each time and made the report cost a third more time on the
// benchmark pair. The tests compare each record with the library's own form.
class ConversionReport::File {
 public:
  explicit File(const std::string& path)
      : m_staged(path, platform::StagedFile::Placing::Replacing),
        m_out(m_staged.writer()),
        m_serializer(nlohmann::detail::output_adapter<char>(m_text), ' ',
                     Json::error_handler_t::replace),
        m_string(Json::value_t::string) {
    for (const geometry::LineOutcome outcome :
         {geometry::LineOutcome::Identical, geometry::LineOutcome::RingKept,
          geometry::LineOutcome::RingReplaced, geometry::LineOutcome::Marked}) {
      m_outcomes[static_cast<std::size_t>(outcome)] =
          R"(,"outcome":)" + dump(Json(outcomeName(outcome))) + R"(,"reference":)";
    }
  }

  void writeHeader(const std::string& original, const std::string& mutation, bool testMode) {
    m_out.write("{\n  \"original\": ");
    m_out.write(dump(original));
    m_out.write(",\n  \"mutation\": ");
    m_out.write(dump(mutation));
    m_out.write(",\n  \"testMode\": ");
    m_out.write(testMode ? "true" : "false");
    m_out.write(",\n  \"boundaryLines\": [");
  }

  // The table of the records that follow, its name as the library writes it.
  void startTable(const std::string& table) {
    m_recordStart = R"({"table":)" + dump(Json(table)) + R"(,"obje":)";
  }

  void writeLine(const geometry::ReconciledLine& line) {
    using namespace std::string_view_literals;
    m_text.assign(m_firstLine ? "\n    "sv : ",\n    "sv);
    m_firstLine = false;
    m_text += m_recordStart;
    std::string& obje = m_string.get_ref<std::string&>();
    obje.clear();
    text::appendUtf8FromWindows1252(line.objectLine, obje);
    m_serializer.dump(m_string, false, false, 0);
    m_text += m_outcomes[static_cast<std::size_t>(line.outcome)];
    if (line.referenceLine > 0) {
      appendNumber(line.referenceLine);
    } else {
      m_text += "null"sv;
    }
    m_text += R"(,"newObjects":[)"sv;
    for (std::size_t k = 0; k < line.newObjectCount; ++k) {
      if (k > 0) m_text += ',';
      appendNumber(line.firstNewObject + static_cast<std::int64_t>(k));
    }
    m_text += "]}"sv;
    m_out.write(m_text);
  }

  void writeEnd(const ConversionReport& report, bool converted, std::string_view cause) {
    const text::RunSummary& summary = report.m_summary;
    m_out.write(m_firstLine ? "],\n" : "\n  ],\n");
    m_out.write("  \"areaTables\": [");
    const char* separator = "\n    ";
    for (const text::AreaTableCounts& table : summary.areaTables) {
      Json record;
      record["table"] = table.table;
      record["inOriginal"] = table.inOriginal;
      record["referenceLines"] = table.referenceLines;
      record["lines"] = table.lines;
      record["identical"] = table.identical;
      record["ringKept"] = table.ringKept;
      record["ringReplaced"] = table.ringReplaced;
      record["marked"] = table.marked;
      record["splitPieces"] = table.splitPieces;
      m_out.write(separator);
      m_out.write(dump(record));
      separator = ",\n    ";
    }
    m_out.write(summary.areaTables.empty() ? "],\n" : "\n  ],\n");
    m_out.write("  \"emptiedTables\": [");
    separator = "\n    ";
    for (const text::EmptiedTableCounts& table : summary.emptiedTables) {
      Json record;
      record["table"] = table.table;
      record["linesDropped"] = table.linesDropped;
      m_out.write(separator);
      m_out.write(dump(record));
      separator = ",\n    ";
    }
    m_out.write(summary.emptiedTables.empty() ? "],\n" : "\n  ],\n");

    Json run;
    run["result"] = converted ? "converted" : "failed";
    if (!converted) run["cause"] = std::string(cause);
    run["model"] = modelName(report.m_model);
    run["renamedLines"] = report.m_renamedLines;
    if (summary.newObjectCount > 0) {
      run["newObjectNumbers"] = {{"first", summary.firstNewObject},
                                 {"last", summary.lastNewObject}};
    } else {
      run["newObjectNumbers"] = nullptr;
    }
    // The run's keys close the document, each on a line of its own.
    bool first = true;
    for (const auto& [key, value] : run.items()) {
      m_out.write(first ? "  " : ",\n  ");
      first = false;
      m_out.write(dump(key));
      m_out.write(": ");
      m_out.write(dump(value));
    }
    m_out.write("\n}\n");
  }

  void commit() { m_staged.commit(); }
  platform::FileError attributed(const platform::FileError& error) const {
    return m_staged.attributed(error);
  }
  const std::string& target() const { return m_staged.target(); }

 private:
  // An integer as JSON writes it: its decimal digits.
  void appendNumber(std::int64_t number) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    m_text.append(digits, written.ptr);
  }

  platform::StagedFile m_staged;
  platform::LineWriter& m_out;
  std::string m_text;  // the record being written; the serializer appends to it
  nlohmann::detail::serializer<Json> m_serializer;
  Json m_string;                          // the object line being written, refilled in place
  std::string m_recordStart;              // the record up to its object line, with the table's name
  std::array<std::string, 4> m_outcomes;  // after the object line, up to the reference
  bool m_firstLine = true;
};

ConversionReport::ConversionReport() = default;

ConversionReport::ConversionReport(const std::string& path, const std::string& originalPath,
                                   const std::string& mutationPath, bool testMode) {
  m_originalPath = originalPath;
  m_mutationPath = mutationPath;
  if (namesAFileOfTheRun(path, originalPath, mutationPath)) {
    m_failure = text::describeReportRefusal(path);
    return;
  }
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
  if (!m_file) return;
  try {
    write(*m_file);
    return;
  } catch (const platform::FileError& error) {
    m_failure = text::describeFileFailure(m_file->attributed(error));
  } catch (const std::bad_alloc&) {
    m_failure = text::describeOutOfMemory(m_file->target());
  } catch (const std::exception& error) {
    m_failure = text::describeOtherFailure(m_file->target(), error.what());
  }
  m_file.reset();
}

void ConversionReport::finish(bool converted, std::string_view cause) {
  // The files of the run exist by now: a path that names one of them in other words (the
  // backup, say, made during the run) is refused before the report could replace it.
  if (m_file && namesAFileOfTheRun(m_file->target(), m_originalPath, m_mutationPath)) {
    m_failure = text::describeReportRefusal(m_file->target());
    m_file.reset();
    return;
  }
  write([&](File& file) {
    file.writeEnd(*this, converted, cause);
    file.commit();
  });
  m_file.reset();
}

bool ConversionReport::wantsReferenceLines() const { return m_file != nullptr; }

void ConversionReport::tableStarted(std::string_view tableLine, bool inOriginal,
                                    std::size_t referenceLines) {
  text::AreaTableCounts& table = m_summary.areaTables.emplace_back();
  table.table = tableName(tableLine);
  table.inOriginal = inOriginal;
  table.referenceLines = referenceLines;
  write([&](File& file) { file.startTable(table.table); });
}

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
    if (m_summary.newObjectCount == 0) m_summary.firstNewObject = line.firstNewObject;
    m_summary.newObjectCount += line.newObjectCount;
    m_summary.lastNewObject =
        line.firstNewObject + static_cast<std::int64_t>(line.newObjectCount) - 1;
  }
  write([&](File& file) { file.writeLine(line); });
}

void ConversionReport::tableEnded() {}

void ConversionReport::modelMet(Model model) {
  m_model = model;
  m_summary.modelLineFound = model != Model::Unknown;
  m_summary.frenchModel = model == Model::French;
}

void ConversionReport::lineRenamed() { ++m_renamedLines; }

void ConversionReport::tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) {
  m_summary.emptiedTables.push_back({tableName(tableLine), linesDropped});
}

}  // namespace orvanto::conversion
