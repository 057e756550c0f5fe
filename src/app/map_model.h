#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "geometry/boundary_line_checks.h"
#include "text/map_texts.h"
#include "text/warnings.h"

// The dialog's map of a conversion run, without any toolkit: what the run wrote (MapContent)
// and one window's look at it (MapModel). A view only hands over its size and the user's
// pointer, and paints the MapFrame the model fills: the Qt view with QPainter, the Win32
// view with GDI. Design notes: doc/dialog-map.md.
namespace orvanto::app {

using text::kMapOutcomeCount;
using text::MapOutcome;

// The outcomes in the order they are painted, the one that needs the user's eye last (on
// top).
inline constexpr std::array<MapOutcome, kMapOutcomeCount> kPaintOrder = {
    MapOutcome::Identical, MapOutcome::RingKept, MapOutcome::RingBefore, MapOutcome::RingReplaced,
    MapOutcome::Marked};

// How an outcome is drawn, the same in every view and in the colours of the map layer's
// style: its colour (0xRRGGBB), its pen's width in pixels, and whether the pen is dashed (a
// ring before it was replaced).
struct MapStyle {
  std::uint32_t colour;
  int width;
  bool dashed;
};
MapStyle mapStyle(MapOutcome outcome);
// The warnings that carry a coordinate are drawn as small circles of this colour, outlined
// in black.
inline constexpr std::uint32_t kWarningColour = 0xffdd00;

// A rectangle in the plane of the national survey (east, north in metres); empty while
// nothing was added.
struct MapBox {
  double minEast = 0;
  double minNorth = 0;
  double maxEast = 0;
  double maxNorth = 0;
  bool empty = true;

  void add(double east, double north);
  void add(const MapBox& other);
  double width() const { return maxEast - minEast; }
  double height() const { return maxNorth - minNorth; }
};

// One line on the map: a piece of a boundary line as written (each piece of a split line
// apart), or a replaced ring as it was read. Lines number from 0 in the order added.
struct MapLine {
  std::uint32_t firstPoint = 0;   // its points run up to the next line's first point
  std::uint32_t table : 27 = 0;   // see MapContent::tableName()
  std::uint32_t outcome : 4 = 0;  // a MapOutcome
  // A piece split off the line before, or the ring before of the line before: it belongs
  // to the last line added with continued == 0.
  std::uint32_t continued : 1 = 0;
  // The box of its points, as offsets from MapContent::origin().
  float minEast = 0;
  float minNorth = 0;
  float maxEast = 0;
  float maxNorth = 0;
  std::int64_t objectLine = 0;     // its OBJE line in the mutation as read
  std::int64_t outputLine = 0;     // this piece's OBJE line in the converted file; 0: none
  std::int64_t referenceLine = 0;  // the counterpart's OBJE line in the original; 0: none

  MapOutcome kind() const { return static_cast<MapOutcome>(outcome); }
};

// A warning that carries a coordinate, as a point on the map.
struct MapWarning {
  float east = 0;  // offsets from MapContent::origin()
  float north = 0;
  text::Warning warning;  // without its detail text
};

// A point stored as an offset from the map's origin: eight bytes a point, within a
// centimetre over a hundred kilometres, which is what a map on a screen needs. Arcs are kept
// as their three points and drawn as chords at the view's scale: at a millimetre they would
// take some thirty points a line.
struct OffsetPoint {
  float east = 0;
  float north = 0;
};

// What the map of one run shows: the lines, the warnings with a coordinate, the tables, the
// counts. Filled by MapCollector (or a test) through the add functions, then finish()ed,
// after which it does not change and may be shared between windows and threads.
class MapContent {
 public:
  // A table of the mutation, its name and topic as written (UTF-8). Returns its number.
  std::uint32_t addTable(std::string name, std::string topic);
  // Adds a line through `points` (none: it is only counted). Consecutive points are joined
  // by straight segments, except that a point whose index is in `arcMiddles` (ascending;
  // never the first or the last) is the middle of a circular arc from the point before to
  // the point after. `continued`: a piece split off the line added before, or its ring
  // before; only a line's own first piece counts for its outcome and for the lines to check,
  // and a ring before for the rings replaced.
  void addLine(std::span<const geometry::Point> points, const text::MapLineFacts& facts,
               std::uint32_t table, bool continued, std::span<const std::size_t> arcMiddles = {});
  // Counts a boundary line of `outcome` that has no point to draw.
  void countUndrawn(MapOutcome outcome) { ++m_counts[static_cast<std::size_t>(outcome)]; }
  // Adds a warning with a coordinate; one without is ignored.
  void addWarning(const text::Warning& warning);
  // Ends the adding: the tables' shown names and the grid for finding lines.
  void finish();

