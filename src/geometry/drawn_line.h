#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "geometry/boundary_line_checks.h"
#include "geometry/line_kinds.h"

// A boundary line as it is drawn on a map: its vertices as numbers, its arcs as short
// chords. The map layer and the dialog's map draw the same points.
namespace orvanto::geometry {

// The value of a coordinate as a transfer file writes it (an optional sign, digits, and
// optionally a point with more digits; nothing else), or nothing when it is not such a
// number.
std::optional<double> coordinateValue(std::string_view text) noexcept;

// The point of a vertex, or nothing when either coordinate is not a plain number.
std::optional<Point> pointOf(const Vertex& vertex) noexcept;

// How far the chords of an arc may lie off the true arc, in metres.
inline constexpr double kArcTolerance = 0.001;

// Appends the points of the circular arc from `start` through `middle` to `end`, `start`
// left out and `end` last, so that no chord lies more than `tolerance` off the arc. Three
// points on one straight line (or two of them the same) give `end` alone.
void appendArc(const Point& start, const Point& middle, const Point& end, double tolerance,
               std::vector<Point>& out);

// The points that draw `vertices`: each vertex with plain numbers in order, an "ARCP"
// vertex between two such vertices as the arc through the three. Vertices whose
// coordinates are not plain numbers are left out; their indexes are appended to `skipped`
// when it is given.
std::vector<Point> drawnPoints(std::span<const Vertex> vertices, double tolerance = kArcTolerance,
                               std::vector<std::size_t>* skipped = nullptr);

// The same, appended to `out`, for a caller that draws many lines through one buffer.
void appendDrawnPoints(std::span<const Vertex> vertices, double tolerance, std::vector<Point>& out,
                       std::vector<std::size_t>* skipped = nullptr);

}  // namespace orvanto::geometry
