/*
 * Feeds small transfer files built in memory through convertLines() and checks which warnings come
 * out, for which file and line, and that looking for them leaves the output as it was. check()
 * converts a pair twice, once with a Recorder as observer and once with none. The Recorder keeps
 * the raw warnings and passes the events on to a ConversionReport, whose summary supplies the text
 * lines. The first test walks the table from cases() and then demands a case for the warning
 * codes, the map one excepted. The second is the counter-check: a matching pair must give no
 * warning.
 */
#include "conversion/input_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion/conversion_report.h"
#include "conversion/line_conversion.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "support/transfer_file.h"
#include "text/run_summary.h"

namespace orvanto::conversion {
namespace {

using testing::concat;
using testing::kGermanModelLine;
using testing::table;
using testing::transferFile;
using text::WarningCode;
using text::WarningFile;

// The converter's output with and without checks, and what the checks found.
struct Checked {
  std::string output;
  std::string outputWithoutChecks;
  // Taken from the report, not from the list below: this is what the summary lines are made of,
  // while file and line are checked on the raw warnings.
  text::ConversionCounts summary;
  std::vector<text::Warning> warnings;
};

// Collects the warnings besides what the report counts.
class Recorder final : public ConversionObserver {
 public:
  // Keeps a reference only, so the report must outlive the recorder; check() declares it first for
  // that reason.
  explicit Recorder(ConversionReport& report) : m_report(report) {}
  // Answered here without asking the report, unlike the events below, which are handed on
  // unchanged.
  bool wantsReferenceLines() const override { return false; }
  void tableStarted(std::string_view tableLine, bool inOriginal, std::size_t lines) override {
    m_report.tableStarted(tableLine, inOriginal, lines);
  }
  void boundaryLine(const geometry::ReconciledLine& line) override { m_report.boundaryLine(line); }
  void tableEnded() override { m_report.tableEnded(); }
  void modelMet(Model model) override { m_report.modelMet(model); }
  void lineRenamed() override { m_report.lineRenamed(); }
  void tableEmptied(std::string_view tableLine, std::uint64_t dropped) override {
    m_report.tableEmptied(tableLine, dropped);
  }
  void topicMet(std::string_view topicLine) override { m_report.topicMet(topicLine); }
  // Both steps are needed: the copy lets a test look at file and line, and the forwarded warning
  // is what the summary can later name.
  void warningFound(const text::Warning& warning) override {
    warnings.push_back(warning);
    m_report.warningFound(warning);
  }
  // In order of arrival, so a search from the front finds the first warning of a kind.
  std::vector<text::Warning> warnings;

