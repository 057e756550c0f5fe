// The map layer of a conversion: the GeoJSON file that --map gives and its QGIS style.
// Each case converts a small pair with a layer and checks its features against what was
// written: every piece's feature names the object line that the converted file holds where
// the feature says, and draws the vertices that follow it there.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conversion/map_layer.h"
#include "conversion/start_command.h"
#include "geometry/line_kinds.h"
#include "support/batch_command.h"
#include "support/conversion_run.h"
#include "support/test_files.h"
#include "support/transfer_file.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"
#include "text/windows_1252.h"

namespace orvanto::conversion {
namespace {

using Json = nlohmann::json;
using testing::concat;
using testing::readFile;
using testing::ScratchDir;

const std::string kExamplesDir = testing::bytesOf(
    std::filesystem::path(ORVANTO_FIXTURES_DIR).parent_path().parent_path() / "examples");
const std::string kRegressionPairDir = ORVANTO_REGRESSIONS_DIR "/two-thread-hang";

const std::set<std::string> kPieceOutcomes = {"identical", "ringKept", "ringReplaced", "marked"};

// A French-model file whose land cover boundary lines are `body`. Its lines: the header
// (1 to 4), the model line (5), the topic (6), the table line (7): the body starts at 8.
std::string landCover(const std::vector<std::string>& body) {
  return testing::frenchModelFile("TABL SurfaceCS_Geometrie", body);
}

// A conversion of original.itf and mutation.itf in a scratch folder, with a report and a
// map layer.
struct MappedRun {
  ScratchDir dir;
  Request request;
  RunResult result;
  std::string read;            // the mutation file before the run
  std::string output;          // the mutation file afterwards
  std::optional<Json> layer;   // the layer, when there is one
  std::optional<Json> report;  // the report, when there is one
  std::string style;           // the style file, when there is one
};

// Converts with a layer "m.geojson" (another name in the scratch folder when `mapName` is
// given) and a report "r.json".
void runWithMap(MappedRun& run, const std::string& original, const std::string& mutation,
                const std::string& mapName = "m.geojson") {
  run.read = mutation;
  run.request =
      Request{run.dir.write("original.itf", original), run.dir.write("mutation.itf", mutation),
              false, run.dir.file("r.json"), run.dir.file(mapName)};
  run.result = runStartCommand(run.request);
  run.output = readFile(run.request.mutation);
  if (std::filesystem::exists(testing::pathOf(run.request.mapPath))) {
    run.layer = Json::parse(readFile(run.request.mapPath));
  }
  if (std::filesystem::exists(testing::pathOf(run.request.reportPath))) {
    run.report = Json::parse(readFile(run.request.reportPath));
  }
  const std::string style = MapLayer::stylePath(run.request.mapPath);
  if (std::filesystem::exists(testing::pathOf(style))) run.style = readFile(style);
}

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

std::vector<Json> featuresOf(const Json& layer, const std::string& outcome) {
  std::vector<Json> found;
  for (const Json& feature : layer["features"]) {
    if (feature["properties"]["outcome"] == outcome) found.push_back(feature);
  }
  return found;
}

// The features of the layer but its warnings: those of the boundary lines. (The small
// cases' coordinates lie outside the model's range, which the warnings show.)
Json linesOfTheLayer(const Json& layer) {
  Json found = Json::array();
  for (const Json& feature : layer["features"]) {
    if (feature["properties"]["outcome"] != "warning") found.push_back(feature);
  }
  return found;
}

std::optional<double> number(std::string_view text) {
  double value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// The points of the vertex lines of `lines` that follow the object line at `objectLine`
// (1-based) up to "ELIN", as a GeoJSON geometry would hold them; nothing when one of them
// is an arc point or not a plain number, which the layer draws otherwise.
std::optional<Json> plainPointsAfter(const std::vector<std::string>& lines,
                                     std::int64_t objectLine) {
  Json points = Json::array();
  for (std::size_t at = static_cast<std::size_t>(objectLine); at < lines.size(); ++at) {
    if (lines[at] == "ELIN") break;
    const geometry::Vertex vertex = geometry::splitVertexLine(lines[at]);
    const std::optional<double> east = number(vertex.first);
    const std::optional<double> north = number(vertex.second);
    if (geometry::isArcPoint(vertex) || !east || !north) return std::nullopt;
    points.push_back({*east, *north});
  }
  return points;
}

std::vector<std::vector<double>> coordinatesOf(const Json& geometry) {
  std::vector<std::vector<double>> points;
  if (geometry["type"] == "Point") {
    points.push_back(geometry["coordinates"].get<std::vector<double>>());
  } else {
    for (const Json& point : geometry["coordinates"]) {
      points.push_back(point.get<std::vector<double>>());
    }
  }
  return points;
}

// Every feature against the files of the run: each piece's object line, with the piece's
// identifier, stands on its outputLine of the converted file, and its geometry draws the
// vertex lines that follow there; each line's object line stands on its line of the
// mutation as read, and a ring before it took the original's vertices draws those that
// follow there; each split point is the first vertex of its piece.
void expectFeaturesMatchTheFiles(const Json& layer, const std::string& read,
                                 const std::string& output) {
  const std::vector<std::string> readLines = linesOf(read);
  const std::vector<std::string> written = linesOf(output);
  for (const Json& feature : layer["features"]) {
    const Json& properties = feature["properties"];
    const std::string outcome = properties["outcome"];
    if (outcome == "warning") continue;
    SCOPED_TRACE(feature.dump());
    const std::string tid = properties["tid"];
    const std::int64_t line = properties["line"];
    const std::int64_t outputLine = properties["outputLine"];
    ASSERT_GT(line, 0);
    ASSERT_LE(static_cast<std::size_t>(line), readLines.size());
    ASSERT_GT(outputLine, 0);
    ASSERT_LT(static_cast<std::size_t>(outputLine), written.size());
    const std::string& objectLine = written[outputLine - 1];
    EXPECT_EQ(objectLine.rfind("OBJE ", 0), 0u) << objectLine;
    // An object line of nothing but its identifier loses it to the mark ("OBJE @"): the
    // layer names the line by its identifier as read.
    const std::string& readLine = readLines[line - 1];
    const bool attributes = readLine.find(' ', 5) != std::string::npos;
    if (attributes) {
      EXPECT_EQ(text::utf8FromWindows1252(geometry::objectIdentifier(objectLine)), tid);
    }
    if (properties["piece"] == 0) {
      EXPECT_EQ(readLines[line - 1].rfind("OBJE ", 0), 0u);
      EXPECT_EQ(text::utf8FromWindows1252(geometry::objectIdentifier(readLines[line - 1])), tid);
      EXPECT_EQ(properties["newObject"], nullptr);
    } else {
      EXPECT_EQ(tid,
                std::to_string(properties["newObject"].get<std::int64_t>()) +
                    text::utf8FromWindows1252(geometry::objectIdentifier(readLines[line - 1])));
    }
    const bool skipped = properties.contains("skippedVertexLines");
    if (outcome == "split") {
      ASSERT_EQ(feature["geometry"]["type"], "Point");
      const std::optional<Json> piece = plainPointsAfter(written, outputLine);
      if (piece && !piece->empty()) {
        EXPECT_EQ(feature["geometry"]["coordinates"], piece->front());
      }
    } else if (kPieceOutcomes.contains(outcome)) {
      const std::optional<Json> points = plainPointsAfter(written, outputLine);
      if (points && points->size() >= 2 && !skipped) {
        ASSERT_EQ(feature["geometry"]["type"], "LineString");
        EXPECT_EQ(feature["geometry"]["coordinates"], *points);
      }
    } else {
      EXPECT_EQ(outcome, "ringBefore");
      const std::optional<Json> points = plainPointsAfter(readLines, line);
      if (points && points->size() >= 2 && !skipped) {
        EXPECT_EQ(feature["geometry"]["coordinates"], *points);
      }
    }
  }
}

// The count of features of each outcome.
std::map<std::string, std::size_t> countsOfTheLayer(const Json& layer) {
  std::map<std::string, std::size_t> counts;
  for (const Json& feature : layer["features"]) {
    ++counts[feature["properties"]["outcome"].get<std::string>()];
  }
  return counts;
}

// The count of features the report's figures call for: a feature for each piece written,
// a point for each split, the ring before for each ring replaced, a point for each warning
// with a coordinate.
std::map<std::string, std::size_t> countsOfTheReport(const Json& report) {
  std::map<std::string, std::size_t> counts;
  for (const Json& table : report["areaTables"]) {
    counts["identical"] += table["identical"].get<std::size_t>();
    counts["ringKept"] += table["ringKept"].get<std::size_t>();
    counts["ringReplaced"] += table["ringReplaced"].get<std::size_t>();
    counts["marked"] += table["marked"].get<std::size_t>();
    counts["ringBefore"] += table["ringReplaced"].get<std::size_t>();
    counts["split"] += table["splitPieces"].get<std::size_t>();
  }
  // The split pieces are pieces of their line, with its outcome.
  for (const Json& line : report["boundaryLines"]) {
    counts[line["outcome"].get<std::string>()] += line["newObjects"].size();
  }
  for (const Json& warning : report["warnings"]) {
    if (warning.contains("coordinate")) ++counts["warning"];
  }
  std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
  return counts;
}

std::string crsOf(const Json& layer) {
  if (!layer.contains("crs")) return "none";
  EXPECT_EQ(layer["crs"]["type"], "name");
  return layer["crs"]["properties"]["name"];
}

// ---- Whole pairs --------------------------------------------------------------------------

// What examples/README.md tells of the example, on the map: lines 11 and 12 identical, 13
// marked and split in two at 2600010/1200010 (the second piece 99999913), 14 a ring that
// took the original's vertices and the ring as it was read, 15 marked.
TEST(MapLayer, OfTheExamplePairDrawsEveryPieceAsWritten) {
  text::setUiLanguage(text::Language::German);
  MappedRun run;
  runWithMap(run, readFile(kExamplesDir + "/original.itf"),
             readFile(kExamplesDir + "/mutation.itf"));
  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  EXPECT_EQ(run.result.mapFailure, "");
  EXPECT_EQ(run.output, readFile(kExamplesDir + "/expected.itf"));
  ASSERT_TRUE(run.layer && run.report);
  const Json& layer = *run.layer;
  EXPECT_EQ(layer["type"], "FeatureCollection");
  EXPECT_EQ(layer["result"], "converted");
  EXPECT_EQ(crsOf(layer), "urn:ogc:def:crs:EPSG::2056");

  expectFeaturesMatchTheFiles(layer, run.read, run.output);
  const std::map<std::string, std::size_t> counts = countsOfTheLayer(layer);
  EXPECT_EQ(
      counts,
      (std::map<std::string, std::size_t>{
          {"identical", 2}, {"marked", 3}, {"ringBefore", 1}, {"ringReplaced", 1}, {"split", 1}}));
  EXPECT_EQ(counts, countsOfTheReport(*run.report));

  const auto properties = [](std::string tid, std::string outcome, int piece, int line,
                             int outputLine, Json referenceLine, Json referenceTid,
                             Json newObject) {
    return Json{{"table", "SurfaceCS_Geometrie"},
                {"topic", "Couverture_du_sol"},
                {"tid", tid},
                {"outcome", outcome},
                {"piece", piece},
                {"line", line},
                {"outputLine", outputLine},
                {"referenceLine", referenceLine},
                {"referenceTid", referenceTid},
                {"newObject", newObject}};
  };
  const Json expected = Json::array({
      properties("11", "identical", 0, 90, 90, 14, "11", nullptr),
      properties("12", "identical", 0, 95, 95, 19, "12", nullptr),
      properties("13", "marked", 0, 100, 100, nullptr, nullptr, nullptr),
      properties("99999913", "split", 1, 100, 105, nullptr, nullptr, 999999),
      properties("99999913", "marked", 1, 100, 105, nullptr, nullptr, 999999),
      properties("14", "ringReplaced", 0, 106, 109, 29, "14", nullptr),
      properties("14", "ringBefore", 0, 106, 109, 29, "14", nullptr),
      properties("15", "marked", 0, 113, 116, nullptr, nullptr, nullptr),
  });
  ASSERT_EQ(layer["features"].size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(layer["features"][k]["type"], "Feature");
    EXPECT_EQ(layer["features"][k]["properties"], expected[k]) << k;
  }
  // The split piece in its line's colour, from the vertex where it was cut.
  EXPECT_EQ(layer["features"][3]["geometry"],
            (Json{{"type", "Point"}, {"coordinates", {2600010, 1200010}}}));
  EXPECT_EQ(layer["features"][4]["geometry"]["coordinates"],
            (Json{{2600010, 1200010}, {2600010, 1200020}}));
  // The ring as written (the original's) and as it was read, a few millimetres apart.
  EXPECT_EQ(layer["features"][5]["geometry"]["coordinates"][1], (Json{2600005, 1200002}));
  EXPECT_EQ(layer["features"][6]["geometry"]["coordinates"][1], (Json{2600005.002, 1200002.001}));
}

// The regression pair made from a real file of Bern: thousands of lines, many split, a few
// rings replaced; every feature as written.
TEST(MapLayer, OfARealPairDrawsEveryPieceAsWritten) {
  ASSERT_TRUE(std::filesystem::exists(kRegressionPairDir + "/mutation.itf"))
      << kRegressionPairDir << " is missing (ORVANTO_REGRESSIONS_DIR)";
  MappedRun run;
  runWithMap(run, readFile(kRegressionPairDir + "/original.itf"),
             readFile(kRegressionPairDir + "/mutation.itf"));
  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  ASSERT_TRUE(run.layer && run.report);
  EXPECT_EQ(crsOf(*run.layer), "urn:ogc:def:crs:EPSG::2056");
  expectFeaturesMatchTheFiles(*run.layer, run.read, run.output);
  const std::map<std::string, std::size_t> counts = countsOfTheLayer(*run.layer);
  EXPECT_EQ(counts, countsOfTheReport(*run.report));
  EXPECT_GT(counts.at("split"), 100u);
  EXPECT_GT(counts.at("ringBefore"), 0u);
}

// ---- Lines and their pieces ---------------------------------------------------------------

const std::vector<std::string> kLine = {"OBJE 1 a", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN"};
const std::vector<std::string> kOtherLine = {"OBJE 2 a", "STPT 5 5", "LIPT 6 6", "ELIN"};
const std::vector<std::string> kRing = {"OBJE 3 geb", "STPT 0 0", "LIPT 5 0",
                                        "LIPT 5 5",   "LIPT 0 0", "ELIN"};

// A line cut twice, at the end points of the original's lines: three pieces, each from the
// vertex where the one before ended, with its own identifier (the new number followed by
// the line's, read as Windows-1252) and output line; a point where each new piece begins.
TEST(MapLayer, GivesEachPieceOfASplitLineItsOwnFeature) {
  MappedRun run;
  runWithMap(run, landCover(concat({kLine, kOtherLine})),
             landCover({"OBJE 7\xe9 b", "STPT 0 0", "LIPT 1 1", "LIPT 5 5", "LIPT 7 7", "ELIN"}));
  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  ASSERT_TRUE(run.layer);
  expectFeaturesMatchTheFiles(*run.layer, run.read, run.output);
  const Json features = linesOfTheLayer(*run.layer);
  ASSERT_EQ(features.size(), 5u);
  const struct {
    std::string outcome;
    std::string tid;
    int piece;
    int outputLine;
    Json newObject;
    Json coordinates;
  } expected[] = {
      {"marked", "7\u00e9", 0, 8, nullptr, {{0, 0}, {1, 1}}},
      {"split", "9999997\u00e9", 1, 12, 999999, {1, 1}},
      {"marked", "9999997\u00e9", 1, 12, 999999, {{1, 1}, {5, 5}}},
      {"split", "10000007\u00e9", 2, 16, 1000000, {5, 5}},
      {"marked", "10000007\u00e9", 2, 16, 1000000, {{5, 5}, {7, 7}}},
  };
  for (std::size_t k = 0; k < features.size(); ++k) {
    SCOPED_TRACE(k);
    const Json& properties = features[k]["properties"];
    EXPECT_EQ(properties["outcome"], expected[k].outcome);
    EXPECT_EQ(properties["tid"], expected[k].tid);
    EXPECT_EQ(properties["piece"], expected[k].piece);
    EXPECT_EQ(properties["line"], 8);
    EXPECT_EQ(properties["outputLine"], expected[k].outputLine);
    EXPECT_EQ(properties["newObject"], expected[k].newObject);
    EXPECT_EQ(properties["referenceLine"], nullptr);
    EXPECT_EQ(features[k]["geometry"]["coordinates"], expected[k].coordinates);
  }
}

// A ring that took the original's vertices is drawn as written, with the original ring's
// line and identifier, and once more as it was read ("ringBefore"); a ring kept as it was
// read has no such feature.
TEST(MapLayer, DrawsAReplacedRingAsWrittenAndAsItWasRead) {
  for (const bool replaced : {true, false}) {
    SCOPED_TRACE(replaced ? "replaced" : "kept");
    MappedRun run;
    runWithMap(
        run, landCover(concat({kLine, kRing})),
        landCover(replaced ? std::vector<std::string>{"OBJE 9 geb", "STPT 10 10", "LIPT 15 10",
                                                      "LIPT 15 15", "LIPT 10 10", "ELIN"}
                           : std::vector<std::string>{"OBJE 9 geb", "STPT 0 0", "LIPT 6 0",
                                                      "LIPT 6 6", "LIPT 0 0", "ELIN"}));
    ASSERT_TRUE(run.result.succeeded) << run.result.cause;
    ASSERT_TRUE(run.layer);
    expectFeaturesMatchTheFiles(*run.layer, run.read, run.output);
    const Json features = linesOfTheLayer(*run.layer);
    ASSERT_EQ(features.size(), replaced ? 2u : 1u);
    const Json& ring = features[0]["properties"];
    EXPECT_EQ(ring["outcome"], replaced ? "ringReplaced" : "ringKept");
    EXPECT_EQ(ring["tid"], "9");
    EXPECT_EQ(ring["referenceLine"], 13);
    EXPECT_EQ(ring["referenceTid"], "3");
    if (!replaced) continue;
    EXPECT_EQ(features[0]["geometry"]["coordinates"], (Json{{0, 0}, {5, 0}, {5, 5}, {0, 0}}));
    Json before = features[1]["properties"];
    EXPECT_EQ(before["outcome"], "ringBefore");
    before["outcome"] = "ringReplaced";
    EXPECT_EQ(before, ring);
    EXPECT_EQ(
        features[1]["geometry"],
        (Json{{"type", "LineString"}, {"coordinates", {{10, 10}, {15, 10}, {15, 15}, {10, 10}}}}));
  }
}

// The distance of `point` from `centre`.
double distance(const std::vector<double>& point, const std::vector<double>& centre) {
  return std::hypot(point[0] - centre[0], point[1] - centre[1]);
}

// An arc is drawn through its three points as a circular arc, whose points (written to a
// tenth of a millimetre) and chords lie within a millimetre of it; three points on one
// straight line are drawn straight.
TEST(MapLayer, DrawsArcsWithinAMillimetre) {
  MappedRun run;
  runWithMap(run, landCover(kLine),
             landCover({"OBJE 7 b", "STPT 2600000 1200000", "ARCP 2600050 1200050",
                        "LIPT 2600100 1200000", "ELIN", "OBJE 8 b", "STPT 2600000 1200000",
                        "ARCP 2600005 1200000", "LIPT 2600010 1200000", "ELIN"}));
  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  ASSERT_TRUE(run.layer);
  const Json features = linesOfTheLayer(*run.layer);
  ASSERT_EQ(features.size(), 2u);

  const std::vector<std::vector<double>> arc = coordinatesOf(features[0]["geometry"]);
  const std::vector<double> centre = {2600050, 1200000};
  constexpr double kRadius = 50;
  ASSERT_GT(arc.size(), 10u);
  EXPECT_EQ(arc.front(), (std::vector<double>{2600000, 1200000}));
  EXPECT_EQ(arc.back(), (std::vector<double>{2600100, 1200000}));
  for (std::size_t k = 0; k < arc.size(); ++k) {
    EXPECT_NEAR(distance(arc[k], centre), kRadius, 0.0001) << k;
    EXPECT_GE(arc[k][1], 1200000) << k;  // on the half through the arc point
    if (k == 0) continue;
    const std::vector<double> middle = {(arc[k - 1][0] + arc[k][0]) / 2,
                                        (arc[k - 1][1] + arc[k][1]) / 2};
    EXPECT_LE(kRadius - distance(middle, centre), 0.001) << k;
  }
  EXPECT_EQ(features[1]["geometry"]["coordinates"], (Json{{2600000, 1200000}, {2600010, 1200000}}));
}

// A vertex whose coordinates are not plain numbers is left out of its feature and named by
// its line; its text never reaches the layer. The report names it with its warning. A line
// with one drawable vertex is a point; one with none has no geometry, and its properties
// still stand in the layer.
TEST(MapLayer, LeavesOutVerticesThatAreNotNumbers) {
  MappedRun run;
  runWithMap(
      run, landCover(kLine),
      landCover({"OBJE 7 b", "STPT 2600000 1200000", "LIPT 2600005,5 1200000",
                 "LIPT 2600010 1200000", "ELIN",                                   // 8 to 12
                 "OBJE 8 b", "STPT 2600020 1200000", "LIPT x\"y 1200005", "ELIN",  // 13 to 16
                 "OBJE 9 b", "STPT 2600030 1200000", "ELIN",                       // 17 to 19
                 "OBJE 10 b", "STPT 26000a0 1200000", "LIPT 2600040 -", "ELIN"}));
  ASSERT_TRUE(run.result.succeeded) << run.result.cause;
  ASSERT_TRUE(run.layer && run.report);
  const std::string layerText = readFile(run.request.mapPath);
  EXPECT_EQ(layerText.find("2600005,5"), std::string::npos);
  EXPECT_EQ(layerText.find("26000a0"), std::string::npos);
  const Json features = linesOfTheLayer(*run.layer);
  ASSERT_EQ(features.size(), 4u);
  const struct {
    Json geometry;
    Json skipped;  // null: no skippedVertexLines
  } expected[] = {
      {{{"type", "LineString"}, {"coordinates", {{2600000, 1200000}, {2600010, 1200000}}}}, {10}},
      {{{"type", "Point"}, {"coordinates", {2600020, 1200000}}}, {15}},
      {{{"type", "Point"}, {"coordinates", {2600030, 1200000}}}, nullptr},
      {nullptr, {21, 22}},
  };
  for (std::size_t k = 0; k < features.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(features[k]["geometry"], expected[k].geometry);
    const Json& properties = features[k]["properties"];
    EXPECT_EQ(properties.contains("skippedVertexLines"), !expected[k].skipped.is_null());
    if (!expected[k].skipped.is_null()) {
      EXPECT_EQ(properties["skippedVertexLines"], expected[k].skipped);
    }
  }
  std::set<std::int64_t> notANumber;
  for (const Json& warning : (*run.report)["warnings"]) {
    if (warning["code"] == "W_COORDINATE_NOT_A_NUMBER")
      notANumber.insert(warning["line"].get<std::int64_t>());
  }
  EXPECT_EQ(notANumber, (std::set<std::int64_t>{10, 15, 21, 22}));
}

// ---- The coordinate system ----------------------------------------------------------------

struct CrsCase {
  const char* name;
  std::vector<std::string> lines;  // the land cover of the mutation
  std::string crs;                 // "none": no crs member
  bool warning;                    // W_MAP_NO_CRS
  bool outOfRange;                 // vertices outside the model's range (LV95's)
};

// The coordinate system is judged from every coordinate of the layer: all in the range of
// LV95 or all in that of LV03 name it; any other give no crs member and a warning in the
// summary and the report, in German and French. A layer without coordinates names none and
// warns of nothing. Warnings with a coordinate are points of their own.
TEST(MapLayer, NamesTheCoordinateSystemItsCoordinatesLieIn) {
  const std::vector<std::string> lv95 = {"OBJE 7 b", "STPT 2600000 1200000", "LIPT 2600010 1200010",
                                         "ELIN"};
  const std::vector<std::string> lv03 = {"OBJE 8 b", "STPT 600000 200000", "LIPT 600010 200010",
                                         "ELIN"};
  const CrsCase cases[] = {
      {"Lv95", lv95, "urn:ogc:def:crs:EPSG::2056", false, false},
      {"Lv03", lv03, "urn:ogc:def:crs:EPSG::21781", false, true},
      {"Neither", {"OBJE 9 b", "STPT -0.05 1.5", "LIPT 7.0001 0.0004", "ELIN"}, "none", true, true},
      {"Mixed", concat({lv95, lv03}), "none", true, true},
      {"NoCoordinates", {}, "none", false, false},
  };
  for (const CrsCase& c : cases) {
    SCOPED_TRACE(c.name);
    text::setUiLanguage(text::Language::German);
    MappedRun run;
    runWithMap(run, landCover(kLine), landCover(c.lines));
    ASSERT_TRUE(run.result.succeeded) << run.result.cause;
    ASSERT_TRUE(run.layer && run.report);
    EXPECT_EQ(crsOf(*run.layer), c.crs);
    expectFeaturesMatchTheFiles(*run.layer, run.read, run.output);
    EXPECT_EQ(featuresOf(*run.layer, "marked").size(), c.lines.size() / 4);

    const auto& kinds = run.result.summary.warnings;
    const bool warned =
        std::any_of(kinds.begin(), kinds.end(), [](const text::WarningCounts& kind) {
          return kind.code == text::WarningCode::MapWithoutCrs;
        });
    EXPECT_EQ(warned, c.warning);
    std::size_t inTheReport = 0;
    for (const Json& warning : (*run.report)["warnings"]) {
      if (warning["code"] != "W_MAP_NO_CRS") continue;
      ++inTheReport;
      EXPECT_EQ(warning["file"], nullptr);
      EXPECT_EQ(warning["line"], nullptr);
    }
    EXPECT_EQ(inTheReport, c.warning ? 1u : 0u);
    for (const auto language : {text::Language::German, text::Language::French}) {
      const std::vector<std::string> lines = text::summaryLines(run.result.summary, language);
      const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("[W_MAP_NO_CRS]") != std::string::npos;
      });
      EXPECT_EQ(line != lines.end(), c.warning);
      if (line == lines.end()) continue;
      EXPECT_NE(line->find(language == text::Language::German ? "LV95" : "MN95"), std::string::npos)
          << *line;
    }

    // The warnings with a coordinate are points there, with their code, file, line and
    // text as the report gives them. The model's range is LV95: LV03 vertices lie outside.
    std::vector<Json> located;
    for (const Json& warning : (*run.report)["warnings"]) {
      if (warning.contains("coordinate")) located.push_back(warning);
    }
    const std::vector<Json> points = featuresOf(*run.layer, "warning");
    ASSERT_EQ(points.size(), located.size());
    bool outOfRange = false;
    for (std::size_t k = 0; k < points.size(); ++k) {
      Json properties = located[k];
      properties.erase("coordinate");
      properties["outcome"] = "warning";
      EXPECT_EQ(points[k]["properties"], properties);
      EXPECT_EQ(points[k]["geometry"],
                (Json{{"type", "Point"}, {"coordinates", located[k]["coordinate"]}}));
      outOfRange = outOfRange || properties["code"] == "W_COORDINATE_OUT_OF_RANGE";
    }
    EXPECT_EQ(outOfRange, c.outOfRange);
  }
}

// ---- The style ----------------------------------------------------------------------------

// The attribute `name` of the first element `<tag ...` at or after `from` in `xml`.
std::string attributeOf(const std::string& xml, std::size_t from, const std::string& name) {
  const std::size_t end = xml.find('>', from);
  const std::size_t at = xml.find(" " + name + "=\"", from);
  if (at == std::string::npos || at > end) return {};
  const std::size_t start = at + name.size() + 3;
  return xml.substr(start, xml.find('"', start) - start);
}

// Whether the elements of `xml` are paired, each start with its end.
bool elementsPaired(const std::string& xml) {
  std::vector<std::string> open;
  for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    if (xml.compare(at, 2, "<!") == 0) continue;
    const std::size_t end = xml.find('>', at);
    if (end == std::string::npos) return false;
    const bool closing = xml[at + 1] == '/';
    const bool empty = xml[end - 1] == '/';
    const std::size_t nameStart = at + (closing ? 2 : 1);
    const std::string name = xml.substr(nameStart, xml.find_first_of(" />", nameStart) - nameStart);
    if (closing) {
      if (open.empty() || open.back() != name) return false;
      open.pop_back();
    } else if (!empty) {
      open.push_back(name);
    }
  }
  return open.empty();
}

// The style beside the layer draws each outcome of the layer in a colour of its own: the
// lines with line symbols (the ring before dashed), the split and warning points with
// markers, labelled in the user's language.
TEST(MapLayerStyle, DrawsEachOutcomeInAColourOfItsOwn) {
  for (const auto language : {text::Language::German, text::Language::French}) {
    text::setUiLanguage(language);
    MappedRun run;
    runWithMap(run, readFile(kExamplesDir + "/original.itf"),
               readFile(kExamplesDir + "/mutation.itf"), "karte.geojson");
    ASSERT_TRUE(run.result.succeeded) << run.result.cause;
    ASSERT_FALSE(run.style.empty());
    EXPECT_TRUE(std::filesystem::exists(testing::pathOf(run.dir.file("karte.qml"))));
    const std::string& style = run.style;
    EXPECT_TRUE(elementsPaired(style));
    EXPECT_EQ(style.rfind("<!DOCTYPE qgis", 0), 0u);
    const std::size_t renderer = style.find("<renderer-v2 ");
    ASSERT_NE(renderer, std::string::npos);
    EXPECT_EQ(attributeOf(style, renderer, "type"), "categorizedSymbol");
    EXPECT_EQ(attributeOf(style, renderer, "attr"), "outcome");
    // No geometry type: the layer's lines and its points take the same style.
    EXPECT_EQ(style.find("layerGeometryType"), std::string::npos);

    const std::map<std::string, std::string> kinds = {
        {"identical", "line"},  {"ringKept", "line"}, {"ringReplaced", "line"}, {"marked", "line"},
        {"ringBefore", "line"}, {"split", "marker"},  {"warning", "marker"}};
    std::set<std::string> colours;
    for (const auto& [outcome, kind] : kinds) {
      SCOPED_TRACE(outcome);
      const std::size_t category = style.find("<category value=\"" + outcome + "\"");
      ASSERT_NE(category, std::string::npos);
      const std::string symbolName = attributeOf(style, category, "symbol");
      const std::size_t symbol = style.find("<symbol type=\"" + kind + "\" name=\"" + symbolName);
      ASSERT_NE(symbol, std::string::npos) << symbolName;
      const std::size_t end = style.find("</symbol>", symbol);
      const std::string body = style.substr(symbol, end - symbol);
      const std::string colourKey = kind == "line" ? "line_color" : "color";
      const std::size_t colour = body.find("<prop k=\"" + colourKey + "\"");
      ASSERT_NE(colour, std::string::npos);
      colours.insert(attributeOf(body, colour, "v"));
      if (kind == "line") {
        const std::string dash = outcome == "ringBefore" ? "dash" : "solid";
        EXPECT_NE(body.find("<prop k=\"line_style\" v=\"" + dash + "\"/>"), std::string::npos);
        EXPECT_NE(
            body.find("<Option name=\"line_style\" type=\"QString\" value=\"" + dash + "\"/>"),
            std::string::npos);
      }
    }
    EXPECT_EQ(colours.size(), kinds.size());
    // Every outcome of the layer has its category.
    for (const Json& feature : (*run.layer)["features"]) {
      EXPECT_TRUE(kinds.contains(feature["properties"]["outcome"]));
    }
    const std::string label =
        language == text::Language::German ? "Ring ersetzt" : "anneau remplac\u00e9";
    EXPECT_NE(style.find("label=\"" + label + "\""), std::string::npos);
  }
  text::setUiLanguage(text::Language::German);
}

// QGIS finds the style under the layer's name with ".qml" in place of its last extension.
TEST(MapLayerStyle, TakesTheNameOfTheLayer) {
  const std::pair<std::string, std::string> cases[] = {
      {"m.geojson", "m.qml"},           {"dir/m.json", "dir/m.qml"},
      {"dir.v2/m", "dir.v2/m.qml"},     {"a/b.c.geojson", "a/b.c.qml"},
      {"C:\\x.y\\m", "C:\\x.y\\m.qml"}, {"m", "m.qml"},
  };
  for (const auto& [layer, style] : cases) EXPECT_EQ(MapLayer::stylePath(layer), style) << layer;
}

// ---- Runs that write no layer, and runs that write nothing else ---------------------------

// The names in the scratch folder that hold "~": files written beside their names and left.
std::vector<std::string> leftOver(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find('~') != std::string::npos) names.push_back(name);
  }
  return names;
}

