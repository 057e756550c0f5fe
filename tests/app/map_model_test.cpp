// The dialog's map without any toolkit: what a run gathers (MapCollector, on the example
// pair), and one window's look at it (MapModel): the view's centre and scale, the line under
// the pointer through the grid (against a plain scan), the lines to check, the outcomes
// shown, and what is painted for a viewport.
#include "app/map_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/map_collector.h"
#include "conversion/start_command.h"
#include "support/test_files.h"
#include "text/map_texts.h"

namespace orvanto::app {

void PrintTo(const MapHit& hit, std::ostream* os) {
  *os << (hit.kind == MapHit::Kind::Line ? "line " : "warning ") << hit.index;
}

namespace {

using geometry::Point;
using orvanto::testing::fixture;
using orvanto::testing::readFile;
using orvanto::testing::ScratchDir;
using text::Language;

constexpr double kEast = 2'600'000;
constexpr double kNorth = 1'200'000;

text::MapLineFacts factsOf(MapOutcome outcome, std::int64_t objectLine) {
  text::MapLineFacts facts;
  facts.outcome = outcome;
  facts.objectLine = objectLine;
  facts.outputLine = objectLine;
  return facts;
}

// A small map in metres from (kEast, kNorth): a horizontal identical line A from (0, 0) to
// (100, 0), a vertical marked line B from (200, 0) to (200, 100), a replaced ring C round
// (50, 50) with its ring before D just inside it, and a warning W at (100, 100).
std::shared_ptr<MapContent> smallMap() {
  auto content = std::make_shared<MapContent>();
  const std::uint32_t table = content->addTable("SurfaceCS_Geometrie", "Couverture_du_sol");
  const auto at = [](double east, double north) { return Point{kEast + east, kNorth + north}; };
  const std::vector<Point> a = {at(0, 0), at(50, 0), at(100, 0)};
  const std::vector<Point> b = {at(200, 0), at(200, 100)};
  const std::vector<Point> c = {at(40, 40), at(60, 40), at(60, 60), at(40, 60), at(40, 40)};
  const std::vector<Point> d = {at(41, 41), at(59, 41), at(59, 59), at(41, 59), at(41, 41)};
  content->addLine(a, factsOf(MapOutcome::Identical, 10), table, false);
  content->addLine(b, factsOf(MapOutcome::Marked, 20), table, false);
  content->addLine(c, factsOf(MapOutcome::RingReplaced, 30), table, false);
  content->addLine(d, factsOf(MapOutcome::RingBefore, 30), table, true);
  text::Warning warning;
  warning.code = text::WarningCode::CoordinateOutOfRange;
  warning.file = text::WarningFile::Mutation;
  warning.line = 42;
  warning.coordinate = text::Warning::Coordinate{kEast + 100, kNorth + 100};
  content->addWarning(warning);
  warning.coordinate.reset();
  content->addWarning(warning);  // without a coordinate: not on the map
  content->finish();
  return content;
}

// A model of the small map in a 1000 x 800 view at 4 pixels a metre, centred on (100, 50):
// pixel (500, 400) is (100, 50); x grows east, y grows south.
MapModel smallModel() {
  MapModel model(smallMap());
  model.setViewSize(1000, 800);
  // 225 m across 90 % of 1000 pixels.
  model.zoomTo(
      {kEast + 100 - 112.5, kNorth + 50 - 90, kEast + 100 + 112.5, kNorth + 50 + 90, false});
  return model;
}

// The pixel of a point of the small map, in metres from (kEast, kNorth).
std::array<double, 2> pixelAt(const MapModel& model, double east, double north) {
  return model.pixelOf({kEast + east, kNorth + north});
}

TEST(MapContent, KeepsTheBoundsTheCountsAndTheLinesToCheck) {
  const std::shared_ptr<MapContent> content = smallMap();
  EXPECT_EQ(content->lineCount(), 4u);
  ASSERT_EQ(content->warnings().size(), 1u);
  EXPECT_FALSE(content->bounds().empty);
  EXPECT_DOUBLE_EQ(content->bounds().minEast, kEast);
  EXPECT_DOUBLE_EQ(content->bounds().maxEast, kEast + 200);
  EXPECT_DOUBLE_EQ(content->bounds().minNorth, kNorth);
  EXPECT_DOUBLE_EQ(content->bounds().maxNorth, kNorth + 100);
  EXPECT_EQ(content->count(MapOutcome::Identical), 1u);
  EXPECT_EQ(content->count(MapOutcome::Marked), 1u);
  EXPECT_EQ(content->count(MapOutcome::RingReplaced), 1u);
  EXPECT_EQ(content->count(MapOutcome::RingBefore), 1u);
  EXPECT_EQ(content->count(MapOutcome::RingKept), 0u);
  // The marked line and the ring replaced; not the ring before, which belongs to the ring.
  EXPECT_EQ(
      std::vector<std::uint32_t>(content->linesToCheck().begin(), content->linesToCheck().end()),
      (std::vector<std::uint32_t>{1, 2}));
  const MapBox ring = content->wholeLineBox(2);
  EXPECT_DOUBLE_EQ(ring.minEast, kEast + 40);
  EXPECT_DOUBLE_EQ(ring.maxNorth, kNorth + 60);
  EXPECT_GT(content->memoryUsed(), content->lineCount() * sizeof(MapLine));
}

TEST(MapContent, NamesATableByItsTopicWhereTheNameStandsInTwoTopics) {
  MapContent content;
  const std::uint32_t first = content.addTable("Geometrie", "Topic_A");
  const std::uint32_t second = content.addTable("Geometrie", "Topic_B");
  const std::uint32_t alone = content.addTable("SurfaceCS_Geometrie", "Couverture_du_sol");
  content.finish();
  EXPECT_EQ(content.tableName(first), "Topic_A.Geometrie");
  EXPECT_EQ(content.tableName(second), "Topic_B.Geometrie");
  EXPECT_EQ(content.tableName(alone), "SurfaceCS_Geometrie");
  EXPECT_TRUE(content.bounds().empty);
}

// ---- The view --------------------------------------------------------------------------

struct ZoomCase {
  double factor;
  double x;
  double y;
};

// Zooming around a pixel keeps the point under it there, in and out, at the corners too;
// panning moves the map with the pointer.
TEST(MapModel, ZoomKeepsThePointUnderThePixelAndPanFollowsThePointer) {
  for (const ZoomCase& c : std::vector<ZoomCase>{
           {2, 500, 400}, {0.5, 500, 400}, {1.25, 0, 0}, {3, 999, 799}, {0.8, 123, 700}}) {
    SCOPED_TRACE(::testing::Message() << c.factor << " at " << c.x << ", " << c.y);
    MapModel model = smallModel();
    const Point before = model.pointAt(c.x, c.y);
    const double scale = model.scale();
    model.zoom(c.factor, c.x, c.y);
    const Point after = model.pointAt(c.x, c.y);
    EXPECT_NEAR(after.east, before.east, 1e-6);
    EXPECT_NEAR(after.north, before.north, 1e-6);
    EXPECT_NEAR(model.scale(), scale * c.factor, 1e-9);

    model.pan(30, -20);
    const Point moved = model.pointAt(c.x + 30, c.y - 20);
    EXPECT_NEAR(moved.east, before.east, 1e-6);
    EXPECT_NEAR(moved.north, before.north, 1e-6);
  }
}

TEST(MapModel, ShowAllFitsTheWholeMapAndZoomStaysWithinItsLimits) {
  MapModel model = smallModel();
  model.zoom(50, 10, 10);
  model.showAll();
  const MapBox shown = model.visibleBox();
  const MapBox& bounds = model.content().bounds();
  EXPECT_LE(shown.minEast, bounds.minEast);
  EXPECT_GE(shown.maxEast, bounds.maxEast);
  EXPECT_LE(shown.minNorth, bounds.minNorth);
  EXPECT_GE(shown.maxNorth, bounds.maxNorth);
  // 200 m across 90 % of 1000 pixels.
  EXPECT_NEAR(model.scale(), 4.5, 1e-9);
  const std::array<double, 2> centre = model.pixelOf({kEast + 100, kNorth + 50});
  EXPECT_NEAR(centre[0], 500, 1e-6);
  EXPECT_NEAR(centre[1], 400, 1e-6);

  model.zoom(1e9, 500, 400);
  EXPECT_DOUBLE_EQ(model.scale(), MapModel::kLargestScale);
  model.zoom(1e-9, 500, 400);
  EXPECT_NEAR(model.scale(), 4.5 / 16, 1e-9);
}

// ---- The pointer -----------------------------------------------------------------------

struct HitCase {
  const char* name;
  double east;  // metres from (kEast, kNorth)
  double north;
  double offsetPixels;  // moved down by this many pixels
  std::optional<MapHit> expected;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class Pointer : public ::testing::TestWithParam<HitCase> {};

TEST_P(Pointer, FindsWhatIsDrawnWithinAFewPixels) {
  const HitCase& c = GetParam();
  const MapModel model = smallModel();
  const std::array<double, 2> pixel = pixelAt(model, c.east, c.north);
  EXPECT_EQ(model.hitAt(pixel[0], pixel[1] + c.offsetPixels), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pointer,
    ::testing::Values(HitCase{"OnALine", 25, 0, 0, MapHit{MapHit::Kind::Line, 0}},
                      HitCase{"ThreePixelsBesideALine", 25, 0, 3, MapHit{MapHit::Kind::Line, 0}},
                      HitCase{"FivePixelsBesideALine", 25, 0, 5, std::nullopt},
                      HitCase{"OnAVertex", 50, 0, -1, MapHit{MapHit::Kind::Line, 0}},
                      HitCase{"PastTheEndOfALine", 100.75, 0, 0, MapHit{MapHit::Kind::Line, 0}},
                      HitCase{"FarPastTheEnd", 103, 0, 0, std::nullopt},
                      HitCase{"OnTheVerticalLine", 200, 70, 0, MapHit{MapHit::Kind::Line, 1}},
                      HitCase{"TheRingNotItsInside", 50, 40, 0, MapHit{MapHit::Kind::Line, 2}},
                      HitCase{"TheRingBefore", 50, 41, 0.5, MapHit{MapHit::Kind::Line, 3}},
                      HitCase{"InsideTheRing", 50, 50, 0, std::nullopt},
                      HitCase{"AWarning", 100, 100, 2, MapHit{MapHit::Kind::Warning, 0}},
                      HitCase{"Nothing", 150, 60, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// An outcome turned off is neither painted nor found; the warnings likewise.
TEST(MapModel, HiddenOutcomesAreNeitherPaintedNorFound) {
  MapModel model = smallModel();
  const std::array<double, 2> onA = pixelAt(model, 25, 0);
  const std::array<double, 2> onW = pixelAt(model, 100, 100);
  model.setShown(MapOutcome::Identical, false);
  model.setWarningsShown(false);
  MapFrame frame;
  model.paint(frame);

  EXPECT_EQ(model.hitAt(onA[0], onA[1]), std::nullopt);
  EXPECT_EQ(model.hitAt(onW[0], onW[1]), std::nullopt);
  EXPECT_TRUE(frame.layer(MapOutcome::Identical).counts.empty());
  EXPECT_TRUE(frame.warnings.empty());
  EXPECT_EQ(frame.layer(MapOutcome::Marked).counts.size(), 1u);

  model.setShown(MapOutcome::Identical, true);
  model.setWarningsShown(true);
  model.paint(frame);
  EXPECT_EQ(model.hitAt(onA[0], onA[1]), (MapHit{MapHit::Kind::Line, 0}));
  EXPECT_EQ(frame.layer(MapOutcome::Identical).counts.size(), 1u);
  EXPECT_EQ(frame.warnings.size(), 1u);
}

TEST(MapModel, NamesTheLineUnderThePointerInTheUsersLanguage) {
  auto content = std::make_shared<MapContent>();
  const std::uint32_t table = content->addTable("SurfaceCS_Geometrie", "Couverture_du_sol");
  text::MapLineFacts facts{MapOutcome::RingReplaced, {}, 106, 109, 29};
  const std::vector<Point> ring = {{kEast, kNorth}, {kEast + 1, kNorth}, {kEast, kNorth}};
  content->addLine(ring, facts, table, false);
  facts.outcome = MapOutcome::Marked;
  facts.referenceLine = 0;
  content->addLine(ring, facts, table, false);
  facts.outcome = MapOutcome::RingBefore;
  facts.outputLine = 0;
  content->addLine(ring, facts, table, true);
  content->finish();
  const MapModel model(content);

  EXPECT_EQ(model.describe({MapHit::Kind::Line, 0}, Language::German),
            "SurfaceCS_Geometrie, Zeile 106: Ring ersetzt (konvertiert Zeile 109, Original "
            "Zeile 29)");
  EXPECT_EQ(model.describe({MapHit::Kind::Line, 0}, Language::French),
            "SurfaceCS_Geometrie, ligne 106 : anneau remplac\u00e9 (convertie ligne 109, "
            "original ligne 29)");
  EXPECT_EQ(model.describe({MapHit::Kind::Line, 1}, Language::German),
            "SurfaceCS_Geometrie, Zeile 106: markiert (konvertiert Zeile 109)");
  EXPECT_EQ(model.describe({MapHit::Kind::Line, 2}, Language::French),
            "SurfaceCS_Geometrie, ligne 106 : anneau avant son remplacement");
  EXPECT_EQ(text::mapCheckEntry(content->facts(1), Language::German), "Zeile 106: markiert");
  EXPECT_EQ(text::mapCheckEntry(content->facts(0), Language::French),
            "Ligne 106 : anneau remplac\u00e9");
}

// The grid finds what a plain scan of every line finds, on a seeded sweep of random lines
// (short ones and a few that cross much of the map) and random pointer positions.
TEST(MapModel, TheGridFindsWhatAPlainScanFinds) {
  std::mt19937 random(20270103);
  std::uniform_real_distribution<double> where(0, 2000);
  std::uniform_real_distribution<double> step(-15, 15);
  auto content = std::make_shared<MapContent>();
  const std::uint32_t table = content->addTable("T", "");
  for (int k = 0; k < 3000; ++k) {
    std::vector<Point> points = {{kEast + where(random), kNorth + where(random)}};
    const bool long_ = k % 500 == 0;
    for (int v = 0; v < 4; ++v) {
      const double scale = long_ ? 60 : 1;
      points.push_back(
          {points.back().east + scale * step(random), points.back().north + scale * step(random)});
    }
    content->addLine(points, factsOf(MapOutcome::Identical, k + 1), table, false);
  }
  content->finish();
  MapModel model(content);
  model.setViewSize(800, 800);
  model.showAll();
  model.zoom(8, 400, 400);

  int found = 0;
  for (int k = 0; k < 2000; ++k) {
    const double x = std::uniform_real_distribution<double>(0, 800)(random);
    const double y = std::uniform_real_distribution<double>(0, 800)(random);
    // The plain scan: the least distance to any segment, in pixels.
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t line = 0; line < content->lineCount(); ++line) {
      const auto points = content->points(line);
      for (std::size_t v = 1; v < points.size(); ++v) {
        const auto a = model.pixelOf({content->origin().east + points[v - 1].east,
                                      content->origin().north + points[v - 1].north});
        const auto b = model.pixelOf(
            {content->origin().east + points[v].east, content->origin().north + points[v].north});
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double t =
            std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - a[0] - t * dx, y - a[1] - t * dy));
      }
    }
    const std::optional<MapHit> hit = model.hitAt(x, y);
    // Away from the edge of the reach, where float offsets may tip it either way.
    if (std::abs(nearest - MapModel::kPointerReach) < 0.01) continue;
    ASSERT_EQ(hit.has_value(), nearest < MapModel::kPointerReach) << x << ", " << y;
    found += hit.has_value();
  }
  EXPECT_GT(found, 50);  // the sweep did look at lines, not only at empty ground
}

// ---- The lines to check ----------------------------------------------------------------

TEST(MapModel, NextAndPreviousGoRoundTheLinesToCheckAndZoomToEach) {
  MapModel model = smallModel();
  EXPECT_EQ(model.currentCheck(), std::nullopt);
  std::vector<std::size_t> visited;
  for (int k = 0; k < 3; ++k) {
    model.nextCheck();
    visited.push_back(*model.currentCheck());
  }
  EXPECT_EQ(visited, (std::vector<std::size_t>{0, 1, 0}));
  model.previousCheck();
  EXPECT_EQ(model.currentCheck(), 1u);
  model.previousCheck();
  EXPECT_EQ(model.currentCheck(), 0u);

  MapModel fresh = smallModel();
  fresh.previousCheck();
  EXPECT_EQ(fresh.currentCheck(), 1u);  // before the first: the last

  // The ring (and its ring before) fills the view, which is at least the smallest extent.
  model.nextCheck();
  ASSERT_EQ(model.currentCheck(), 1u);
  const MapBox shown = model.visibleBox();
  EXPECT_LE(shown.minEast, kEast + 40);
  EXPECT_GE(shown.maxEast, kEast + 60);
  EXPECT_LE(shown.minNorth, kNorth + 40);
  EXPECT_GE(shown.maxNorth, kNorth + 60);
  EXPECT_LT(shown.width(), 40);
  // The vertical line, 100 m long: it fills the view's height, with the margin.
  model.showCheck(0);
  EXPECT_NEAR(model.visibleBox().height(), 100 / 0.9, 1e-6);
}

// ---- Painting --------------------------------------------------------------------------

TEST(MapModel, PaintsOnlyWhatMeetsTheViewAndSkipsDetailBelowAPixel) {
  auto content = std::make_shared<MapContent>();
  const std::uint32_t table = content->addTable("T", "");
  // 0: 101 vertices 0.1 m apart along 10 m; 1: ten vertices within a millimetre; 2: as 1,
  // on the same pixel; 3: far outside the view; 4: a marked line of two vertices.
  std::vector<Point> dense;
  for (int k = 0; k <= 100; ++k) dense.push_back({kEast + 0.1 * k, kNorth});
  std::vector<Point> tiny;
  for (int k = 0; k < 10; ++k) tiny.push_back({kEast + 5 + 1e-4 * k, kNorth + 5});
  const std::vector<Point> far = {{kEast + 5000, kNorth}, {kEast + 5010, kNorth}};
  const std::vector<Point> marked = {{kEast, kNorth + 8}, {kEast + 10, kNorth + 8}};
  content->addLine(dense, factsOf(MapOutcome::Identical, 1), table, false);
  content->addLine(tiny, factsOf(MapOutcome::Identical, 2), table, false);
  content->addLine(tiny, factsOf(MapOutcome::Identical, 3), table, false);
  content->addLine(far, factsOf(MapOutcome::Identical, 4), table, false);
  content->addLine(marked, factsOf(MapOutcome::Marked, 5), table, false);
  content->finish();
  MapModel model(content);
  model.setViewSize(200, 200);
  // 4 pixels a metre, (0, 0) at pixel (30, 170).
  model.zoomTo({kEast - 5, kNorth - 5, kEast + 40, kNorth + 40, false});
  ASSERT_NEAR(model.scale(), 4, 1e-9);

  MapFrame frame;
  model.paint(frame);

  const MapFrame::Layer& identical = frame.layer(MapOutcome::Identical);
  // The dense line: a vertex every 0.4 pixels, so every third one drawn (1.2 pixels apart),
  // and the last one.
  ASSERT_EQ(identical.counts.size(), 1u);
  const std::uint32_t drawn = identical.counts[0];
  EXPECT_GE(drawn, 34u);
  EXPECT_LE(drawn, 36u);
  EXPECT_EQ(identical.points.front(), (PixelPoint{30, 170}));
  EXPECT_EQ(identical.points[drawn - 1], (PixelPoint{70, 170}));
  for (std::uint32_t k = 1; k < drawn; ++k) {
    EXPECT_GE(identical.points[k].x - identical.points[k - 1].x, 1);
  }
  // The two tiny lines: one dot.
  EXPECT_EQ(identical.dots, (std::vector<PixelPoint>{{50, 150}}));
  // The far line is not there; the marked one is, in its own layer.
  EXPECT_EQ(identical.points.size(), drawn);
  EXPECT_EQ(frame.layer(MapOutcome::Marked).counts, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(frame.layer(MapOutcome::Marked).points,
            (std::vector<PixelPoint>{{30, 138}, {70, 138}}));

  // Panned away from everything: nothing to paint.
  model.pan(-100000, 0);
  model.paint(frame);
  for (const MapFrame::Layer& layer : frame.layers) {
    EXPECT_TRUE(layer.points.empty());
    EXPECT_TRUE(layer.dots.empty());
  }
}

// An arc is kept as its three points and drawn as chords within half a pixel of it at the
// view's scale; its box, and the pointer, take in its bulge beyond the three points.
TEST(MapModel, DrawsAnArcAsChordsAtTheViewsScale) {
  // A circle of 10 m round (kEast, kNorth): from -100 degrees through -60 to +100, which
  // passes 0 degrees, 10 m east, where none of its three points is.
  const auto onCircle = [](double degrees) {
    const double angle = degrees * std::acos(-1.0) / 180;
    return Point{kEast + 10 * std::cos(angle), kNorth + 10 * std::sin(angle)};
  };
  auto content = std::make_shared<MapContent>();
  const std::uint32_t table = content->addTable("T", "");
  const std::vector<Point> arc = {onCircle(-100), onCircle(-60), onCircle(100)};
  const std::vector<std::size_t> middles = {1};
  content->addLine(arc, factsOf(MapOutcome::Marked, 1), table, false, middles);
  // A line 10 km away, so that the whole map shows the arc within a pixel.
  const std::vector<Point> far = {{kEast + 10000, kNorth}, {kEast + 10010, kNorth}};
  content->addLine(far, factsOf(MapOutcome::Identical, 2), table, false);
  content->finish();
  EXPECT_EQ(content->points(0).size(), 3u);
  EXPECT_GE(content->line(0).maxEast, 10);

  MapModel model(content);
  model.setViewSize(400, 400);
  model.zoomTo({kEast - 10, kNorth - 10, kEast + 10, kNorth + 10, false});  // 18 pixels a metre
  MapFrame frame;
  model.paint(frame);
  const MapFrame::Layer& layer = frame.layer(MapOutcome::Marked);
  ASSERT_EQ(layer.counts.size(), 1u);
  EXPECT_GT(layer.counts[0], 20u);
  const std::array<double, 2> centre = model.pixelOf({kEast, kNorth});
  for (const PixelPoint& point : layer.points) {
    // Within half a pixel of the circle, and the rounding to a pixel.
    EXPECT_NEAR(std::hypot(point.x - centre[0], point.y - centre[1]), 10 * model.scale(), 1.3);
  }
  const std::array<double, 2> bulge = model.pixelOf({kEast + 10, kNorth});
  EXPECT_EQ(model.hitAt(bulge[0] - 1, bulge[1]), (MapHit{MapHit::Kind::Line, 0}));
  // Inside the circle, far from the arc: nothing.
  EXPECT_EQ(model.hitAt(centre[0], centre[1]), std::nullopt);
  // Seen from afar, within a pixel: a dot.
  model.showAll();
  model.paint(frame);
  EXPECT_TRUE(frame.layer(MapOutcome::Marked).points.empty());
  EXPECT_EQ(frame.layer(MapOutcome::Marked).dots.size(), 1u);
}

// ---- The map of a run ------------------------------------------------------------------

// The example pair: every piece of every boundary line as written, the ring replaced also
// as it was, each with the numbers of its OBJE lines in the mutation, the result and the
// original; the counts are the summary's.
TEST(MapCollector, GathersEveryPieceOfTheExamplePairWithItsLines) {
  ScratchDir dir;
  const std::string examples = fixture("../../examples");
  const std::string original = dir.write("original.itf", readFile(examples + "/original.itf"));
  const std::string mutation = dir.write("mutation.itf", readFile(examples + "/mutation.itf"));
  MapCollector collector;
  conversion::Request request;
  request.original = original;
  request.mutation = mutation;
  request.observer = &collector;
  ASSERT_TRUE(conversion::runStartCommand(request).succeeded);
  const std::shared_ptr<const MapContent> map = collector.finish();
  ASSERT_NE(map, nullptr);

  EXPECT_EQ(map->count(MapOutcome::Identical), 2u);
  EXPECT_EQ(map->count(MapOutcome::RingKept), 0u);
  EXPECT_EQ(map->count(MapOutcome::RingReplaced), 1u);
  EXPECT_EQ(map->count(MapOutcome::Marked), 2u);
  EXPECT_EQ(map->count(MapOutcome::RingBefore), 1u);
  struct Expected {
    MapOutcome outcome;
    std::int64_t objectLine;
    std::int64_t outputLine;
    std::int64_t referenceLine;
    std::size_t points;
  };
  const std::vector<Expected> expected = {
      {MapOutcome::Identical, 90, 90, 14, 3},      {MapOutcome::Identical, 95, 95, 19, 3},
      {MapOutcome::Marked, 100, 100, 0, 3},        {MapOutcome::Marked, 100, 105, 0, 2},
      {MapOutcome::RingReplaced, 106, 109, 29, 5}, {MapOutcome::RingBefore, 106, 0, 29, 5},
      {MapOutcome::Marked, 113, 116, 0, 3}};
  ASSERT_EQ(map->lineCount(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    const text::MapLineFacts facts = map->facts(k);
    EXPECT_EQ(facts.outcome, expected[k].outcome);
    EXPECT_EQ(facts.table, "SurfaceCS_Geometrie");
    EXPECT_EQ(facts.objectLine, expected[k].objectLine);
    EXPECT_EQ(facts.outputLine, expected[k].outputLine);
    EXPECT_EQ(facts.referenceLine, expected[k].referenceLine);
    EXPECT_EQ(map->points(k).size(), expected[k].points);
  }
  // The piece split off line 13 starts where its first piece ends.
  EXPECT_EQ(map->points(3).front().east, map->points(2).back().east);
  EXPECT_EQ(map->points(3).front().north, map->points(2).back().north);
  EXPECT_EQ(std::vector<std::uint32_t>(map->linesToCheck().begin(), map->linesToCheck().end()),
            (std::vector<std::uint32_t>{2, 4, 6}));
  EXPECT_DOUBLE_EQ(map->bounds().minEast, 2600000);
  EXPECT_DOUBLE_EQ(map->bounds().maxNorth, 1200020);
}

}  // namespace
}  // namespace orvanto::app
