// The conversion's line loop on an original and a mutation held in memory (no file is
// touched), checked against what must always hold:
//
// - the output is exactly what a plain model of the conversion expects, line by line
//   (conversion_model.h): lines outside area-geometry and emptied tables copied or renamed
//   by their place in the model, every boundary line kept or marked with the suffix, rings
//   taken from the original, splits at the original's end points with new objects
//   numbered 999999, 1000000, ... in order, every line of a table the original does not
//   hold marked;
// - every line ends in CR LF;
// - a second run on the same input, with other buffer sizes, writes the same bytes (three
//   inputs in eight, chosen by its bytes): a third of these second runs read the original's
//   tables ahead on a second thread, where the fuzz build's small memory blocks bring the
//   read-ahead's memory rule into play, and a third take them from the original read once
//   as for several mutations (geometry::SharedOriginal, every table held or none), while
//   the first run always stays on one thread;
// - what the run tells its observer (conversion::ConversionReport, the counts behind the
//   summary) adds up to the model's counts: area tables and those the original lacks,
//   reference lines, boundary lines kept, rings taken, lines marked, pieces split off,
//   emptied tables, renamed lines;
// - the only input the conversion may refuse is a boundary line of an area-geometry table
//   without vertex lines (geometry::InputError naming that OBJE line); anything else
//   thrown is a finding.
//
// The input is an option byte, the original, a line "====" and the mutation
// (conversion_input.h). A structure-aware mutator (conversion_mutator.h) changes
// coordinates, vertex counts, directions, rings, last attributes and tables most of the
// time, and leaves the rest to libFuzzer's own mutations. ORVANTO_FUZZ_STATS=1 prints how
// often the deep rules were reached when the process ends.

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_report.h"
#include "conversion/input_checks.h"
#include "conversion/line_conversion.h"
#include "conversion/table_filters.h"
#include "conversion_input.h"
#include "conversion_model.h"
#include "conversion_mutator.h"
#include "fuzz_support.h"
#include "geometry/input_error.h"
#include "geometry/shared_original.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"

