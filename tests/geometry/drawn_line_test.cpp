/*
 * Checks how boundary lines become points to draw: coordinate texts are read as numbers, arcs
 * given by three points are replaced by chords, and drawnPoints() applies both to a list of
 * vertices. appendArc() adds the points after the start up to and including the end, so the caller
 * supplies the start itself. The helper expectOnArc() measures the chords against a known circle
 * and serves both the arc test and the vertex test.
 */
#include "geometry/drawn_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orvanto::geometry {
namespace {

// Unlike a reading in whole metres, this keeps the fraction: "-12.5" stays -12.5 and ".5" gives
// 0.5.
TEST(CoordinateValue, ReadsPlainNumbersOnly) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"2600000.125", 2600000.125},
      {"1200000", 1200000.0},
      {"-12.5", -12.5},
      {"+7.25", 7.25},
      {"5.", 5.0},
      {".5", 0.5},
      {"0.001", 0.001},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1e5", std::nullopt},
      {"1,5", std::nullopt},
      {" 1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"nan", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> value = coordinateValue(c.text);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.value) << c.text;
    }
  }
}

double distance(const Point& a, const Point& b) {
  return std::hypot(a.east - b.east, a.north - b.north);
}

// The chords of an arc lie within the tolerance of the true circle: every point on it, and
// the middle of every chord no further inside than the tolerance.
void expectOnArc(const Point& centre, double radius, const Point& start,
                 const std::vector<Point>& points, double tolerance) {
  ASSERT_FALSE(points.empty());
  // The start is not among the points, so the first chord has to be measured from it.
  Point previous = start;
  for (const Point& point : points) {
    EXPECT_NEAR(distance(point, centre), radius, 1e-6);
    const Point middle{(previous.east + point.east) / 2, (previous.north + point.north) / 2};
    // A chord is furthest from its circle at its middle. With radius r and a chord spanning the
    // angle a, the gap is r * (1 - cos(a / 2)), so larger circles need smaller angles. The 1e-9
    // only absorbs rounding.
    EXPECT_LE(radius - distance(middle, centre), tolerance + 1e-9);
    previous = point;
  }
}

TEST(Arc, ChordsStayWithinAMillimetreOfTheCircle) {
  struct Case {
    const char* name;
    Point start, middle, end, centre;
    double radius;
    bool counterClockwise;
  };
  // The arcs lie at coordinates in the millions, as in real tables, so that the loss of precision
  // in the circle's computation shows.
  const double e = 2600000;
  const double n = 1200000;
  const Case cases[] = {
      {"half circle, clockwise", {e, n}, {e + 10, n + 10}, {e + 20, n}, {e + 10, n}, 10, false},
      {"half circle, counter-clockwise",
       {e + 20, n},
       {e + 10, n + 10},
       {e, n},
       {e + 10, n},
       10,
       true},
      {"quarter of a large circle",
       {e + 1000, n},
       {e + 1000 * std::cos(0.4), n + 1000 * std::sin(0.4)},
       {e, n + 1000},
       {e, n},
       1000,
       true},
      {"most of a small circle", {e + 1, n}, {e - 1, n}, {e, n - 1}, {e, n}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Point> points;
    appendArc(c.start, c.middle, c.end, kArcTolerance, points);
    EXPECT_GT(points.size(), 2u);
    // Compared exactly: the end must be the given point, not one computed on the circle, or the
    // next piece of the line would not join it.
    EXPECT_EQ(points.back().east, c.end.east);
    EXPECT_EQ(points.back().north, c.end.north);
    expectOnArc(c.centre, c.radius, c.start, points, kArcTolerance);
    // The arc goes the way the middle point says: a counter-clockwise arc bulges to the
    // right of the chord from start to end.
    const Point& first = points.front();
    // For the clockwise half circle the chord is (20, 0) and the first point lies at some (x, y)
    // with y above 0, so the cross product is x * 0 - y * 20, which is negative.
    const double cross = (first.east - c.start.east) * (c.end.north - c.start.north) -
                         (first.north - c.start.north) * (c.end.east - c.start.east);
    EXPECT_EQ(cross > 0, c.counterClockwise);
  }
}

TEST(Arc, ThreePointsOnALineAreDrawnStraight) {
  std::vector<Point> points;
  // Each call adds only its end point, hence three points in all. The middle is almost on the
  // chord here, then equal to the start, then beyond the end; none of these gives an arc to draw.
  appendArc({0, 0}, {5, 0.0001}, {10, 0}, kArcTolerance, points);
  appendArc({0, 0}, {0, 0}, {10, 0}, kArcTolerance, points);
  appendArc({0, 0}, {20, 0}, {10, 0}, kArcTolerance, points);
  ASSERT_EQ(points.size(), 3u);
  for (const Point& point : points) {
    EXPECT_EQ(point.east, 10);
    EXPECT_EQ(point.north, 0);
  }
}

TEST(DrawnPoints, DrawArcsAndLeaveOutVerticesThatAreNoNumbers) {
  const std::vector<Vertex> vertices = {
      {"STPT", "0", "0"},  {"ARCP", "10", "10"}, {"LIPT", "20", "0"},
      {"LIPT", "2x", "5"}, {"LIPT", "30", "0"},
  };
  std::vector<std::size_t> skipped;
  const std::vector<Point> points = drawnPoints(vertices, kArcTolerance, &skipped);
  EXPECT_EQ(skipped, (std::vector<std::size_t>{3}));
  // Drawn straight, the four readable vertices would give four points; more than that shows that
  // the arc was split into chords.
  ASSERT_GT(points.size(), 4u);
  EXPECT_EQ(points.front().east, 0);
  EXPECT_EQ(points.back().east, 30);
  // Without the first vertex and the last one at 30, what remains are the arc's points, ending at
  // 20 0.
  expectOnArc({10, 0}, 10, {0, 0}, std::vector<Point>(points.begin() + 1, points.end() - 1),
              kArcTolerance);

  // An arc point at an end, or beside a vertex that is left out, is an ordinary vertex.
  const std::vector<Vertex> ends = {
      {"ARCP", "0", "0"}, {"LIPT", "x", "0"}, {"ARCP", "5", "5"}, {"LIPT", "10", "0"}};
  // If the unreadable vertex were skipped before looking for arcs, 0 0, 5 5 and 10 0 would form
  // one and give more than three points.
  const std::vector<Point> plain = drawnPoints(ends);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[1].east, 5);
}

}  // namespace
}  // namespace orvanto::geometry
