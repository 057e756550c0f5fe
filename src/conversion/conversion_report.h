#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_observer.h"
#include "text/run_summary.h"

namespace orvanto::conversion {

// How a conversion run ended.
enum class RunOutcome { Converted, Failed, Cancelled };

// A table's name as the report, the map layer and the summary give it: the table line
// after "TABL ", trimmed, as UTF-8. A topic's name the same way, after "TOPI ".
std::string tableName(std::string_view tableLine);

// A boundary line's outcome as the report and the map layer name it: "identical",
// "ringKept", "ringReplaced" or "marked".
std::string_view outcomeName(geometry::LineOutcome outcome);

// What one conversion run did to the mutation file.
//
// It always counts, for the summary: per area-geometry table the outcomes of its boundary
// lines and the pieces split off, the emptied point tables, the model, the renamed lines,
// the new object numbers. When a report file is wanted it also writes the whole report as
// JSON (UTF-8; the 8-bit texts of the transfer files read as Windows-1252): the record of
// every boundary line is written as it comes, never held, then the tables and the run.
// The file is written beside its path and put in place by finish(), so that the path never
// holds half a report.
//
// A report file that cannot be written never disturbs the conversion: the failure is kept
// for failure() and the counting goes on.
class ConversionReport final : public ConversionObserver {
 public:
  // Only counts.
  ConversionReport();
  // Counts and writes the report to `path`; the header names the run's files and mode. A
  // path that names the original, the mutation file or its backup is refused: the report
  // would replace a file of the run.
  ConversionReport(const std::string& path, const std::string& originalPath,
                   const std::string& mutationPath, bool testMode);
  ~ConversionReport();
  ConversionReport(const ConversionReport&) = delete;
  ConversionReport& operator=(const ConversionReport&) = delete;

  // Ends the report: the run converted the file, failed for `cause`, or was cancelled.
  // Writes the tables and the run and puts the file in place, unless its path now names a
  // file of the run that did not exist when the report began (the backup, under another
  // spelling).
  void finish(RunOutcome outcome, std::string_view cause = {});

  // The files of an interrupted earlier run that the run found beside the mutation file.
  void leftoversFound(std::vector<std::string> paths);

  const text::ConversionCounts& summary() const noexcept { return m_summary; }
  Model model() const noexcept { return m_model; }
  std::uint64_t renamedLines() const noexcept { return m_renamedLines; }
  // Why the report file was not written; empty when it was, or when none was wanted.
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

  // The most warnings of one kind that the report file lists; the summary counts them all.
  static constexpr std::size_t kMostWarningsListed = 100'000;

 private:
  class File;  // the report file and its JSON records

  template <typename Write>
  void write(Write&& write);

  text::ConversionCounts m_summary;
  Model m_model = Model::Unknown;
  std::uint64_t m_renamedLines = 0;
  std::unique_ptr<File> m_file;  // null when no file is wanted or it failed
  std::string m_failure;
  std::string m_topic;                    // the topic being read, as the summary names it
  std::vector<text::Warning> m_warnings;  // for the report file, as many as it lists
  std::string m_originalPath;             // the run's files, which the report must not replace
  std::string m_mutationPath;
};

}  // namespace orvanto::conversion
