/*
 * Stores the boundary lines and warnings of a run compactly, and shows them through a view that
 * can pan, zoom, hit-test and paint. MapContent is filled first with tables, lines and warnings;
 * its finish() then names the tables, lists the lines to check and builds the search grid, after
 * which MapModel reads it as const. Points and boxes are kept as float offsets from one origin,
 * while the overall bounds stay in full coordinates, so code that mixes the two has to convert.
 * MapModel holds a centre and a scale in pixels per map unit, from which hitAt() and paint() work.
 */
#include "app/map_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "geometry/drawn_line.h"

namespace orvanto::app {

namespace {

// An item of the grid that meets more cells than this is kept apart and looked at on every
// search: a long line must not fill the grid.
constexpr std::uint64_t kMostCellsPerItem = 256;
// Pixels are clamped to this distance from the view, well inside what painters take.
constexpr double kPixelLimit = 1 << 24;

int roundedPixel(double value) {
  // The clamp has to come before the cast, since converting a double that an int cannot hold is
  // undefined. Halves round upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
  value = std::clamp(value, -kPixelLimit, kPixelLimit);
  return static_cast<int>(std::floor(value + 0.5));
}

// The distance of (x, y) from the segment a-b, all as offsets.
double distanceToSegment(double x, double y, const geometry::Point& a, const geometry::Point& b) {
  const double dx = b.east - a.east;
  const double dy = b.north - a.north;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  // t is the foot of the perpendicular as a fraction of the segment, held to its ends. With a at
  // (0, 0), b at (10, 0) and the point (13, 4), t is 1.3, cut to 1, and the distance is 5. A
  // segment of no length keeps t at 0, which measures to a; hitAt() relies on this for a line of
  // one point.
  if (length2 > 0) t = std::clamp(((x - a.east) * dx + (y - a.north) * dy) / length2, 0.0, 1.0);
  return std::hypot(x - (a.east + t * dx), y - (a.north + t * dy));
}

// How far up a hit is painted: its outcome's place in kPaintOrder, warnings above all.
int paintRank(const MapContent& content, const MapHit& hit) {
  if (hit.kind == MapHit::Kind::Warning) return static_cast<int>(kMapOutcomeCount);
  const MapOutcome outcome = content.line(hit.index).kind();
  return static_cast<int>(std::find(kPaintOrder.begin(), kPaintOrder.end(), outcome) -
                          kPaintOrder.begin());
}

}  // namespace

MapStyle mapStyle(MapOutcome outcome) {
  switch (outcome) {
    case MapOutcome::Identical:
      return {0x969696, 1, false};
    case MapOutcome::RingKept:
      return {0x1f78b4, 2, false};
    case MapOutcome::RingReplaced:
      return {0xff7f00, 2, false};
    case MapOutcome::Marked:
      return {0xe31a1c, 2, false};
    case MapOutcome::RingBefore:
      return {0x6a3d9a, 1, true};
  }
  return {0, 1, false};
}

void MapBox::add(double east, double north) {
  // The first point sets all four sides; otherwise the box would also stretch to whatever the
  // sides held before.
  if (empty) {
    minEast = maxEast = east;
    minNorth = maxNorth = north;
    empty = false;
    return;
  }
  minEast = std::min(minEast, east);
  maxEast = std::max(maxEast, east);
  minNorth = std::min(minNorth, north);
  maxNorth = std::max(maxNorth, north);
}

void MapBox::add(const MapBox& other) {
  // The sides of an empty box mean nothing and must not be merged. For a filled one, two opposite
  // corners are enough.
  if (other.empty) return;
  add(other.minEast, other.minNorth);
  add(other.maxEast, other.maxNorth);
}

// ---- MapContent ----------------------------------------------------------------------------

std::uint32_t MapContent::addTable(std::string name, std::string topic) {
  // MapLine::table has 27 bits.
  if (m_tables.size() >= (std::size_t{1} << 27)) throw std::length_error("too many tables");
  m_tables.push_back(std::move(name));
  m_topics.push_back(std::move(topic));
  return static_cast<std::uint32_t>(m_tables.size() - 1);
}

// The first point that comes in, of a line or a warning, becomes the origin for good: all stored
// offsets depend on it, so it must not move later. Offsets keep the floats fine enough: near
// 2,600,000 a float moves in steps of 0.25, near 100 in steps below 0.00001.
OffsetPoint MapContent::offsetOf(const geometry::Point& point) {
  if (!m_hasOrigin) {
    m_origin = point;
    m_hasOrigin = true;
  }
  return {static_cast<float>(point.east - m_origin.east),
          static_cast<float>(point.north - m_origin.north)};
}

void MapContent::addLine(std::span<const geometry::Point> points, const text::MapLineFacts& facts,
                         std::uint32_t table, bool continued,
                         std::span<const std::size_t> arcMiddles) {
  // A line written in three pieces counts once, at its first piece. A ring as it was before is
  // stored as continued but counts under its own outcome.
  const bool counted = !continued || facts.outcome == MapOutcome::RingBefore;
  if (points.empty()) {
    if (counted) countUndrawn(facts.outcome);
    return;
  }
  // firstPoint is a 32-bit index into m_points. The check stands before the first change, so a
  // refused line leaves no points behind.
  if (m_points.size() + points.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("the map holds too many points");
  }
  MapLine line;
  line.firstPoint = static_cast<std::uint32_t>(m_points.size());
  line.table = table;
  line.outcome = static_cast<std::uint32_t>(facts.outcome);
  line.continued = continued ? 1 : 0;
  line.objectLine = facts.objectLine;
  line.outputLine = facts.outputLine;
  line.referenceLine = facts.referenceLine;
  MapBox box;
  for (const geometry::Point& point : points) {
    box.add(point.east, point.north);
    m_points.push_back(offsetOf(point));
    // One flag for each point, at the same index, so both vectors must grow together. The true
    // flags are set below.
    m_arcMiddles.push_back(false);
  }
  // An arc's box takes in its bulge: the box of a few chords of it, widened by as much as
  // the chords may lie inside the arc.
  for (const std::size_t middle : arcMiddles) {
    // An arc middle needs a point on both sides within this line.
    if (middle == 0 || middle + 1 >= points.size()) continue;
    m_arcMiddles[line.firstPoint + middle] = true;
    const geometry::Point& start = points[middle - 1];
    const geometry::Point& end = points[middle + 1];
    // The tolerance is an eighth of the arc's rough size. The distance to the middle counts too,
    // because an arc that closes on itself has start and end in one place. From (0, 0) through (5,
    // 5) to (10, 0) the larger distance is 10 and the tolerance 1.25, so each chord point widens
    // the box by 1.25 on all four sides.
    const double tolerance = std::max({std::hypot(end.east - start.east, end.north - start.north),
                                       std::hypot(points[middle].east - start.east,
                                                  points[middle].north - start.north)}) /
                             8;
    // Three points in one spot give 0 and have no bulge to add.
    if (!(tolerance > 0)) continue;
    m_chords.clear();
    geometry::appendArc(start, points[middle], end, tolerance, m_chords);
    for (const geometry::Point& point : m_chords) {
      box.add(point.east - tolerance, point.north - tolerance);
      box.add(point.east + tolerance, point.north + tolerance);
    }
  }
  m_bounds.add(box);
  // The box is gathered in full coordinates and turned into offsets here, when the loop above has
  // made sure that the origin is set.
  line.minEast = static_cast<float>(box.minEast - m_origin.east);
  line.maxEast = static_cast<float>(box.maxEast - m_origin.east);
  line.minNorth = static_cast<float>(box.minNorth - m_origin.north);
  line.maxNorth = static_cast<float>(box.maxNorth - m_origin.north);
  m_lines.push_back(line);
  if (counted) ++m_counts[static_cast<std::size_t>(facts.outcome)];
}

// Gives the line as offsets from the origin, not as map coordinates, with its arcs broken into
// chords. `tolerance` is in map units.
void MapContent::drawnLine(std::size_t index, double tolerance,
                           std::vector<geometry::Point>& out) const {
  out.clear();
  const std::span<const OffsetPoint> line = points(index);
  const std::size_t first = m_lines[index].firstPoint;
  const auto pointOf = [&](std::size_t k) { return geometry::Point{line[k].east, line[k].north}; };
  for (std::size_t k = 0; k < line.size(); ++k) {
    // The flags are indexed over the points of the whole map, hence first + k, while k alone
    // counts within the line.
    if (k > 0 && k + 1 < line.size() && m_arcMiddles[first + k]) {
      geometry::appendArc(pointOf(k - 1), pointOf(k), pointOf(k + 1), tolerance, out);
      ++k;  // the arc's end is drawn
      continue;
    }
    out.push_back(pointOf(k));
  }
}

void MapContent::addWarning(const text::Warning& warning) {
  // A warning without a coordinate has no place on the map.
  if (!warning.coordinate) return;
  m_bounds.add(warning.coordinate->east, warning.coordinate->north);
  const OffsetPoint offset = offsetOf({warning.coordinate->east, warning.coordinate->north});
  MapWarning point;
  point.east = offset.east;
  point.north = offset.north;
  point.warning = warning;
  point.warning.detail.clear();
  m_warnings.push_back(std::move(point));
}

void MapContent::finish() {
  // A name that stands in more than one topic is qualified by its topic.
  std::map<std::string, std::set<std::string>> topicsOfName;
  // Sets are used so that a name repeated within one topic counts once and stays unqualified.
  // Table "T" in topics "A" and "B" becomes "A.T" and "B.T"; a third "T" without a topic stays
  // "T".
  for (std::size_t k = 0; k < m_tables.size(); ++k) topicsOfName[m_tables[k]].insert(m_topics[k]);
  m_tableNames.clear();
  for (std::size_t k = 0; k < m_tables.size(); ++k) {
    const bool qualified = topicsOfName[m_tables[k]].size() > 1 && !m_topics[k].empty();
    m_tableNames.push_back(qualified ? m_topics[k] + "." + m_tables[k] : m_tables[k]);
  }
  m_toCheck.clear();
  for (std::size_t k = 0; k < m_lines.size(); ++k) {
    const MapLine& line = m_lines[k];
    // The first piece stands for the whole line, so a cut line is listed once; showCheck() finds
    // the rest of it through wholeLineBox().
    if (line.continued == 0 &&
        (line.kind() == MapOutcome::Marked || line.kind() == MapOutcome::RingReplaced)) {
      m_toCheck.push_back(static_cast<std::uint32_t>(k));
    }
  }
  m_points.shrink_to_fit();
  m_arcMiddles.shrink_to_fit();
  m_lines.shrink_to_fit();
  // The grid comes last: it is sized from the final bounds and counts, and it numbers warnings
  // after the lines, so one more line would shift the number of each warning.
  buildGrid();
}

std::span<const OffsetPoint> MapContent::points(std::size_t index) const {
  const std::size_t first = m_lines[index].firstPoint;
  // A line does not store its length; it ends where the next one starts. Lines must therefore stay
  // in the order in which their points were added, and none may be taken out alone.
  const std::size_t end =
      index + 1 < m_lines.size() ? m_lines[index + 1].firstPoint : m_points.size();
  return std::span<const OffsetPoint>(m_points).subspan(first, end - first);
}

text::MapLineFacts MapContent::facts(std::size_t index) const {
  const MapLine& line = m_lines[index];
  text::MapLineFacts facts;
  facts.outcome = line.kind();
  // The names exist once finish() has built them; until then the table is left blank.
  facts.table = m_tableNames.empty() ? std::string_view() : std::string_view(tableName(line.table));
  facts.objectLine = line.objectLine;
  facts.outputLine = line.outputLine;
  facts.referenceLine = line.referenceLine;
  return facts;
}

MapBox MapContent::wholeLineBox(std::size_t index) const {
  MapBox box;
  // Continued pieces follow their first one directly. If 7 starts a line, 8 and 9 continue it and
  // 10 does not, the boxes of 7 to 9 are joined.
  for (std::size_t k = index; k < m_lines.size() && (k == index || m_lines[k].continued); ++k) {
    const MapLine& line = m_lines[k];
    box.add(m_origin.east + line.minEast, m_origin.north + line.minNorth);
    box.add(m_origin.east + line.maxEast, m_origin.north + line.maxNorth);
  }
  return box;
}

std::size_t MapContent::memoryUsed() const {
  std::size_t bytes = sizeof *this;
  bytes += m_lines.capacity() * sizeof(MapLine);
  // Capacities are summed because they are what is allocated; the arc flags count as one bit each.
  bytes += m_points.capacity() * sizeof(OffsetPoint) + m_arcMiddles.capacity() / 8;
  bytes += m_warnings.capacity() * sizeof(MapWarning);
  bytes += m_toCheck.capacity() * sizeof(std::uint32_t);
  bytes += (m_grid.cellStart.capacity() + m_grid.items.capacity() + m_grid.oversized.capacity()) *
           sizeof(std::uint32_t);
  for (const auto* names : {&m_tables, &m_topics, &m_tableNames}) {
    for (const std::string& name : *names) bytes += sizeof name + name.capacity();
  }
  return bytes;
}

// Grid items number the lines first and the warnings after them: with 10 lines, item 12 is warning
// 2. hitAt() undoes the same numbering. A warning's box is a single point.
void MapContent::itemBox(std::uint32_t item, float& minEast, float& minNorth, float& maxEast,
                         float& maxNorth) const {
  if (item < m_lines.size()) {
    const MapLine& line = m_lines[item];
    minEast = line.minEast;
    minNorth = line.minNorth;
    maxEast = line.maxEast;
    maxNorth = line.maxNorth;
    return;
  }
  const MapWarning& warning = m_warnings[item - m_lines.size()];
  minEast = maxEast = warning.east;
  minNorth = maxNorth = warning.north;
}

// Lays the cells out in one flat array by counting first and filling second: the items of cell n
// stand in m_grid.items from cellStart[n] up to cellStart[n + 1]. An item is entered in each cell
// that its box meets, unless it is oversized.
void MapContent::buildGrid() {
  m_grid = Grid();
  const std::size_t items = m_lines.size() + m_warnings.size();
  if (items == 0) return;
  if (items > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("the map holds too many lines");
  }
  // About two items a cell, in square cells; never more cells across than items.
  const double width = m_bounds.width();
  const double height = m_bounds.height();
  const double cells = std::max<double>(1, static_cast<double>(items) / 2);
  // 200 items on 1000 by 1000 aim at 100 cells, so the first term gives a size of 100. The second
  // term matters for flat maps: at 1000 by 0 the first is 0, and the second gives 10 instead of a
  // division by zero.
  double cellSize = std::max(std::sqrt(width * height / cells), std::max(width, height) / cells);
  // All items in one spot leave no extent at all, and any positive size will do.
  if (!(cellSize > 0)) cellSize = 1;
  m_grid.cellSize = cellSize;
  // The added one gives the far edge a cell: 1000 at a size of 100 makes 11 columns, the last
  // starting at 1000.
  m_grid.columns = static_cast<std::uint32_t>(width / cellSize) + 1;
  m_grid.rows = static_cast<std::uint32_t>(height / cellSize) + 1;

  const auto cellRange = [&](std::uint32_t item, std::uint32_t& c0, std::uint32_t& c1,
                             std::uint32_t& r0, std::uint32_t& r1) {
    float minE = 0, minN = 0, maxE = 0, maxN = 0;
    itemBox(item, minE, minN, maxE, maxN);
    const auto cell = [&](double fromCorner, std::uint32_t count) {
      const double position = fromCorner / cellSize;
      // Boxes rounded to float can stick out a little beyond the bounds, so positions are held to
      // the first and last cell.
      if (!(position > 0)) return std::uint32_t{0};
      return static_cast<std::uint32_t>(std::min<double>(position, count - 1));
    };
    // The grid starts at the bounds' corner; the boxes are offsets from the origin.
    const double originEast = m_origin.east - m_bounds.minEast;
    // With the origin at 500 and the bounds starting at 300, an offset of -200 lands at 0, the
    // grid's corner.
    const double originNorth = m_origin.north - m_bounds.minNorth;
    c0 = cell(originEast + minE, m_grid.columns);
    c1 = cell(originEast + maxE, m_grid.columns);
    r0 = cell(originNorth + minN, m_grid.rows);
    r1 = cell(originNorth + maxN, m_grid.rows);
  };

  const std::size_t cellCount = std::size_t{m_grid.columns} * m_grid.rows;
  // The count of cell n goes into slot n + 1, so that the running sum turns slot n into the cell's
  // start. Cells with 2, 0 and 3 items give 0, 2, 0, 3 and then 0, 2, 2, 5; the last value is the
  // total.
  std::vector<std::uint32_t> counts(cellCount + 1, 0);
  for (std::uint32_t item = 0; item < items; ++item) {
    std::uint32_t c0, c1, r0, r1;
    cellRange(item, c0, c1, r0, r1);
    if (std::uint64_t{c1 - c0 + 1} * (r1 - r0 + 1) > kMostCellsPerItem) {
      m_grid.oversized.push_back(item);
      continue;
    }
    for (std::uint32_t r = r0; r <= r1; ++r) {
      for (std::uint32_t c = c0; c <= c1; ++c) ++counts[std::size_t{r} * m_grid.columns + c + 1];
    }
  }
  for (std::size_t k = 1; k <= cellCount; ++k) counts[k] += counts[k - 1];
  m_grid.items.resize(counts[cellCount]);
  // A write position for each cell, moved on as the cell fills. It is a copy because `counts` must
  // stay as it is to become cellStart.
  std::vector<std::uint32_t> next(counts.begin(), counts.end() - 1);
  for (std::uint32_t item = 0; item < items; ++item) {
    std::uint32_t c0, c1, r0, r1;
    cellRange(item, c0, c1, r0, r1);
    // This test must match the one in the counting pass. An item skipped there but written here
    // would run into the next cell's entries.
    if (std::uint64_t{c1 - c0 + 1} * (r1 - r0 + 1) > kMostCellsPerItem) continue;
    for (std::uint32_t r = r0; r <= r1; ++r) {
      for (std::uint32_t c = c0; c <= c1; ++c) {
        m_grid.items[next[std::size_t{r} * m_grid.columns + c]++] = item;
      }
    }
  }
  m_grid.cellStart = std::move(counts);
}

// ---- MapModel ------------------------------------------------------------------------------

MapModel::MapModel(std::shared_ptr<const MapContent> content) : m_content(std::move(content)) {
  // A collector that could not keep its map returns null, so the caller has to check for that
  // before it builds a model.
  if (!m_content) throw std::invalid_argument("a map model needs a map");
  m_shown.fill(true);
  showAll();
}

void MapModel::setViewSize(int width, int height) {
  // At least one pixel each way keeps the fitting scale above zero. Centre and scale are left
  // alone, so the same place stays in the middle.
  m_width = std::max(width, 1);
  m_height = std::max(height, 1);
}

double MapModel::fittingScale(const MapBox& box) const {
  if (box.empty) return 1;
  // A tenth of the view is left as a margin.
  const double width = std::max(box.width(), 1e-3);
  const double height = std::max(box.height(), 1e-3);
  // The tighter direction decides. A box of 2000 by 500 in a view of 1000 by 500 allows 0.45
  // across and 0.9 down, so the scale is 0.45. The least extents above prevent a division by zero
  // for a single point.
  const double scale = std::min(0.9 * m_width / width, 0.9 * m_height / height);
  return std::min(scale, kLargestScale);
}

void MapModel::showAll() {
  const MapBox& bounds = m_content->bounds();
  if (bounds.empty) {
    m_centre = {};
    m_scale = 1;
    return;
  }
  m_centre = {(bounds.minEast + bounds.maxEast) / 2, (bounds.minNorth + bounds.maxNorth) / 2};
  m_scale = fittingScale(bounds);
}

void MapModel::pan(double dx, double dy) {
  // The map follows the drag, so the centre moves the other way: 10 pixels to the right at scale 2
  // move it 5 units west. The sign for north differs because pixels count downwards.
  m_centre.east -= dx / m_scale;
  m_centre.north += dy / m_scale;
}

void MapModel::zoom(double factor, double x, double y) {
  if (!(factor > 0)) return;
  // Read before the scale changes, as this is the place that has to stay under the pointer. If it
  // lies 100 pixels right of the middle at scale 1, doubling the scale puts the centre 50 units
  // west of it.
  const geometry::Point fixed = pointAt(x, y);
  // Never further out than a sixteenth of the whole map, never further in than the
  // largest scale.
  const double smallest = fittingScale(m_content->bounds()) / 16;
  // The current scale may already be below the limit, for example after the view has grown. Taking
  // the smaller of the two keeps a zoom outwards from jumping inwards.
  m_scale = std::clamp(m_scale * factor, std::min(smallest, m_scale), kLargestScale);
  m_centre.east = fixed.east - (x - m_width / 2.0) / m_scale;
  m_centre.north = fixed.north + (y - m_height / 2.0) / m_scale;
}

void MapModel::zoomTo(const MapBox& box) {
  if (box.empty) return;
  MapBox shown = box;
  const double east = (box.minEast + box.maxEast) / 2;
  const double north = (box.minNorth + box.maxNorth) / 2;
  const double half = kSmallestZoomedExtent / 2;
  // A square of the smallest extent around the same centre keeps a tiny box from being blown up to
  // fill the view. A box larger than that both ways is unchanged.
  shown.add(east - half, north - half);
  shown.add(east + half, north + half);
  m_centre = {east, north};
  m_scale = fittingScale(shown);
}

// The exact inverse of pixelOf(); a change to one needs the matching change to the other.
geometry::Point MapModel::pointAt(double x, double y) const {
  return {m_centre.east + (x - m_width / 2.0) / m_scale,
          m_centre.north - (y - m_height / 2.0) / m_scale};
}

std::array<double, 2> MapModel::pixelOf(const geometry::Point& point) const {
  return {(point.east - m_centre.east) * m_scale + m_width / 2.0,
          m_height / 2.0 - (point.north - m_centre.north) * m_scale};
}

MapBox MapModel::visibleBox() const {
  MapBox box;
  const geometry::Point topLeft = pointAt(0, 0);
  const geometry::Point bottomRight = pointAt(m_width, m_height);
  // The top left corner has the larger north, and add() sorts the sides out.
  box.add(topLeft.east, topLeft.north);
  box.add(bottomRight.east, bottomRight.north);
  return box;
}

void MapModel::setShown(MapOutcome outcome, bool shown) {
  m_shown[static_cast<std::size_t>(outcome)] = shown;
}

void MapModel::showCheck(std::size_t position) {
  const std::span<const std::uint32_t> lines = m_content->linesToCheck();
  if (position >= lines.size()) return;
  m_currentCheck = position;
  zoomTo(m_content->wholeLineBox(lines[position]));
}

void MapModel::nextCheck() {
  const std::size_t count = m_content->linesToCheck().size();
  if (count == 0) return;
  // Starts at the first line when none is current, and wraps: with three lines, 2 is followed by
  // 0.
  showCheck(m_currentCheck ? (*m_currentCheck + 1) % count : 0);
}

void MapModel::previousCheck() {
  const std::size_t count = m_content->linesToCheck().size();
  if (count == 0) return;
  // From the first line, or from none, it goes to the last.
  showCheck(m_currentCheck && *m_currentCheck > 0 ? *m_currentCheck - 1 : count - 1);
}

std::optional<MapHit> MapModel::hitAt(double x, double y) const {
  const MapContent& content = *m_content;
  const geometry::Point at = pointAt(x, y);
  // The reach is fixed in pixels, so in map units it shrinks as the view zooms in.
  const double reach = kPointerReach / m_scale;
  // As offsets, as the points are stored.
  const double east = at.east - content.origin().east;
  const double north = at.north - content.origin().north;
  std::optional<MapHit> best;
  double bestDistance = 0;
  int bestRank = 0;
  std::vector<geometry::Point> drawn;
  // The search takes full coordinates, while the measuring inside works on offsets.
  content.visitNear(at.east, at.north, reach, [&](std::uint32_t item) {
    double distance = 0;
    MapHit hit;
    if (item < content.lineCount()) {
      const MapLine& line = content.line(item);
      if (!shown(line.kind())) return;
      // The box, which takes in the bulge of arcs, rules out a far line before the costlier work
      // of drawing it.
      if (east < line.minEast - reach || east > line.maxEast + reach ||
          north < line.minNorth - reach || north > line.maxNorth + reach) {
        return;
      }
      content.drawnLine(item, reach / 8, drawn);
      // Covers a line of one point, which has no segment to measure. front() is there because
      // addLine() stores no line without points.
      distance = distanceToSegment(east, north, drawn.front(), drawn.front());
      for (std::size_t k = 1; k < drawn.size(); ++k) {
        distance = std::min(distance, distanceToSegment(east, north, drawn[k - 1], drawn[k]));
      }
      hit = {MapHit::Kind::Line, item};
    } else {
      if (!m_warningsShown) return;
      const std::size_t index = item - content.lineCount();
      const MapWarning& warning = content.warnings()[index];
      distance = std::hypot(east - warning.east, north - warning.north);
      hit = {MapHit::Kind::Warning, index};
    }
    // The nearest wins; of two within a quarter of a pixel of each other (lines that meet,
    // lines of two tables on one boundary), the one painted on top: a warning, else the
    // later outcome in kPaintOrder.
    if (distance > reach) return;
    const int rank = paintRank(content, hit);
    const double tie = 0.25 / m_scale;
    // At scale 1 the tie is 0.25. Against a best at 2.0 with rank 1, a hit at 2.2 with rank 3
    // wins, one at 1.9 with rank 0 does not, and one at 1.7 wins whatever its rank.
    if (!best || distance < bestDistance - tie ||
        (distance <= bestDistance + tie && rank > bestRank)) {
      bestDistance = distance;
      bestRank = rank;
      best = hit;
    }
  });
  return best;
}

std::string MapModel::describe(const MapHit& hit, text::Language language) const {
  if (hit.kind == MapHit::Kind::Warning) {
    return text::warningText(m_content->warnings()[hit.index].warning, language);
  }
  return text::mapLineDescription(m_content->facts(hit.index), language);
}

void MapModel::paint(MapFrame& frame) const {
  // The frame is reused from one painting to the next: clearing drops the old content, while the
  // vectors can keep their memory.
  for (MapFrame::Layer& layer : frame.layers) {
    layer.points.clear();
    layer.counts.clear();
    layer.dots.clear();
  }
  frame.warnings.clear();
  const MapContent& content = *m_content;
  const std::size_t pixels = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
  // One bit per pixel for each outcome, rounded up to whole words: 100 by 50 pixels are 5000 bits
  // and take 79 words.
  const std::size_t maskWords = (pixels + 63) / 64;
  frame.dotMask.assign(maskWords * kMapOutcomeCount, 0);

  // The view as offsets, a pixel wider on each side for the pens' width.
  const geometry::Point origin = content.origin();
  const double margin = 2 / m_scale;
  const MapBox view = visibleBox();
  const double viewMinEast = view.minEast - origin.east - margin;
  const double viewMaxEast = view.maxEast - origin.east + margin;
  const double viewMinNorth = view.minNorth - origin.north - margin;
  const double viewMaxNorth = view.maxNorth - origin.north + margin;
  // pixel x = baseX + offset east * scale, pixel y = baseY - offset north * scale.
  const double baseX = (origin.east - m_centre.east) * m_scale + m_width / 2.0;
  const double baseY = m_height / 2.0 - (origin.north - m_centre.north) * m_scale;

  for (std::size_t index = 0; index < content.lineCount(); ++index) {
    const MapLine& line = content.line(index);
    const MapOutcome outcome = line.kind();
    if (!shown(outcome)) continue;
    if (line.maxEast < viewMinEast || line.minEast > viewMaxEast || line.maxNorth < viewMinNorth ||
        line.minNorth > viewMaxNorth) {
      continue;
    }
    MapFrame::Layer& layer = frame.layers[static_cast<std::size_t>(outcome)];
    const std::size_t start = layer.points.size();
    const std::span<const OffsetPoint> points = content.points(index);
    double lastX = 0;
    double lastY = 0;
    const auto draw = [&](double x, double y, bool last) {
      // Thins the line by skipping points less than a pixel from the last one kept, both ways: of
      // x 10.0, 10.4, 10.9 and 11.2 at one height, 10.0 and 11.2 stay. Positions are compared
      // before rounding. The last point is exempt so that the line reaches its end, unless it
      // falls on the pixel already there.
      if (layer.points.size() > start && !last && std::abs(x - lastX) < 1 &&
          std::abs(y - lastY) < 1) {
        return;
      }
      const PixelPoint pixel{roundedPixel(x), roundedPixel(y)};
      if (last && layer.points.size() > start && layer.points.back() == pixel) return;
      layer.points.push_back(pixel);
      lastX = x;
      lastY = y;
    };
    for (std::size_t k = 0; k < points.size(); ++k) {
      const double x = baseX + points[k].east * m_scale;
      const double y = baseY - points[k].north * m_scale;
      const bool last = k + 1 == points.size();
      // An arc that spans more than a pixel is drawn as chords within half a pixel of it,
      // from the point drawn before; a smaller one as its points.
      if (!last && k > 0 && content.isArcMiddle(line.firstPoint + k)) {
        const OffsetPoint& start = points[k - 1];
        const OffsetPoint& end = points[k + 1];
        if (std::hypot(end.east - start.east, end.north - start.north) * m_scale > 1) {
          frame.arc.clear();
          geometry::appendArc({start.east, start.north}, {points[k].east, points[k].north},
                              {end.east, end.north}, 0.5 / m_scale, frame.arc);
          for (std::size_t c = 0; c < frame.arc.size(); ++c) {
            // The arc's end is skipped in the outer loop, so the last chord point has to count as
            // the line's last when the arc closes the line.
            draw(baseX + frame.arc[c].east * m_scale, baseY - frame.arc[c].north * m_scale,
                 k + 2 == points.size() && c + 1 == frame.arc.size());
          }
          ++k;  // the arc's end is drawn
          continue;
        }
      }
      draw(x, y, last);
    }
    const std::size_t drawn = layer.points.size() - start;
    if (drawn >= 2) {
      // The lines of a layer lie end to end in layer.points, and these counts are what tells them
      // apart.
      layer.counts.push_back(static_cast<std::uint32_t>(drawn));
      continue;
    }
    // Within one pixel: a dot, once per pixel and outcome.
    const PixelPoint dot = layer.points[start];
    // The single point is taken back out, or the counts would no longer add up to the points.
    layer.points.resize(start);
    // This must come before the mask is used, since a dot outside the view has no bit there.
    if (dot.x < 0 || dot.y < 0 || dot.x >= m_width || dot.y >= m_height) continue;
    // In a view 100 wide, the dot (5, 2) has bit 205, which is bit 13 of word 3 in its outcome's
    // part of the mask.
    const std::size_t bit = static_cast<std::size_t>(dot.y) * m_width + dot.x;
    std::uint64_t& word = frame.dotMask[static_cast<std::size_t>(outcome) * maskWords + bit / 64];
    const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    if ((word & mask) != 0) continue;
    word |= mask;
    layer.dots.push_back(dot);
  }

  if (!m_warningsShown) return;
  for (const MapWarning& warning : content.warnings()) {
    const double x = baseX + warning.east * m_scale;
    const double y = baseY - warning.north * m_scale;
    // A warning just outside the view is kept, within the same reach at which hitAt() would still
    // find it.
    if (x < -kPointerReach || y < -kPointerReach || x > m_width + kPointerReach ||
        y > m_height + kPointerReach) {
      continue;
    }
    frame.warnings.push_back({roundedPixel(x), roundedPixel(y)});
  }
}

}  // namespace orvanto::app