 private:
  ConversionReport& m_report;
};

// A null observer is handed on as it is and gives the run without checks. Mind the order: this
// function takes the original first, convertLines() takes the mutation's reader first.
std::string convert(const std::string& original, const std::string& mutation,
                    ConversionObserver* observer, geometry::Threads threads) {
  std::string output;
  auto originalReader = platform::LineReader::fromBytes(original, 97);
  auto mutationReader = platform::LineReader::fromBytes(mutation, 89);
  auto writer = platform::LineWriter::intoString(output);
  convertLines(mutationReader, originalReader, writer, " @", observer, threads);
  // Closed before the string is returned, so that anything the writer still adds on closing is
  // part of the result.
  writer.close();
  return output;
}

// Both runs get the same bytes and the same thread setting, so a difference between the two
// outputs can only come from the observer.
Checked check(const std::string& original, const std::string& mutation,
              geometry::Threads threads = geometry::Threads::One) {
  Checked checked;
  ConversionReport report;
  Recorder recorder(report);
  checked.output = convert(original, mutation, &recorder, threads);
  checked.outputWithoutChecks = convert(original, mutation, nullptr, threads);
  // Read after the observed run, since the report is filled while that run goes on; the second run
  // has no observer and adds nothing to it.
  checked.summary = report.summary();
  checked.warnings = recorder.warnings;
  return checked;
}

// A boundary line from (e1, n1) to (e2, n2).
std::vector<std::string> line(const std::string& obje, const std::string& from,
                              const std::string& to) {
  // Each point is one string of two numbers parted by a space. The result is four lines, which
  // matters to the line numbers expected in cases().
  return {obje, "STPT " + from, "LIPT " + to, "ELIN"};
}

// A land cover table in its topic.
std::vector<std::string> landCover(const std::vector<std::string>& body) {
  return concat({{"TOPI Couverture_du_sol"}, table("TABL SurfaceCS_Geometrie", body), {"ETOP"}});
}

const std::string kFrom = "2600000.000 1200000.000";
const std::string kTo = "2600010.000 1200010.000";
// Must stay below kFrom and kTo, as constants in one source file are initialised in the order of
// their definition. As a mutation it is not free of warnings: its model line draws
// MutationInFrenchModel, so cases that use it there can give more than the warning they are about.
const std::string kClean = transferFile(landCover(line("OBJE 1 a", kFrom, kTo)));

struct Case {
  const char* name;
  std::string original;
  std::string mutation;
  WarningCode code;
  WarningFile file;
  std::int64_t line;  // of the first warning of the kind
};

std::vector<Case> cases() {
  std::vector<Case> cases;
  // The line numbers count the five header lines of transferFile() and "TOPI", "TABL".
  cases.push_back(
      {"CoordinateSystemsDiffer", kClean,
       transferFile(landCover(line("OBJE 1 a", "600000.000 200000.000", "600010.000 200010.000"))),
       WarningCode::CoordinateSystemsDiffer, WarningFile::Mutation, 9});
  cases.push_back({"OriginalInGermanModel", transferFile(landCover({}), kGermanModelLine), kClean,
                   WarningCode::OriginalInGermanModel, WarningFile::Original, 5});
  cases.push_back({"MutationInFrenchModel", kClean, kClean, WarningCode::MutationInFrenchModel,
                   WarningFile::Mutation, 5});
  cases.push_back({"NoCommonArea",
                   transferFile(landCover(
                       line("OBJE 1 a", "2700000.000 1100000.000", "2700010.000 1100010.000"))),
                   kClean, WarningCode::NoCommonArea, WarningFile::Mutation, 9});
  cases.push_back({"TableNotInOriginal", transferFile({"TOPI Couverture_du_sol", "ETOP"}), kClean,
                   WarningCode::TableNotInOriginal, WarningFile::Mutation, 7});
  cases.push_back({"NoModelLine", kClean, "SCNT\r\nx\r\nENDE\r\n", WarningCode::NoModelLine,
                   WarningFile::Mutation, 0});
  cases.push_back(
      {"RingsReplaced",
       transferFile(landCover({"OBJE 1 r", "STPT 2600000 1200000", "LIPT 2600005 1200000",
                               "LIPT 2600005 1200005", "STPT 2600000 1200000", "ELIN"})),
       transferFile(landCover({"OBJE 9 r", "STPT 2600001 1200001", "LIPT 2600004 1200001",
                               "LIPT 2600004 1200004", "LIPT 2600001 1200001", "ELIN"})),
       WarningCode::RingsReplaced, WarningFile::Mutation, 8});
  cases.push_back({"AlreadyUndefined", kClean,
                   transferFile(landCover(
                       concat({line("OBJE 1 a", kFrom, kTo), line("OBJE 2 @", kFrom, kTo)}))),
                   WarningCode::AlreadyUndefined, WarningFile::Mutation, 12});
  // The warning belongs to the TABL line that comes while a table is still open, not to the table
  // left open: TOPI 6, TABL Autre 7, OBJE 8, next TABL 9.
  cases.push_back({"MissingEndOfTableInTheMutation", kClean,
                   transferFile({"TOPI Couverture_du_sol", "TABL Autre", "OBJE 1 x",
                                 "TABL SurfaceCS_Geometrie", "ETAB", "ETOP"}),
                   WarningCode::MissingEndOfTable, WarningFile::Mutation, 9});
  cases.push_back({"MissingEndOfTableInsideAnAreaTable", kClean,
                   transferFile(concat({{"TOPI Couverture_du_sol", "TABL SurfaceCS_Geometrie"},
                                        line("OBJE 1 a", kFrom, kTo),
                                        table("TABL Autre", {}),
                                        {"ETOP"}})),
                   WarningCode::MissingEndOfTable, WarningFile::Mutation, 12});
  cases.push_back({"MissingEndOfTableInTheOriginal",
                   transferFile(concat({{"TOPI Couverture_du_sol", "TABL SurfaceCS_Geometrie"},
                                        line("OBJE 1 a", kFrom, kTo),
                                        table("TABL Autre", {}),
                                        {"ETOP"}})),
                   kClean, WarningCode::MissingEndOfTable, WarningFile::Original, 12});
  cases.push_back({"TableTwiceInTopic", kClean,
                   transferFile(concat({{"TOPI Couverture_du_sol"},
                                        table("TABL Autre", {}),
                                        table("TABL Autre", {}),
                                        {"ETOP"}})),
                   WarningCode::TableTwiceInTopic, WarningFile::Mutation, 9});
  cases.push_back({"OutsideTable", kClean,
                   transferFile({"TOPI Couverture_du_sol", "OBJE 1 x", "ETOP"}),
                   WarningCode::OutsideTable, WarningFile::Mutation, 7});
  cases.push_back({"CoordinateNotANumber", kClean,
                   transferFile(landCover(line("OBJE 1 a", kFrom, "2600010,000 1200010.000"))),
                   WarningCode::CoordinateNotANumber, WarningFile::Mutation, 10});
  cases.push_back({"CoordinateOutOfRange", kClean,
                   transferFile(landCover(line("OBJE 1 a", kFrom, "2600010.000 100.000"))),
                   WarningCode::CoordinateOutOfRange, WarningFile::Mutation, 10});
  // The place given is the OBJE line of the object, 8, and not the line of its lone STPT, 9.
  cases.push_back({"SingleVertex", kClean,
                   transferFile(landCover({"OBJE 1 a", "STPT " + kFrom, "ELIN"})),
                   WarningCode::SingleVertex, WarningFile::Mutation, 8});
  cases.push_back({"SingleVertexInTheOriginal",
                   transferFile(landCover({"OBJE 1 a", "STPT " + kFrom, "ELIN"})), kClean,
                   WarningCode::SingleVertex, WarningFile::Original, 8});
  // kClean takes up 15 lines, the added empty line is number 16 and the OBJE behind it 17, so the
  // expected 17 also proves that the empty line is passed over.
  std::string afterEnd = kClean;
  afterEnd += "\r\nOBJE 7\r\n";  // an empty line, which says nothing, then a line
  cases.push_back({"LinesAfterEnd", kClean, afterEnd, WarningCode::LinesAfterEnd,
                   WarningFile::Mutation, 17});
  cases.push_back({"NotText", kClean, transferFile(landCover({}), "MODL MD01MOMN95FR24F\x01"),
                   WarningCode::NotText, WarningFile::Mutation, 5});
  cases.push_back({"NotTextInTheOriginal", transferFile(landCover({}), "MODL X\x81"), kClean,
                   WarningCode::NotText, WarningFile::Original, 5});
  cases.push_back({"Utf8InEightBitFile", kClean,
                   transferFile(landCover(line("OBJE 1 Z\xc3\xbcrich", kFrom, kTo))),
                   WarningCode::Utf8InEightBitFile, WarningFile::Mutation, 8});
  std::string mixed = kClean;
  mixed.erase(mixed.find("\r\nETAB"), 1);  // one line ends in LF alone
  cases.push_back(
      {"MixedLineEnds", kClean, mixed, WarningCode::MixedLineEnds, WarningFile::Mutation, 11});
  return cases;
}

// Each kind of warning, on its own small case: found with its file and first line, on one
// thread and on two; its summary line names it in German and in French; and no byte of the
// output changes.
TEST(InputChecks, FindEachKindOfWarningWhereItIs) {
  // Gathers the codes that have a case, for the completeness check after the loop.
  std::vector<WarningCode> covered;
  for (const Case& c : cases()) {
    for (const auto threads : {geometry::Threads::One, geometry::Threads::Two}) {
      SCOPED_TRACE(std::string(c.name) +
                   (threads == geometry::Threads::One ? ", one thread" : ", two threads"));
      const Checked checked = check(c.original, c.mutation, threads);
      EXPECT_EQ(checked.output, checked.outputWithoutChecks);
      // Searches for the code instead of expecting a single warning, because an input may rightly
      // draw others as well.
      const auto found = std::find_if(checked.warnings.begin(), checked.warnings.end(),
                                      [&](const text::Warning& w) { return w.code == c.code; });
      // Has to be an ASSERT, as the next lines dereference the iterator. A failure leaves the
      // whole test, so later cases are not run.
      ASSERT_NE(found, checked.warnings.end());
      EXPECT_EQ(found->file, c.file);
      EXPECT_EQ(found->line, c.line);
      // The brackets keep a code from matching inside a longer name or in the running text of
      // another summary line.
      std::string code = "[";
      code += text::warningCodeName(c.code);
      code += "]";
      for (const auto language : {text::Language::German, text::Language::French}) {
        const std::vector<std::string> lines = text::summaryLines(checked.summary, language);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
          return l.find(code) != std::string::npos;
        });
        ASSERT_NE(line, lines.end());
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the line begins with the prefix.
        EXPECT_EQ(line->rfind(language == text::Language::German ? "Warnung: " : "Attention : ", 0),
                  0u)
            << *line;
      }
    }
    covered.push_back(c.code);
  }
  // Relies on the codes being numbered from 0 without gaps. A newly added code fails here until
  // cases() has an entry for it.
  for (std::size_t code = 0; code < text::kWarningCodeCount; ++code) {
    // The map layer's own warning comes from the layer (map_layer_test.cpp).
    if (static_cast<WarningCode>(code) == WarningCode::MapWithoutCrs) continue;
    EXPECT_NE(std::find(covered.begin(), covered.end(), static_cast<WarningCode>(code)),
              covered.end())
        << text::warningCodeName(static_cast<WarningCode>(code));
  }
}

// A well-formed German-model pair: nothing but what the conversion does.
TEST(InputChecks, FindNothingInAWellFormedPair) {
  const std::string original = transferFile(landCover(line("OBJE 1 a", kFrom, kTo)));
  // Same object and coordinates as the original, but under the German topic, table and model
  // names. An empty result thus also shows that the German table is matched to its French
  // counterpart, or TableNotInOriginal would turn up.
  const std::string mutation =
      transferFile(concat({{"TOPI Bodenbedeckung"},
                           table("TABL BoFlaeche_Geometrie", line("OBJE 1 a", kFrom, kTo)),
                           {"ETOP"}}),
                   kGermanModelLine);
  const Checked checked = check(original, mutation);
  // The message is evaluated only when the check fails, that is when there is a warning, so
  // front() is not called on an empty list.
  EXPECT_TRUE(checked.warnings.empty()) << text::warningCodeName(checked.warnings.front().code);
}

}  // namespace
}  // namespace orvanto::conversion
