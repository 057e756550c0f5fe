#include "geometry/drawn_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace orvanto::geometry {

namespace {

// The most chords an arc is drawn with: an arc of a few kilometres' radius needs a few
// hundred at a millimetre; more would only be rounding.
constexpr std::size_t kMostChords = 4096;

}  // namespace

std::optional<double> coordinateValue(std::string_view text) noexcept {
  if (!wholeMetres(text)) return std::nullopt;  // not of the form of a plain number
  // from_chars takes no '+', and reads every other plain number whole.
  const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  double value = 0;
  const auto parsed = std::from_chars(begin, end, value);
  if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  return value;
}

std::optional<Point> pointOf(const Vertex& vertex) noexcept {
  const std::optional<double> east = coordinateValue(vertex.first);
  if (!east) return std::nullopt;
  const std::optional<double> north = coordinateValue(vertex.second);
  if (!north) return std::nullopt;
  return Point{*east, *north};
}

void appendArc(const Point& start, const Point& middle, const Point& end, double tolerance,
               std::vector<Point>& out) {
  // Relative to the start, so that the national coordinates' millions do not eat digits.
  const double bx = middle.east - start.east;
  const double by = middle.north - start.north;
  const double cx = end.east - start.east;
  const double cy = end.north - start.north;
  const double cross = bx * cy - by * cx;
  const double chordB = std::hypot(bx, by);
  const double chordC = std::hypot(cx, cy);
  const double chordBC = std::hypot(cx - bx, cy - by);
  // The middle point's distance from the straight line start-end: within the tolerance the
  // line is straight.
  const double longest = std::max({chordB, chordC, chordBC});
  if (longest == 0 || std::abs(cross) / longest <= tolerance / 2 || chordC == 0) {
    out.push_back(end);
    return;
  }
  // The circle through the three points.
  const double d = 2 * cross;
  const double b2 = bx * bx + by * by;
  const double c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d;
  const double uy = (bx * c2 - cx * b2) / d;
  const double radius = std::hypot(ux, uy);
  const double startAngle = std::atan2(-uy, -ux);
  const double endAngle = std::atan2(cy - uy, cx - ux);
  // Counter-clockwise when the middle point lies left of start -> end.
  double sweep = endAngle - startAngle;
  constexpr double kTurn = 2 * std::numbers::pi;
  if (cross > 0) {
    while (sweep <= 0) sweep += kTurn;
  } else {
    while (sweep >= 0) sweep -= kTurn;
  }
  // A chord of angle a lies radius * (1 - cos(a / 2)) off the arc at its middle.
  const double ratio = std::clamp(1 - tolerance / radius, -1.0, 1.0);
  const double largestStep = 2 * std::acos(ratio);
  std::size_t chords = largestStep > 0
                           ? static_cast<std::size_t>(std::ceil(std::abs(sweep) / largestStep))
                           : kMostChords;
  chords = std::clamp<std::size_t>(chords, 1, kMostChords);
  // Each point is the one before turned about the centre by one step: one sine and cosine
  // for the arc instead of one for each point, a few hundred of them on a tight arc.
  const double step = sweep / static_cast<double>(chords);
  const double cosine = std::cos(step);
  const double sine = std::sin(step);
  double x = -ux;  // from the centre to the point
  double y = -uy;
  for (std::size_t k = 1; k < chords; ++k) {
    const double turned = x * cosine - y * sine;
    y = x * sine + y * cosine;
    x = turned;
    out.push_back({start.east + ux + x, start.north + uy + y});
  }
  out.push_back(end);
}

std::vector<Point> drawnPoints(std::span<const Vertex> vertices, double tolerance,
                               std::vector<std::size_t>* skipped) {
  std::vector<Point> out;
  out.reserve(vertices.size());
  appendDrawnPoints(vertices, tolerance, out, skipped);
  return out;
}

void appendDrawnPoints(std::span<const Vertex> vertices, double tolerance, std::vector<Point>& out,
                       std::vector<std::size_t>* skipped) {
  // The point of the vertex before, when it is drawn: an arc needs both of its neighbours.
  std::optional<Point> before;
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    const std::optional<Point> point = pointOf(vertices[k]);
    if (!point) {
      if (skipped != nullptr) skipped->push_back(k);
      before.reset();
      continue;
    }
    if (before && k + 1 < vertices.size() && isArcPoint(vertices[k])) {
      if (const std::optional<Point> end = pointOf(vertices[k + 1])) {
        appendArc(*before, *point, *end, tolerance, out);
        before = end;
        ++k;  // the arc's end is drawn
        continue;
      }
    }
    out.push_back(*point);
    before = point;
  }
}

}  // namespace orvanto::geometry