// A layer that cannot be written, or would replace a file of the run (it or its style), is
// not written, nor is its style; the conversion is done all the same, with its report.
TEST(MapLayer, ThatCannotBeWrittenLeavesTheConversionDone) {
  text::setUiLanguage(text::Language::German);
  const std::string original = landCover(kLine);
  const std::string mutation = landCover({"OBJE 7 b", "STPT 1 1", "LIPT 9 9", "ELIN"});
  const std::string converted = testing::convert(original, mutation).output;
  const std::string replaces = "die Karte w\u00fcrde eine Datei der Konvertierung ersetzen";
  const struct {
    const char* name;
    std::string mapName;  // in the scratch folder
    std::string refused;  // the path the failure names
    std::string cause;    // after the path
  } cases[] = {
      {"MissingFolder", "no-folder/m.geojson", "no-folder/m.geojson",
       ": kann nicht angelegt werden: "},
      {"TheMutation", "mutation.itf", "mutation.itf", ": " + replaces},
      {"TheOriginal", "original.itf", "original.itf", ": " + replaces},
      {"TheBackup", "mutation.bak", "mutation.bak", ": " + replaces},
      // The backup in other words; it exists only once the run has begun.
      {"TheBackupInOtherWords", "./mutation.bak", "./mutation.bak", ": " + replaces},
      // The style beside it would replace the mutation.
      {"ItsStyleTheMutation", "mutation.geojson", "mutation.qml", ": " + replaces},
      {"NamedLikeItsStyle", "m.QML", "m.QML", ": der Name der Karte darf nicht auf .qml enden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string mutationName =
        c.name == std::string("ItsStyleTheMutation") ? "mutation.qml" : "mutation.itf";
    Request request{dir.write("original.itf", original), dir.write(mutationName, mutation), false,
                    dir.file("r.json"), dir.file(c.mapName)};
    const RunResult result = runStartCommand(request);

    ASSERT_TRUE(result.succeeded) << result.cause;
    EXPECT_EQ(readFile(request.mutation), converted);
    EXPECT_EQ(readFile(request.original), original);
    EXPECT_EQ(readFile(dir.file("mutation.bak")), mutation);
    EXPECT_EQ(result.mapFailure.rfind(dir.file(c.refused) + c.cause, 0), 0u) << result.mapFailure;
    EXPECT_EQ(result.reportFailure, "");
    EXPECT_TRUE(std::filesystem::exists(testing::pathOf(request.reportPath)));
    EXPECT_EQ(leftOver(dir), std::vector<std::string>{});
    for (const char* name : {"m.geojson", "m.qml", "mutation.geojson", "m.QML"}) {
      EXPECT_FALSE(std::filesystem::exists(testing::pathOf(dir.file(name)))) << name;
    }
  }
}

// A failed run still writes its layer, with the lines up to the failure, and says so.
TEST(MapLayer, OfAFailedRunSaysSo) {
  MappedRun run;
  runWithMap(
      run, landCover(kLine),
      landCover({"OBJE 7 b", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN", "OBJE 8 c", "ELIN"}));
  ASSERT_FALSE(run.result.succeeded);
  EXPECT_EQ(run.output, run.read);
  ASSERT_TRUE(run.layer);
  EXPECT_EQ((*run.layer)["result"], "failed");
  ASSERT_EQ((*run.layer)["features"].size(), 1u);
  EXPECT_EQ((*run.layer)["features"][0]["properties"]["outcome"], "identical");
}

// A preview writes the layer and its style, and leaves every other file as it was.
TEST(MapLayer, IsWrittenByAPreview) {
  const ScratchDir dir;
  const std::string original = dir.write("original.itf", readFile(kExamplesDir + "/original.itf"));
  const std::string mutation = dir.write("mutation.itf", readFile(kExamplesDir + "/mutation.itf"));
  // Each file's time of the last change an hour back, as the file system keeps it (the C
  // library of the Windows build sets whole seconds).
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  struct File {
    std::string path;
    std::string bytes;
    std::filesystem::file_time_type changed;
  };
  std::vector<File> before;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::filesystem::last_write_time(entry.path(), old);
    before.push_back({testing::bytesOf(entry.path()), readFile(testing::bytesOf(entry.path())),
                      std::filesystem::last_write_time(entry.path())});
  }
  Request request{original, mutation};
  request.mapPath = dir.file("m.geojson");
  request.dryRun = true;
  const RunResult result = runStartCommand(request);

  ASSERT_TRUE(result.succeeded) << result.cause;
  EXPECT_EQ(result.mapFailure, "");
  const Json layer = Json::parse(readFile(request.mapPath));
  // The features of what the conversion would write, as on the example pair converted.
  EXPECT_EQ(layer["features"].size(), 8u);
  expectFeaturesMatchTheFiles(layer, readFile(kExamplesDir + "/mutation.itf"),
                              readFile(kExamplesDir + "/expected.itf"));
  EXPECT_EQ(countsOfTheLayer(layer).at("split"), 1u);
  EXPECT_FALSE(readFile(dir.file("m.qml")).empty());
  for (const File& file : before) {
    EXPECT_EQ(readFile(file.path), file.bytes) << file.path;
    EXPECT_EQ(std::filesystem::last_write_time(testing::pathOf(file.path)), file.changed)
        << file.path;
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, before.size() + 2);  // the layer and its style
}

// ---- GDAL reads the layer -----------------------------------------------------------------

#if !defined(_WIN32)

struct Output {
  int status = -1;
  std::string text;
};

// Runs `command` through the shell and gives its exit status and its output (standard
// output and error).
Output run(const std::string& command) {
  Output output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.text.append(buffer, n);
  }
  const int status = pclose(pipe);
  output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// `text` in single quotes, for the shell; the scratch folders have none in their paths.
std::string quotedForTheShell(const std::string& text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

// The fields of the first feature that ogrinfo lists: "  name (Type) = value".
std::map<std::string, std::string> firstFeatureFields(const std::string& listing) {
  std::map<std::string, std::string> fields;
  const std::size_t start = listing.find("OGRFeature(");
  if (start == std::string::npos) return fields;
  const std::size_t end = listing.find("OGRFeature(", start + 1);
  for (const std::string& line : linesOf(listing.substr(start, end - start))) {
    const std::size_t type = line.find(" (");
    const std::size_t equals = line.find(") = ");
    if (line.rfind("  ", 0) != 0 || type == std::string::npos || equals == std::string::npos) {
      continue;
    }
    fields[line.substr(2, type - 2)] = line.substr(equals + 4);
  }
  return fields;
}

#endif

// The layer that the batch command writes, as GDAL reads it (ogrinfo, of Debian's gdal-bin):
// in LV95 (EPSG 2056), with a feature for each piece written, each ring before, each split
// and each warning with a coordinate, and their properties; on the example pair and on the
// real regression pair.
TEST(MapLayerInGdal, ReadsTheCoordinateSystemTheFeaturesAndTheirProperties) {
#if defined(_WIN32)
  GTEST_SKIP() << "the Windows build has no ogrinfo";
#else
  ASSERT_TRUE(std::filesystem::exists(kRegressionPairDir + "/mutation.itf"))
      << kRegressionPairDir << " is missing (ORVANTO_REGRESSIONS_DIR)";
  const Output version = run("ogrinfo --version");
  ASSERT_EQ(version.status, 0) << "ogrinfo (Debian package gdal-bin, which "
                                  "scripts/install-deps.sh installs) is missing: "
                               << version.text;
  for (const std::string& pairDir : {kExamplesDir, kRegressionPairDir}) {
    SCOPED_TRACE(pairDir);
    const ScratchDir dir;
    dir.write("original.itf", readFile(pairDir + "/original.itf"));
    dir.write("mutation.itf", readFile(pairDir + "/mutation.itf"));
    testing::CommandOptions options;
    options.workDir = dir.path().string();
    const testing::CommandResult converted = testing::runBatchCommand(
        {"--report", "r.json", "--map", "m.geojson", "original.itf", "mutation.itf"}, options);
    ASSERT_TRUE(converted.exited && converted.status == 0) << converted.out << converted.err;
    const Json layer = Json::parse(readFile(dir.file("m.geojson")));
    const Json report = Json::parse(readFile(dir.file("r.json")));
    std::size_t features = 0;
    for (const auto& [outcome, count] : countsOfTheReport(report)) features += count;
    ASSERT_EQ(layer["features"].size(), features);

    const std::string path = quotedForTheShell(dir.file("m.geojson"));
    const Output summary = run("ogrinfo -ro -al -so " + path);
    ASSERT_EQ(summary.status, 0) << summary.text;
    EXPECT_NE(summary.text.find("Feature Count: " + std::to_string(features) + "\n"),
              std::string::npos)
        << summary.text;
    // The coordinate system is LV95's: the last identifier of its description.
    const std::size_t srs = summary.text.find("Layer SRS WKT:");
    ASSERT_NE(srs, std::string::npos) << summary.text;
    EXPECT_NE(summary.text.find("PROJCRS[\"CH1903+ / LV95\"", srs), std::string::npos);
    EXPECT_NE(summary.text.find("    ID[\"EPSG\",2056]]", srs), std::string::npos);

    // The first ring that took the original's vertices, as GDAL reads it.
    const Json ring = featuresOf(layer, "ringReplaced").at(0)["properties"];
    const Output listing = run("ogrinfo -ro -al -q -where \"outcome='ringReplaced'\" " + path);
    ASSERT_EQ(listing.status, 0) << listing.text;
    const std::map<std::string, std::string> fields = firstFeatureFields(listing.text);
    for (const char* key : {"table", "topic", "tid", "referenceTid"}) {
      EXPECT_EQ(fields.at(key), ring[key].get<std::string>()) << key;
    }
    for (const char* key : {"piece", "line", "outputLine", "referenceLine"}) {
      EXPECT_EQ(fields.at(key), std::to_string(ring[key].get<std::int64_t>())) << key;
    }
    EXPECT_EQ(fields.at("newObject"), "(null)");
    EXPECT_NE(listing.text.find("  LINESTRING ("), std::string::npos);
  }
#endif
}

}  // namespace
}  // namespace orvanto::conversion