  std::size_t lineCount() const { return m_lines.size(); }
  std::size_t pointCount() const { return m_points.size(); }
  const MapLine& line(std::size_t index) const { return m_lines[index]; }
  // The points of line `index`, as offsets from origin(); an arc is kept as its three points.
  std::span<const OffsetPoint> points(std::size_t index) const;
  // Whether point `k` of all points (MapLine::firstPoint + its index in the line) is the
  // middle of an arc.
  bool isArcMiddle(std::size_t k) const { return m_arcMiddles[k]; }
  // The points that draw line `index` as offsets, its arcs as chords no more than
  // `tolerance` metres off the arc.
  void drawnLine(std::size_t index, double tolerance, std::vector<geometry::Point>& out) const;
  std::span<const MapWarning> warnings() const { return m_warnings; }
  // Where the offsets are counted from: the first point added.
  geometry::Point origin() const { return m_origin; }
  // Everything drawn: lines and warnings.
  const MapBox& bounds() const { return m_bounds; }
  // The boundary lines of each outcome; RingBefore counts the rings replaced.
  std::uint64_t count(MapOutcome outcome) const {
    return m_counts[static_cast<std::size_t>(outcome)];
  }
  // A table's name as the map names it: qualified by its topic ("Topic.Table") where the
  // same name stands in more than one topic.
  const std::string& tableName(std::uint32_t table) const { return m_tableNames[table]; }
  // The lines to check, in file order: the marked ones and the rings replaced.
  std::span<const std::uint32_t> linesToCheck() const { return m_toCheck; }
  // The facts of line `index`, for the texts that name it.
  text::MapLineFacts facts(std::size_t index) const;
  // The box of line `index` together with the lines that continue it (its pieces, its ring
  // before), in the plane.
  MapBox wholeLineBox(std::size_t index) const;
  // The memory the content holds, in bytes.
  std::size_t memoryUsed() const;

  // What lies near a point: calls `visit` with every line (index < lineCount()) and every
  // warning (lineCount() + its index) whose box meets the square of half-side `reach`
  // around (east, north); some may be called more than once. finish() first.
  template <typename Visit>
  void visitNear(double east, double north, double reach, Visit&& visit) const;

 private:
  struct Grid {
    double cellSize = 1;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::vector<std::uint32_t> cellStart;  // columns * rows + 1 entries
    std::vector<std::uint32_t> items;      // lines and warnings by cell
    std::vector<std::uint32_t> oversized;  // items that meet too many cells to list
  };
  OffsetPoint offsetOf(const geometry::Point& point);
  void buildGrid();
  // The item's box as offsets; for a warning, its point.
  void itemBox(std::uint32_t item, float& minEast, float& minNorth, float& maxEast,
               float& maxNorth) const;

  std::vector<MapLine> m_lines;
  std::vector<OffsetPoint> m_points;
  std::vector<bool> m_arcMiddles;         // one for each point
  std::vector<geometry::Point> m_chords;  // reused by addLine()
  std::vector<MapWarning> m_warnings;
  std::vector<std::string> m_tables;  // name
  std::vector<std::string> m_topics;
  std::vector<std::string> m_tableNames;  // as shown
  std::vector<std::uint32_t> m_toCheck;
  std::array<std::uint64_t, kMapOutcomeCount> m_counts{};
  geometry::Point m_origin;
  bool m_hasOrigin = false;
  MapBox m_bounds;
  Grid m_grid;
};

// A pixel of the view: x to the right, y down, from the view's top-left corner.
struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// What to paint for one view of the map, in pixels, by outcome. Reused from frame to frame,
// so that painting allocates nothing once the buffers have grown.
struct MapFrame {
  struct Layer {
    // Polylines, one after the other: counts[k] points each.
    std::vector<PixelPoint> points;
    std::vector<std::uint32_t> counts;
    // Lines that fall within one pixel, each pixel once.
    std::vector<PixelPoint> dots;
  };
  std::array<Layer, kMapOutcomeCount> layers;  // by MapOutcome
  std::vector<PixelPoint> warnings;            // the warnings' points, when shown
  std::vector<std::uint64_t> dotMask;          // which pixels have a dot, per layer
  std::vector<geometry::Point> arc;            // the chords of an arc being drawn

  const Layer& layer(MapOutcome outcome) const { return layers[static_cast<std::size_t>(outcome)]; }
};

// What lies under the pointer: a line or a warning.
struct MapHit {
  enum class Kind { Line, Warning };
  Kind kind = Kind::Line;
  std::size_t index = 0;  // of the line, or into MapContent::warnings()
  bool operator==(const MapHit&) const = default;
};

// One window's look at a map: the view's size, centre and scale, the outcomes shown, the
// line to check that was shown last. All positions in pixels are from the view's top-left
// corner, y down; the map's north is up.
class MapModel {
 public:
  // The pointer finds what lies within this many pixels.
  static constexpr double kPointerReach = 4;
  // A line to check is shown at least this wide and high, in metres, so that a short line
  // does not fill the whole view.
  static constexpr double kSmallestZoomedExtent = 20;
  // The largest scale: a pixel for a millimetre.
  static constexpr double kLargestScale = 1000;