namespace {

using orvanto::fuzz::ConversionInput;
using orvanto::fuzz::ExpectedConversion;
using orvanto::fuzz::ModelCounts;

struct Outcome {
  std::string output;
  bool refused = false;
  std::string refusedObjectLine;
  ModelCounts reported;  // the counts of the run's report
};

// The report's counts in the model's terms.
ModelCounts reportedCounts(const orvanto::conversion::ConversionReport& report) {
  ModelCounts counts;
  const orvanto::text::ConversionCounts& summary = report.summary();
  for (const orvanto::text::AreaTableCounts& table : summary.areaTables) {
    ++counts.areaTables;
    counts.tablesNotFound += !table.inOriginal;
    counts.referenceLines += table.referenceLines;
    counts.boundaryLines += table.lines;
    counts.kept += table.identical + table.ringKept + table.ringReplaced;
    counts.ringsTaken += table.ringReplaced;
    counts.marked += table.marked;
    counts.splits += table.splitPieces;
  }
  counts.emptiedTables = summary.emptiedTables.size();
  counts.renamedLines = report.renamedLines();
  return counts;
}

struct Buffers {
  std::size_t mutation;
  std::size_t original;
  std::size_t writer;
};

// How a run gets the original's tables: reading them itself on one thread or on two, or from
// the original read once for several mutations, with every table held or none.
enum class Tables { OneThread, TwoThreads, SharedAll, SharedNone };

Outcome convert(const ConversionInput& input, std::string_view suffix, const Buffers& buffers,
                Tables tables) {
  using orvanto::geometry::Threads;
  Outcome outcome;
  auto mutation = orvanto::platform::LineReader::fromBytes(input.mutation, buffers.mutation);
  auto original = orvanto::platform::LineReader::fromBytes(input.original, buffers.original);
  auto output = orvanto::platform::LineWriter::intoString(outcome.output, buffers.writer);
  orvanto::conversion::ConversionReport report;
  try {
    std::unique_ptr<orvanto::geometry::SharedOriginal> shared;
    if (tables == Tables::SharedAll || tables == Tables::SharedNone) {
      auto once = orvanto::platform::LineReader::fromBytes(input.original, buffers.original);
      orvanto::geometry::SharedOriginal::Settings settings;
      settings.mayBeAskedFor = &orvanto::conversion::mayNameAreaTable;
      settings.checks = orvanto::conversion::originalChecksFor(
          once.peek(orvanto::conversion::InputChecks::kHeadBytes));
      settings.memoryBudget = tables == Tables::SharedAll ? ~std::uint64_t{0} : 0;
      shared = std::make_unique<orvanto::geometry::SharedOriginal>(once, settings);
    }
    orvanto::conversion::convertLines(mutation, original, output, suffix, &report,
                                      tables == Tables::TwoThreads ? Threads::Two : Threads::One,
                                      nullptr, shared.get());
    output.close();
    outcome.reported = reportedCounts(report);
  } catch (const orvanto::geometry::InputError& error) {
    FUZZ_CHECK(error.kind() == orvanto::geometry::InputError::Kind::BoundaryLineWithoutVertices,
               error.what());
    outcome.refused = true;
    outcome.refusedObjectLine = error.objectLine();
  }
  return outcome;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string describe(const Buffers& buffers) {
  return "buffers " + std::to_string(buffers.mutation) + "/" + std::to_string(buffers.original) +
         "/" + std::to_string(buffers.writer);
}

// Where `text` first differs from `other`: the line number and that line of `text`.
std::string firstDifference(const std::string& text, const std::string& other) {
  const auto mismatch = std::mismatch(text.begin(), text.end(), other.begin(), other.end());
  const auto at = static_cast<std::size_t>(mismatch.first - text.begin());
  const std::size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t start = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
  const std::size_t end = text.find('\n', at);
  return "line " + std::to_string(std::count(text.begin(), text.begin() + start, '\n') + 1) + " " +
         quoted(std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
}

// Every line ends in CR LF, and the lines are those of the model.
void checkAgainstModel(const std::string& output, const ExpectedConversion& expected) {
  std::size_t start = 0;
  std::size_t index = 0;
  while (start < output.size()) {
    const std::size_t end = output.find('\n', start);
    FUZZ_CHECK(end != std::string::npos && end > start && output[end - 1] == '\r',
               "output line " + std::to_string(index + 1) + " does not end in CR LF");
    const std::string_view line(output.data() + start, end - 1 - start);
    FUZZ_CHECK(index < expected.lines.size(), "output line " + std::to_string(index + 1) + " " +
                                                  quoted(line) + " after the last expected line");
    const auto& want = expected.lines[index];
    FUZZ_CHECK(line == want.text, "output line " + std::to_string(index + 1) + " is " +
                                      quoted(line) + ", expected " + quoted(want.text) + " (" +
                                      std::string(want.rule) + ")");
    ++index;
    start = end + 1;
  }
  FUZZ_CHECK(index == expected.lines.size(),
             "the output ends after " + std::to_string(index) + " lines, expected " +
                 std::to_string(expected.lines.size()) + "; the next would be " +
                 (index < expected.lines.size() ? quoted(expected.lines[index].text) + " (" +
                                                      std::string(expected.lines[index].rule) + ")"
                                                : std::string()));
}

// The report counts what the model counts.
void checkReportedCounts(const ModelCounts& reported, const ModelCounts& expected) {
  const struct {
    const char* name;
    std::size_t got;
    std::size_t want;
  } counts[] = {
      {"area tables", reported.areaTables, expected.areaTables},
      {"tables not in the original", reported.tablesNotFound, expected.tablesNotFound},
      {"reference lines", reported.referenceLines, expected.referenceLines},
      {"boundary lines", reported.boundaryLines, expected.boundaryLines},
      {"lines kept", reported.kept, expected.kept},
      {"rings taken", reported.ringsTaken, expected.ringsTaken},
      {"lines marked", reported.marked, expected.marked},
      {"pieces split off", reported.splits, expected.splits},
      {"emptied tables", reported.emptiedTables, expected.emptiedTables},
      {"renamed lines", reported.renamedLines, expected.renamedLines},
  };
  for (const auto& count : counts) {
    FUZZ_CHECK(count.got == count.want, std::string("the report counts ") +
                                            std::to_string(count.got) + " " + count.name +
                                            ", the model " + std::to_string(count.want));
  }
}

// Statistics over the whole run, when asked for.
struct Statistics {
  std::size_t inputs = 0;
  std::size_t refused = 0;
  std::size_t withAreaTable = 0;
  std::size_t withSeveralAreaTables = 0;
  std::size_t withTableNotFound = 0;
  std::size_t withMatch = 0;
  std::size_t withReversal = 0;
  std::size_t withRingTaken = 0;
  std::size_t withSplit = 0;
  std::size_t withSeveralSplits = 0;
  std::size_t withEmptiedTable = 0;
  std::size_t withRenaming = 0;

  void add(const ExpectedConversion& expected) {
    const ModelCounts& c = expected.counts;
    ++inputs;
    refused += expected.refused;
    withAreaTable += c.areaTables > 0;
    withSeveralAreaTables += c.areaTables > 1;
    withTableNotFound += c.tablesNotFound > 0;
    withMatch += c.kept > 0;
    withReversal += c.reversed > 0;
    withRingTaken += c.ringsTaken > 0;
    withSplit += c.splits > 0;
    withSeveralSplits += c.splits > 1;
    withEmptiedTable += c.emptiedTables > 0;
    withRenaming += c.renamedLines > 0;
  }

  static void print() {
    const Statistics& s = get();
    std::fprintf(stderr,
                 "conversion_memory statistics: %zu inputs, %zu refused; with an area table %zu, "
                 "several %zu, one not in the original %zu; a counterpart %zu, reversed %zu, "
                 "ring taken %zu; a split %zu, several %zu; an emptied table %zu; renamed "
                 "lines %zu\n",
                 s.inputs, s.refused, s.withAreaTable, s.withSeveralAreaTables, s.withTableNotFound,
                 s.withMatch, s.withReversal, s.withRingTaken, s.withSplit, s.withSeveralSplits,
                 s.withEmptiedTable, s.withRenaming);
  }

  static Statistics& get() {
    static Statistics statistics;
    return statistics;
  }
};

bool statisticsWanted() {
  static const bool wanted = [] {
    const char* value = std::getenv("ORVANTO_FUZZ_STATS");
    if (value == nullptr || *value == '\0' || *value == '0') return false;
    std::atexit(&Statistics::print);
    return true;
  }();
  return wanted;
}

// The second run costs as much as the first, and the model already checks the first run's
// output, whatever its buffers, byte for byte. So three inputs in eight run again, one of
// them on two threads (a thread costs more than the whole run under the sanitizers) and one
// with the shared tables. Which inputs depends on their bytes alone, so that a finding
// reproduces.
std::optional<Tables> secondRun(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  switch (hash % 16) {
    case 0:
    case 8:
      return Tables::TwoThreads;
    case 4:
    case 12:
      return Tables::OneThread;
    case 2:
      return Tables::SharedAll;
    case 10:
      return Tables::SharedNone;
    default:
      return std::nullopt;
  }
}

const char* describe(Tables tables) {
  switch (tables) {
    case Tables::OneThread:
      return "";
    case Tables::TwoThreads:
      return " on two threads";
    case Tables::SharedAll:
      return " with the original's tables shared, all held";
    case Tables::SharedNone:
      return " with the original's tables shared, none held";
  }
  return "";
}

}  // namespace

// The worker threads of the two-thread runs get small stacks: under the address sanitizer
// a thread's start and end cost in proportion to its stack, about 1.5 ms with the default
// 8 MiB and half of that with 256 KiB, more than the rest of a run. The converter's worker
// needs little stack.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) == 0) {
    pthread_attr_setstacksize(&attributes, std::size_t{256} << 10);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConversionInput input;
  if (!orvanto::fuzz::parseConversionInput(data, size, input)) return 0;
  const std::string_view suffix = input.testMode() ? " 0" : " @";

  const Buffers first{input.mutationBuffer(), input.originalBuffer(), input.writerBuffer()};
  // The second run: other reader buffers (four places on in the table) and the other writer.
  ConversionInput other = input;
  other.options = static_cast<std::uint8_t>(input.options ^ 0xc8);
  const Buffers second{other.mutationBuffer(), other.originalBuffer(), other.writerBuffer()};

  const Outcome outcome = convert(input, suffix, first, Tables::OneThread);
  if (const std::optional<Tables> run = secondRun(data, size)) {
    const Outcome again = convert(input, suffix, second, *run);
    FUZZ_CHECK(
        again.refused == outcome.refused && again.refusedObjectLine == outcome.refusedObjectLine,
        "a second run with other buffers" + std::string(describe(*run)) + " is " +
            std::string(again.refused ? "refused" : "not refused"));
    // What a refused run wrote before it stopped depends on the buffers; a completed run's
    // output must not.
    FUZZ_CHECK(outcome.refused || again.output == outcome.output,
               "a second run with other buffers" + std::string(describe(*run)) +
                   " differs: " + describe(first) + " gives " +
                   firstDifference(outcome.output, again.output) + " where " + describe(second) +
                   " gives " + firstDifference(again.output, outcome.output));
  }

  const ExpectedConversion expected =
      orvanto::fuzz::expectConversion(input.original, input.mutation, suffix);
  if (statisticsWanted()) Statistics::get().add(expected);
  if (expected.refused) {
    FUZZ_CHECK(outcome.refused, "not refused although the boundary line " +
                                    quoted(expected.refusedObjectLine) + " has no vertex line");
    FUZZ_CHECK(outcome.refusedObjectLine == expected.refusedObjectLine,
               "refused for " + quoted(outcome.refusedObjectLine) + ", expected " +
                   quoted(expected.refusedObjectLine));
    return 0;
  }
  FUZZ_CHECK(!outcome.refused, "refused for " + quoted(outcome.refusedObjectLine));
  checkAgainstModel(outcome.output, expected);
  checkReportedCounts(outcome.reported, expected.counts);
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
  return orvanto::fuzz::mutateConversionInput(data, size, maxSize, seed);
}

// A quarantine of 64 MiB instead of the address sanitizer's 256: freed memory is still held
// back for many inputs, but a run's allocations stay in memory already mapped instead of
// faulting in fresh pages. Measured on the seeds' inputs: about 0.5 instead of 0.9 ms of
// processor time per input. ASAN_OPTIONS in the environment still take precedence.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
