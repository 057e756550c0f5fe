#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/boundary_line_reader.h"

namespace orvanto::geometry {

// A point in the plane of the national survey: east and north, in metres.
struct Point {
  double east = 0;
  double north = 0;
};

// A rectangle of coordinates, borders included.
struct CoordinateBox {
  double minEast = 0;
  double maxEast = 0;
  double minNorth = 0;
  double maxNorth = 0;
  bool contains(const Point& point) const noexcept {
    return point.east >= minEast && point.east <= maxEast && point.north >= minNorth &&
           point.north <= maxNorth;
  }
  bool overlaps(const CoordinateBox& other) const noexcept {
    return minEast <= other.maxEast && other.minEast <= maxEast && minNorth <= other.maxNorth &&
           other.minNorth <= maxNorth;
  }
};

// Where the coordinates of the two systems of the national survey lie.
inline constexpr CoordinateBox kLv95Range{2'480'000, 2'850'000, 1'070'000, 1'310'000};
inline constexpr CoordinateBox kLv03Range{480'000, 850'000, 70'000, 310'000};

enum class CoordinateSystem { Unknown, Lv95, Lv03 };
CoordinateSystem coordinateSystemOf(const Point& point) noexcept;

// A coordinate as a transfer file writes it: an optional sign, digits, and optionally a
// point with more digits; nothing else (no blank, no exponent, no comma). Its value in
// whole metres (the digits before the point, with the sign), or nothing when the text is
// not such a number. The checks ask about the coordinate system and the ground covered,
// for which whole metres are enough.
std::optional<double> wholeMetres(std::string_view text) noexcept;

// Something about a line of an area-geometry table that needs a look; it never changes
// what is written.
struct Finding {
  enum class Kind {
    NotANumber,      // a vertex whose coordinates are not plain numbers
    OutOfRange,      // a vertex outside the model's range
    SingleVertex,    // a boundary line with one vertex
    ControlBytes,    // control bytes other than tab, CR and LF
    UndefinedBytes,  // bytes that Windows-1252 leaves undefined
    Utf8Sequence,    // UTF-8 in a file that should be 8-bit
  };
  Kind kind;
  std::int64_t line = 0;  // 1-based, in the file read
  std::optional<Point> at;
};

// Checks the boundary lines of a file's area tables one by one, and keeps what their
// coordinates cover.
class BoundaryLineChecks {
 public:
  // `modelRange`: where the model of the file puts its coordinates, when it says so.
  explicit BoundaryLineChecks(std::optional<CoordinateBox> modelRange = std::nullopt)
      : m_modelRange(modelRange) {}

  // Appends what `line` holds that needs a look to `findings`, in line order: its object
  // line's bytes, a single vertex, and every vertex line's bytes, numbers and range. The
  // first vertex whose coordinates are numbers counts for the extent.
  void check(const BoundaryLine& line, std::vector<Finding>& findings);
  // What a line shows at a glance, for lines that need no more (the original's, and the
  // mutation's that have an identical counterpart there, whose vertices are the
  // original's): a single vertex, and with `objectLine` its object line's bytes. The first
  // vertex of every kExtentSample-th line so checked counts for the extent, which a sample
  // tells well enough (the coordinate system, the ground covered) at a fraction of the cost.
  void checkBriefly(const BoundaryLine& line, std::vector<Finding>& findings,
                    bool objectLine = true);
  static constexpr std::uint64_t kExtentSample = 16;

  // What the coordinates of the lines checked cover, as far as their first vertices tell:
  // the bounding box, and the first vertex, with its line.
  struct Extent {
    bool empty = true;
    CoordinateBox box;
    Point first;
    std::int64_t firstLine = 0;
    void add(const Point& point, std::int64_t line) noexcept;
    void add(const Extent& other) noexcept;
  };
  const Extent& extent() const noexcept { return m_extent; }

 private:
  std::optional<CoordinateBox> m_modelRange;
  Extent m_extent;
  std::uint64_t m_linesBriefly = 0;
};

// What the checks found in one table of the original, as it was loaded.
struct TableChecks {
  std::vector<Finding> findings;
  BoundaryLineChecks::Extent extent;
  std::int64_t tableLineInside = 0;  // the first table line among its lines ("ETAB" missing)
};

// How the tables of the original are checked: within the range of its model, when known.
struct OriginalChecks {
  std::optional<CoordinateBox> modelRange;
};

}  // namespace orvanto::geometry