  // Shows the whole map in a view of 1 x 1 pixels until setViewSize() says otherwise.
  explicit MapModel(std::shared_ptr<const MapContent> content);

  const MapContent& content() const { return *m_content; }

  // The view's size in pixels (at least 1 x 1). The centre and the scale stay.
  void setViewSize(int width, int height);
  int viewWidth() const { return m_width; }
  int viewHeight() const { return m_height; }
  // Pixels per metre.
  double scale() const { return m_scale; }
  geometry::Point centre() const { return m_centre; }

  // The whole map, with a margin.
  void showAll();
  // Moves the map with the pointer by (dx, dy) pixels.
  void pan(double dx, double dy);
  // Zooms in (factor > 1) or out around the pixel (x, y): the point there stays there.
  void zoom(double factor, double x, double y);
  // Shows `box` whole in the view, with a margin, at least kSmallestZoomedExtent wide.
  void zoomTo(const MapBox& box);

  // The point of the plane at pixel (x, y), and the pixel of a point.
  geometry::Point pointAt(double x, double y) const;
  std::array<double, 2> pixelOf(const geometry::Point& point) const;
  // The part of the plane the view shows.
  MapBox visibleBox() const;

  // Which outcomes, and whether the warnings, are drawn and found under the pointer.
  bool shown(MapOutcome outcome) const { return m_shown[static_cast<std::size_t>(outcome)]; }
  void setShown(MapOutcome outcome, bool shown);
  bool warningsShown() const { return m_warningsShown; }
  void setWarningsShown(bool shown) { m_warningsShown = shown; }

  // The lines to check (MapContent::linesToCheck()): the one shown last, none before the
  // first next() or previous(). next() after the last goes to the first, previous() before
  // the first to the last; both zoom to the line they go to.
  std::optional<std::size_t> currentCheck() const { return m_currentCheck; }
  void showCheck(std::size_t position);
  void nextCheck();
  void previousCheck();

  // What is drawn nearest to pixel (x, y) within kPointerReach pixels, of the outcomes
  // shown; none when nothing is.
  std::optional<MapHit> hitAt(double x, double y) const;
  // The text that names what the pointer found, in the user's language.
  std::string describe(const MapHit& hit, text::Language language = text::uiLanguage()) const;

  // Fills `frame` with what the view shows: every line of an outcome shown whose box meets
  // the view, its arcs as chords within half a pixel, its points closer than a pixel to the
  // one drawn before left out (the last one kept), a line within one pixel as a dot; and
  // the warnings' points.
  void paint(MapFrame& frame) const;

 private:
  double fittingScale(const MapBox& box) const;

  std::shared_ptr<const MapContent> m_content;
  int m_width = 1;
  int m_height = 1;
  double m_scale = 1;
  geometry::Point m_centre;
  std::array<bool, kMapOutcomeCount> m_shown;
  bool m_warningsShown = true;
  std::optional<std::size_t> m_currentCheck;
};

template <typename Visit>
void MapContent::visitNear(double east, double north, double reach, Visit&& visit) const {
  for (const std::uint32_t item : m_grid.oversized) visit(item);
  if (m_grid.columns == 0) return;
  // The square, counted from the bounds' corner, where the grid starts.
  const double minE = east - reach - m_bounds.minEast;
  const double minN = north - reach - m_bounds.minNorth;
  const auto cellOf = [&](double offset, std::uint32_t cells) {
    const double cell = offset / m_grid.cellSize;
    if (cell < 0) return std::uint32_t{0};
    if (cell >= cells) return cells - 1;
    return static_cast<std::uint32_t>(cell);
  };
  if (minE > m_bounds.width() || minN > m_bounds.height() || minE + 2 * reach < 0 ||
      minN + 2 * reach < 0) {
    return;
  }
  const std::uint32_t firstColumn = cellOf(minE, m_grid.columns);
  const std::uint32_t lastColumn = cellOf(minE + 2 * reach, m_grid.columns);
  const std::uint32_t firstRow = cellOf(minN, m_grid.rows);
  const std::uint32_t lastRow = cellOf(minN + 2 * reach, m_grid.rows);
  for (std::uint32_t row = firstRow; row <= lastRow; ++row) {
    for (std::uint32_t column = firstColumn; column <= lastColumn; ++column) {
      const std::size_t cell = std::size_t{row} * m_grid.columns + column;
      for (std::uint32_t k = m_grid.cellStart[cell]; k < m_grid.cellStart[cell + 1]; ++k) {
        visit(m_grid.items[k]);
      }
    }
  }
}

}  // namespace orvanto::app
