// The report of a conversion: the JSON file that --report and the dialog's save button give,
// and the counts behind the summary. Each case converts a small pair with a report and
// checks the records field by field, and that the converted file is the same as without a
// report.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/start_command.h"
#include "support/conversion_run.h"
#include "support/test_files.h"
#include "support/transfer_file.h"
#include "text/text_catalogue.h"

namespace orvanto::conversion {
namespace {

using Json = nlohmann::json;
using testing::concat;
using testing::readFile;
using testing::ScratchDir;
using testing::table;
using testing::transferFile;

const std::string kExamplesDir = testing::bytesOf(
    std::filesystem::path(ORVANTO_FIXTURES_DIR).parent_path().parent_path() / "examples");

// A conversion of original.itf and mutation.itf in a scratch folder, with its report.
struct ReportedRun {
  ScratchDir dir;
  RunResult result;
  std::string output;          // the mutation file afterwards
  std::optional<Json> report;  // the report file, when there is one
};

// Converts with a report to `reportName` in the scratch folder (another path when
// `reportPath` is given).
void runWithReport(ReportedRun& run, const std::string& original, const std::string& mutation,
                   bool testMode = false, const std::string& reportPath = {}) {
  const Request request{run.dir.write("original.itf", original),
                        run.dir.write("mutation.itf", mutation), testMode,
                        reportPath.empty() ? run.dir.file("report.json") : reportPath};
  run.result = runStartCommand(request);
  run.output = readFile(request.mutation);
  if (run.result.reportFailure.empty() && std::filesystem::exists(request.reportPath)) {
    run.report = Json::parse(readFile(request.reportPath));
  }
}

// The records of the boundary lines, one a line of the report file, are the library's own
// compact form of each record.
void expectRecordsInTheLibrarysForm(const std::string& reportText) {
  std::size_t start = 0;
  int records = 0;
  for (std::size_t end; (end = reportText.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string line = reportText.substr(start, end - start);
    if (line.rfind("    {\"table\":", 0) != 0) continue;
    line.erase(0, 4);
    if (line.back() == ',') line.pop_back();
    EXPECT_EQ(nlohmann::ordered_json::parse(line).dump(), line);
    ++records;
  }
  EXPECT_GT(records, 0);
}

// No file beside the report's path is left over: the report was written under a name of
// its own and renamed, or removed.
std::vector<std::string> leftOver(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find('~') != std::string::npos) names.push_back(name);
  }
  return names;
}

// ---- The example pair -------------------------------------------------------------------

// What examples/README.md tells of the example: lines 11 and 12 kept, 13 marked and split
// (the first new number, 999999), 14 a ring that takes the original's vertices, 15 marked;
// the two point tables emptied.
TEST(ConversionReport, OfTheExamplePairGivesEveryFigure) {
  text::setUiLanguage(text::Language::German);
  ReportedRun run;
  runWithReport(run, readFile(kExamplesDir + "/original.itf"),
                readFile(kExamplesDir + "/mutation.itf"));

  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  EXPECT_EQ(run.result.reportFailure, "");
  EXPECT_EQ(run.output, readFile(kExamplesDir + "/expected.itf"));
  ASSERT_TRUE(run.report);
  const Json& report = *run.report;
  EXPECT_EQ(report["result"], "converted");
  EXPECT_FALSE(report.contains("cause"));
  EXPECT_EQ(report["testMode"], false);
  EXPECT_EQ(report["model"], "german");
  // The model line, the four topic lines and the 48 table lines up to the point tables.
  EXPECT_EQ(report["renamedLines"], 53);
  EXPECT_EQ(report["newObjectNumbers"], (Json{{"first", 999999}, {"last", 999999}}));
  EXPECT_EQ(report["leftovers"], Json::array());
  EXPECT_EQ(report["original"], run.dir.file("original.itf"));
  EXPECT_EQ(report["mutation"], run.dir.file("mutation.itf"));

  ASSERT_EQ(report["areaTables"].size(), 1u);
  const Json& area = report["areaTables"][0];
  EXPECT_EQ(area["table"], "SurfaceCS_Geometrie");
  EXPECT_EQ(area["topic"], "Couverture_du_sol");
  EXPECT_EQ(area["inOriginal"], true);
  EXPECT_EQ(area["referenceLines"], 5);
  EXPECT_EQ(area["lines"], 5);
  EXPECT_EQ(area["identical"], 2);
  EXPECT_EQ(area["ringKept"], 0);
  EXPECT_EQ(area["ringReplaced"], 1);
  EXPECT_EQ(area["marked"], 2);
  EXPECT_EQ(area["alreadyUndefined"], 0);
  EXPECT_EQ(area["splitPieces"], 1);

  EXPECT_EQ(
      report["emptiedTables"],
      (Json::array(
          {{{"table", "Point_particulier"}, {"topic", "Couverture_du_sol"}, {"linesDropped", 2}},
           {{"table", "PosPoint_particulier"},
            {"topic", "Couverture_du_sol"},
            {"linesDropped", 1}}})));
  // The ring that took the original's vertices, line 106 of the mutation.
  EXPECT_EQ(report["warnings"],
            (Json::array({{{"code", "W_RING_REPLACED"},
                           {"file", "mutation"},
                           {"line", 106},
                           {"text",
                            "Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
                            "pr\u00fcfen"}}})));

  // Each line in file order: its object line and identifier, where it stands in the
  // mutation and in the result, and its counterpart in original.itf.
  const auto record = [](const char* obje, const char* tid, int line, int outputLine,
                         const char* outcome, Json reference, Json referenceTid, Json newObjects) {
    return Json{{"table", "SurfaceCS_Geometrie"},
                {"obje", obje},
                {"tid", tid},
                {"line", line},
                {"outputLine", outputLine},
                {"outcome", outcome},
                {"reference", reference},
                {"referenceTid", referenceTid},
                {"newObjects", newObjects}};
  };
  const Json expectedLines = Json::array({
      record("OBJE 11 limite", "11", 90, 90, "identical", 14, "11", Json::array()),
      record("OBJE 12 limite", "12", 95, 95, "identical", 19, "12", Json::array()),
      record("OBJE 13 limite", "13", 100, 100, "marked", nullptr, nullptr, {999999}),
      // The split of the line before adds three lines: "ELIN", the new object, its "STPT".
      record("OBJE 14 batiment", "14", 106, 109, "ringReplaced", 29, "14", Json::array()),
      record("OBJE 15 limite", "15", 113, 116, "marked", nullptr, nullptr, Json::array()),
  });
  EXPECT_EQ(report["boundaryLines"], expectedLines);
  // Each record's output line holds its object line as written.
  std::vector<std::string> written;
  for (std::size_t at = 0; at < run.output.size();) {
    const std::size_t end = run.output.find("\r\n", at);
    written.push_back(run.output.substr(at, end - at));
    at = end + 2;
  }
  for (const Json& line : report["boundaryLines"]) {
    const auto number = line["outputLine"].get<std::size_t>();
    ASSERT_LE(number, written.size());
    EXPECT_EQ(written[number - 1].rfind("OBJE " + line["tid"].get<std::string>() + " ", 0), 0u)
        << line;
  }
  EXPECT_EQ(leftOver(run.dir), std::vector<std::string>{});

  // The counts of the summary are those of the report.
  const text::ConversionCounts& summary = run.result.summary;
  ASSERT_EQ(summary.areaTables.size(), 1u);
  EXPECT_EQ(summary.areaTables[0].identical, 2u);
  EXPECT_EQ(summary.areaTables[0].ringReplaced, 1u);
  EXPECT_EQ(summary.areaTables[0].marked, 2u);
  EXPECT_EQ(summary.areaTables[0].splitPieces, 1u);
  EXPECT_EQ(summary.newObjectCount, 1u);
  EXPECT_EQ(summary.firstNewObject, 999999);
  EXPECT_TRUE(summary.modelLineFound);
  EXPECT_FALSE(summary.frenchModel);
}

// ---- One case of each outcome -----------------------------------------------------------

// A line of the report as a case expects it; reference 0: null.
struct ExpectedLine {
  std::string obje;  // UTF-8
  std::string outcome;
  std::int64_t reference;
  std::vector<std::int64_t> newObjects = {};
};

struct OutcomeCase {
  const char* name;
  std::string original;
  std::string mutation;
  bool testMode;
  std::vector<ExpectedLine> lines;
  // The one area table's record: inOriginal, referenceLines, and identical, ringKept,
  // ringReplaced, marked, splitPieces.
  bool inOriginal;
  std::int64_t referenceLines;
  std::vector<std::int64_t> counts;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

// A French-model file whose land cover boundary lines are `body`. Its lines: the header
// (1 to 4), the model line (5), the topic (6), the table line (7): the body starts at 8.
std::string landCover(const std::vector<std::string>& body) {
  return testing::frenchModelFile("TABL SurfaceCS_Geometrie", body);
}

const std::vector<std::string> kLine = {"OBJE 1 a", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN"};
const std::vector<std::string> kOtherLine = {"OBJE 2 a", "STPT 5 5", "LIPT 6 6", "ELIN"};
const std::vector<std::string> kRing = {"OBJE 3 geb", "STPT 0 0", "LIPT 5 0",
                                        "LIPT 5 5",   "LIPT 0 0", "ELIN"};

class Outcomes : public ::testing::TestWithParam<OutcomeCase> {
 protected:
  void SetUp() override { text::setUiLanguage(text::Language::German); }
};

TEST_P(Outcomes, AreReportedLineByLineAndPerTable) {
  const OutcomeCase& c = GetParam();
  ReportedRun run;
  runWithReport(run, c.original, c.mutation, c.testMode);

  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  ASSERT_TRUE(run.report);
  const Json& report = *run.report;
  EXPECT_EQ(report["result"], "converted");
  EXPECT_EQ(report["testMode"], c.testMode);
  EXPECT_EQ(report["model"], "french");
  EXPECT_EQ(report["renamedLines"], 0);

  ASSERT_EQ(report["boundaryLines"].size(), c.lines.size());
  std::vector<std::int64_t> allNew;
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    SCOPED_TRACE(i);
    const Json& line = report["boundaryLines"][i];
    const ExpectedLine& want = c.lines[i];
    EXPECT_EQ(line["table"], "SurfaceCS_Geometrie");
    EXPECT_EQ(line["obje"], want.obje);
    EXPECT_EQ(line["outcome"], want.outcome);
    EXPECT_EQ(line["reference"], want.reference == 0 ? Json(nullptr) : Json(want.reference));
    EXPECT_EQ(line["newObjects"], Json(want.newObjects));
    allNew.insert(allNew.end(), want.newObjects.begin(), want.newObjects.end());
  }
  const Json newObjectNumbers =
      allNew.empty() ? Json(nullptr) : Json{{"first", allNew.front()}, {"last", allNew.back()}};
  EXPECT_EQ(report["newObjectNumbers"], newObjectNumbers);

  ASSERT_EQ(report["areaTables"].size(), 1u);
  const Json& area = report["areaTables"][0];
  EXPECT_EQ(area["inOriginal"], c.inOriginal);
  EXPECT_EQ(area["referenceLines"], c.referenceLines);
  EXPECT_EQ(area["lines"], c.lines.size());
  EXPECT_EQ((std::vector<std::int64_t>{area["identical"], area["ringKept"], area["ringReplaced"],
                                       area["marked"], area["splitPieces"]}),
            c.counts);

  expectRecordsInTheLibrarysForm(readFile(run.dir.file("report.json")));

  // The report changes nothing in the converted file.
  const auto plain = testing::convert(c.original, c.mutation, c.testMode ? " 0" : " @");
  ASSERT_TRUE(plain.result.succeeded);
  EXPECT_EQ(run.output, plain.output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Outcomes,
    ::testing::Values(
        OutcomeCase{"IdenticalInTheSameOrder",
                    landCover(concat({kOtherLine, kLine})),
                    landCover({"OBJE 7 b", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN"}),
                    false,
                    {{"OBJE 7 b", "identical", 12}},
                    true,
                    2,
                    {1, 0, 0, 0, 0}},
        OutcomeCase{"IdenticalInTheOppositeOrder",
                    landCover(concat({kLine, kOtherLine})),
                    landCover({"OBJE 7 b", "STPT 6 6", "LIPT 5 5", "ELIN", "OBJE 8 b", "STPT 3 3",
                               "LIPT 2 2", "LIPT 1 1", "ELIN"}),
                    false,
                    {{"OBJE 7 b", "identical", 13}, {"OBJE 8 b", "identical", 8}},
                    true,
                    2,
                    {2, 0, 0, 0, 0}},
        // The ring test matches a ring that starts where the original's starts: its
        // vertices are written as read.
        OutcomeCase{
            "RingKept",
            landCover(kRing),
            landCover({"OBJE 9 geb", "STPT 0 0", "LIPT 6 0", "LIPT 6 6", "LIPT 0 0", "ELIN"}),
            false,
            {{"OBJE 9 geb", "ringKept", 8}},
            true,
            1,
            {0, 1, 0, 0, 0}},
        OutcomeCase{"RingReplaced",
                    landCover(concat({kLine, kRing})),
                    landCover({"OBJE 9 geb", "STPT 10 10", "LIPT 15 10", "LIPT 15 15", "LIPT 10 10",
                               "ELIN"}),
                    false,
                    {{"OBJE 9 geb", "ringReplaced", 13}},
                    true,
                    2,
                    {0, 0, 1, 0, 0}},
        // No counterpart; the object line is read as Windows-1252.
        OutcomeCase{"Marked",
                    landCover(kLine),
                    landCover({"OBJE 7 caf\xe9", "STPT 1 1", "LIPT 2 2", "LIPT 4 4", "ELIN"}),
                    false,
                    {{"OBJE 7 caf\u00e9", "marked", 0}},
                    true,
                    1,
                    {0, 0, 0, 1, 0}},
        // Quotes, backslashes and control characters in the object line are escaped.
        OutcomeCase{
            "TextToEscape",
            landCover(kLine),
            landCover({"OBJE 7 \"a\\b\"\t\x7f", "STPT 1 1", "LIPT 2 2", "LIPT 4 4", "ELIN"}),
            false,
            {{"OBJE 7 \"a\\b\"\t\x7f", "marked", 0}},
            true,
            1,
            {0, 0, 0, 1, 0}},
        // A line marked "@" is never matched, although the original holds its vertices.
        OutcomeCase{"AlreadyMarked",
                    landCover(kLine),
                    landCover({"OBJE 7 @", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN"}),
                    false,
                    {{"OBJE 7 @", "marked", 0}},
                    true,
                    1,
                    {0, 0, 0, 1, 0}},
        OutcomeCase{"TestMode",
                    landCover(kLine),
                    landCover({"OBJE 7 b", "STPT 1 1", "LIPT 9 9", "LIPT 3 3", "ELIN", "OBJE 8 b",
                               "STPT 3 3", "LIPT 2 2", "LIPT 1 1", "ELIN"}),
                    true,
                    {{"OBJE 7 b", "marked", 0}, {"OBJE 8 b", "identical", 8}},
                    true,
                    1,
                    {1, 0, 0, 1, 0}},
        // Lines cut at the end points of the original: the numbers run on across lines.
        OutcomeCase{
            "SplitPieces",
            landCover(concat({kLine, kOtherLine})),
            landCover({"OBJE 7 b", "STPT 0 0", "LIPT 1 1", "LIPT 5 5", "LIPT 7 7", "ELIN",
                       "OBJE 8 b", "STPT 9 9", "LIPT 3 3", "LIPT 8 8", "ELIN"}),
            false,
            {{"OBJE 7 b", "marked", 0, {999999, 1000000}}, {"OBJE 8 b", "marked", 0, {1000001}}},
            true,
            2,
            {0, 0, 0, 2, 3}},
        // The original lacks the table: every line is marked, none is split.
        OutcomeCase{"TableMissingFromTheOriginal",
                    testing::frenchModelFile("TABL Bien_fonds_Geometrie", kLine),
                    landCover({"OBJE 7 b", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN"}),
                    false,
                    {{"OBJE 7 b", "marked", 0}},
                    false,
                    0,
                    {0, 0, 0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A table that the original lacks sends its search to the end of the original and back:
// the lines of the next table still carry their own line numbers.
TEST(ConversionReport, NumbersTheReferenceLinesAfterATableTheOriginalLacks) {
  const std::string original = transferFile(
      concat({{"TOPI Couverture_du_sol"}, table("TABL Bien_fonds_Geometrie", kLine), {"ETOP"}}));
  const std::string mutation = transferFile(concat(
      {{"TOPI Couverture_du_sol"},
       table("TABL SurfaceCS_Geometrie", {"OBJE 7 b", "STPT 1 1", "LIPT 2 2", "ELIN"}),
       table("TABL Bien_fonds_Geometrie", {"OBJE 8 b", "STPT 3 3", "LIPT 2 2", "LIPT 1 1", "ELIN"}),
       {"ETOP"}}));
  ReportedRun run;
  runWithReport(run, original, mutation);

  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  ASSERT_TRUE(run.report);
  const Json& lines = (*run.report)["boundaryLines"];
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["table"], "SurfaceCS_Geometrie");
  EXPECT_EQ(lines[0]["outcome"], "marked");
  EXPECT_EQ(lines[1]["table"], "Bien_fonds_Geometrie");
  EXPECT_EQ(lines[1]["outcome"], "identical");
  EXPECT_EQ(lines[1]["reference"], 8);
  const Json& tables = (*run.report)["areaTables"];
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]["inOriginal"], false);
  EXPECT_EQ(tables[1]["inOriginal"], true);
  EXPECT_EQ(tables[1]["referenceLines"], 1);
}

// The model line decides the model; a file without one renames nothing.
// Files of an interrupted earlier run beside the mutation are listed, and each is a warning
// of its own among the others.
TEST(ConversionReport, ListsTheFilesOfAnInterruptedRunAmongTheWarnings) {
  ReportedRun run;
  const std::string leftover = run.dir.write("mutation.itf~0badcafe.tmp", "SCNT\r\n");
  runWithReport(run, readFile(kExamplesDir + "/original.itf"),
                readFile(kExamplesDir + "/mutation.itf"));
  ASSERT_TRUE(run.report);
  const Json& report = *run.report;
  EXPECT_EQ(report["leftovers"], Json::array({leftover}));
  const Json& warnings = report["warnings"];
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.back()["code"], "W_LEFTOVER_FILES");
  EXPECT_EQ(warnings.back()["file"], "mutation");
  EXPECT_EQ(warnings.back()["line"], nullptr);
  EXPECT_NE(warnings.back()["text"].get<std::string>().find(leftover), std::string::npos);
  EXPECT_EQ(readFile(leftover), "SCNT\r\n");
}

TEST(ConversionReport, NamesTheModelOfTheMutation) {
  const struct {
    std::string modelLine;
    const char* model;
    bool modelLineFound;
  } cases[] = {
      {testing::kGermanModelLine, "german", true},
      {testing::kFrenchModelLine, "french", true},
      {"MODL MD01MOVD24", "vaud", true},
      {"MODL OtherModel", "other", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    ReportedRun run;
    runWithReport(run, transferFile({}), transferFile({"TOPI FixpunkteKategorie1"}, c.modelLine));
    ASSERT_TRUE(run.result.succeeded) << run.result.cause;
    ASSERT_TRUE(run.report);
    EXPECT_EQ((*run.report)["model"], c.model);
    EXPECT_EQ((*run.report)["renamedLines"], c.modelLine == testing::kGermanModelLine ? 2 : 0);
    EXPECT_EQ(run.result.summary.modelLineFound, c.modelLineFound);
    EXPECT_EQ(run.result.summary.frenchModel, std::string(c.model) == "french");
  }
}

// ---- Failed runs and reports that cannot be written -------------------------------------

// A failed run still writes its report, with the cause and the lines up to the failure;
// the mutation file is as it was.
TEST(ConversionReport, OfAFailedRunGivesTheCause) {
  text::setUiLanguage(text::Language::German);
  const std::string mutation =
      landCover({"OBJE 7 b", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN", "OBJE 8 c", "ELIN"});
  ReportedRun run;
  runWithReport(run, landCover(kLine), mutation);

  ASSERT_FALSE(run.result.succeeded);
  EXPECT_EQ(run.output, mutation);
  ASSERT_TRUE(run.report);
  const Json& report = *run.report;
  EXPECT_EQ(report["result"], "failed");
  EXPECT_EQ(report["cause"], run.result.cause);
  EXPECT_NE(run.result.cause.find("\"OBJE 8 c\" hat keine St\u00fctzpunkte"), std::string::npos)
      << run.result.cause;
  ASSERT_EQ(report["boundaryLines"].size(), 1u);
  EXPECT_EQ(report["boundaryLines"][0]["outcome"], "identical");
  ASSERT_EQ(report["areaTables"].size(), 1u);
  EXPECT_EQ(report["areaTables"][0]["lines"], 1);
  EXPECT_EQ(leftOver(run.dir), std::vector<std::string>{});
}

TEST(ConversionReport, OfARunThatNeverStartedGivesTheCause) {
  text::setUiLanguage(text::Language::French);
  ScratchDir dir;
  const Request request{dir.write("original.itf", landCover(kLine)), dir.file("absent.itf"), true,
                        dir.file("report.json")};
  const RunResult result = runStartCommand(request);

  ASSERT_FALSE(result.succeeded);
  const Json report = Json::parse(readFile(request.reportPath));
  EXPECT_EQ(report["result"], "failed");
  EXPECT_EQ(report["cause"], result.cause);
  EXPECT_EQ(report["testMode"], true);
  EXPECT_EQ(report["model"], "other");
  EXPECT_EQ(report["boundaryLines"], Json::array());
  EXPECT_EQ(report["areaTables"], Json::array());
  EXPECT_EQ(report["emptiedTables"], Json::array());
  EXPECT_EQ(report["newObjectNumbers"], nullptr);
  text::setUiLanguage(text::Language::German);
}

// A cancelled run says so, without a cause; the mutation file is as it was.
TEST(ConversionReport, OfACancelledRunSaysSo) {
  ScratchDir dir;
  const std::string mutation = landCover(kLine);
  platform::CancelToken cancel;
  cancel.request();
  Request request{dir.write("original.itf", landCover(kLine)), dir.write("mutation.itf", mutation),
                  false, dir.file("report.json")};
  request.cancel = &cancel;
  const RunResult result = runStartCommand(request);

  EXPECT_FALSE(result.succeeded);
  EXPECT_TRUE(result.cancelled);
  const Json report = Json::parse(readFile(request.reportPath));
  EXPECT_EQ(report["result"], "cancelled");
  EXPECT_FALSE(report.contains("cause"));
  EXPECT_EQ(readFile(request.mutation), mutation);
  EXPECT_FALSE(std::filesystem::exists(testing::pathOf(dir.file("mutation.bak"))));
}

// A report that cannot be written, or would replace a file of the run, is not written; the
// conversion is done all the same and the files of the run are untouched by the report.
TEST(ConversionReport, ThatCannotBeWrittenLeavesTheConversionDone) {
  text::setUiLanguage(text::Language::German);
  const std::string original = landCover(kLine);
  const std::string mutation = landCover({"OBJE 7 b", "STPT 1 1", "LIPT 9 9", "ELIN"});
  const std::string converted = testing::convert(original, mutation).output;
  const struct {
    const char* name;
    std::string reportName;  // in the scratch folder
    std::string cause;       // after the path
  } cases[] = {
      {"MissingFolder", "no-folder/report.json", ": kann nicht angelegt werden: "},
      {"TheMutation", "mutation.itf",
       ": der Bericht w\u00fcrde eine Datei der Konvertierung ersetzen"},
      {"TheOriginal", "original.itf",
       ": der Bericht w\u00fcrde eine Datei der Konvertierung ersetzen"},
      {"TheBackup", "mutation.bak",
       ": der Bericht w\u00fcrde eine Datei der Konvertierung ersetzen"},
      // The backup in other words; it exists only once the run has begun.
      {"TheBackupInOtherWords", "./mutation.bak",
       ": der Bericht w\u00fcrde eine Datei der Konvertierung ersetzen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportedRun run;
    const std::string path = run.dir.file(c.reportName);
    runWithReport(run, original, mutation, false, path);

    ASSERT_TRUE(run.result.succeeded) << run.result.cause;
    EXPECT_EQ(run.output, converted);
    EXPECT_EQ(readFile(run.dir.file("mutation.bak")), mutation);
    EXPECT_EQ(readFile(run.dir.file("original.itf")), original);
    EXPECT_EQ(run.result.reportFailure.rfind(path + c.cause, 0), 0u) << run.result.reportFailure;
    EXPECT_EQ(leftOver(run.dir), std::vector<std::string>{});
    // The counts for the summary do not depend on the file.
    ASSERT_EQ(run.result.summary.areaTables.size(), 1u);
    EXPECT_EQ(run.result.summary.areaTables[0].marked, 1u);
  }
}

// A report file of an earlier run is replaced as a whole.
TEST(ConversionReport, ReplacesAnEarlierReport) {
  ReportedRun run;
  run.dir.write("report.json", std::string(100000, 'x'));
  runWithReport(run, landCover(kLine), landCover(kLine));
  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  ASSERT_TRUE(run.report);
  EXPECT_EQ((*run.report)["boundaryLines"][0]["outcome"], "identical");
}

}  // namespace
}  // namespace orvanto::conversion
