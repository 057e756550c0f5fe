#include "conversion/map_layer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <vector>

#include "conversion/json_writer.h"
#include "conversion/written_file_failure.h"
#include "conversion/start_command.h"
#include "geometry/boundary_line_checks.h"
#include "geometry/drawn_line.h"
#include "geometry/line_kinds.h"
#include "platform/file_error.h"
#include "platform/staged_file.h"
#include "text/failure_causes.h"
#include "text/map_texts.h"
#include "text/windows_1252.h"

namespace orvanto::conversion {

namespace {

using geometry::Point;
using text::MapLegendEntry;

void appendNumber(std::int64_t number, std::string& out) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, static_cast<std::size_t>(written.ptr - digits));
}

// Appends a coordinate in metres to a tenth of a millimetre: its digits and at most four
// decimals, without trailing zeros ("2600000", "2600010.5", "2764922.5603"). The vertices
// of the transfer files (to the millimetre) come out as they stand there; the points that
// draw an arc are rounded (see kArcChordTolerance). Formatting a whole number is also
// several times faster than the shortest form of any double.
void appendCoordinate(double metres, std::string& out) {
  constexpr double kUnitsPerMetre = 10'000;
  constexpr std::size_t kDecimals = 4;
  const double units = std::round(metres * kUnitsPerMetre);
  char digits[32];
  if (!(std::abs(units) < 1e18)) {  // far outside any survey: in the shortest form
    const auto written = std::to_chars(digits, digits + sizeof digits, metres);
    out.append(digits, static_cast<std::size_t>(written.ptr - digits));
    return;
  }
  if (units < 0) out += '-';
  // The digits of the tenths of millimetres, at least five: the last four are the decimals.
  const auto written =
      std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(std::abs(units)));
  std::size_t count = static_cast<std::size_t>(written.ptr - digits);
  if (count <= kDecimals) {
    std::memmove(digits + kDecimals + 1 - count, digits, count);
    std::memset(digits, '0', kDecimals + 1 - count);
    count = kDecimals + 1;
  }
  out.append(digits, count - kDecimals);
  std::size_t decimals = kDecimals;
  while (decimals > 0 && digits[count - kDecimals + decimals - 1] == '0') --decimals;
  if (decimals == 0) return;
  out += '.';
  out.append(digits + count - kDecimals, decimals);
}

// How far the chords of an arc may lie off the true arc before their ends are rounded to a
// tenth of a millimetre (less than 0.071 mm each way): no chord then lies more than a
// millimetre off the arc.
constexpr double kArcChordTolerance = geometry::kArcTolerance - 0.0001;

// The box around every coordinate of the layer, which tells its coordinate system.
class Coverage {
 public:
  void add(const Point& point) noexcept {
    if (m_empty) {
      m_box = {point.east, point.east, point.north, point.north};
      m_empty = false;
      return;
    }
    m_box.minEast = std::min(m_box.minEast, point.east);
    m_box.maxEast = std::max(m_box.maxEast, point.east);
    m_box.minNorth = std::min(m_box.minNorth, point.north);
    m_box.maxNorth = std::max(m_box.maxNorth, point.north);
  }

  bool empty() const noexcept { return m_empty; }

  // The system in whose range every coordinate lies; Unknown when there is none such, or
  // no coordinate at all.
  geometry::CoordinateSystem system() const noexcept {
    if (m_empty) return geometry::CoordinateSystem::Unknown;
    const Point low{m_box.minEast, m_box.minNorth};
    const Point high{m_box.maxEast, m_box.maxNorth};
    if (geometry::kLv95Range.contains(low) && geometry::kLv95Range.contains(high)) {
      return geometry::CoordinateSystem::Lv95;
    }
    if (geometry::kLv03Range.contains(low) && geometry::kLv03Range.contains(high)) {
      return geometry::CoordinateSystem::Lv03;
    }
    return geometry::CoordinateSystem::Unknown;
  }

 private:
  geometry::CoordinateBox m_box;
  bool m_empty = true;
};

// ---- The style ---------------------------------------------------------------------------

// How the style draws the features of one outcome.
struct OutcomeStyle {
  std::string_view outcome;
  MapLegendEntry legend;
  bool marker;               // a point (marker symbol), else a line
  std::string_view colour;   // "red,green,blue,alpha"
  std::string_view shape;    // a line's "solid" or "dash"; a marker's "circle" or "triangle"
  std::string_view size;     // a line's width, a marker's size, in millimetres
  std::string_view outline;  // a marker's outline colour
};

constexpr std::array<OutcomeStyle, 7> kStyles{{
    {"identical", MapLegendEntry::Identical, false, "150,150,150,255", "solid", "0.4", ""},
    {"ringKept", MapLegendEntry::RingKept, false, "31,120,180,255", "solid", "0.6", ""},
    {"ringReplaced", MapLegendEntry::RingReplaced, false, "255,127,0,255", "solid", "0.8", ""},
    {"marked", MapLegendEntry::Marked, false, "227,26,28,255", "solid", "0.8", ""},
    {"ringBefore", MapLegendEntry::RingBefore, false, "106,61,154,255", "dash", "0.5", ""},
    {"split", MapLegendEntry::Split, true, "255,255,255,255", "circle", "2.4", "0,0,0,255"},
    {"warning", MapLegendEntry::Warning, true, "255,221,0,255", "triangle", "3.2", "0,0,0,255"},
}};

void appendEscaped(std::string_view text, std::string& out) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// One property of a symbol layer, in both forms QGIS has written over its versions (an
// "Option" map in newer ones, "prop" elements in older ones); QGIS reads either.
struct SymbolProperty {
  std::string_view name;
  std::string_view value;
};

void appendSymbolLayer(std::string_view layerClass, std::span<const SymbolProperty> properties,
                       std::string& out) {
  out += "        <layer class=\"";
  out += layerClass;
  out += "\" enabled=\"1\" locked=\"0\" pass=\"0\">\n          <Option type=\"Map\">\n";
  for (const SymbolProperty& property : properties) {
    out += "            <Option name=\"";
    out += property.name;
    out += "\" type=\"QString\" value=\"";
    out += property.value;
    out += "\"/>\n";
  }
  out += "          </Option>\n";
  for (const SymbolProperty& property : properties) {
    out += "          <prop k=\"";
    out += property.name;
    out += "\" v=\"";
    out += property.value;
    out += "\"/>\n";
  }
  out += "        </layer>\n";
}

// The QGIS style of the layer: a renderer that draws each feature by its "outcome", lines
// and points in one, so that each part of the layer QGIS shows (its lines, its points)
// takes the same style. No geometry type is named, which would keep QGIS from applying it
// to the part of the other type.
std::string layerStyle() {
  std::string out =
      "<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n"
      "<qgis version=\"3.22.0\" styleCategories=\"Symbology\">\n"
      "  <renderer-v2 type=\"categorizedSymbol\" attr=\"outcome\" symbollevels=\"0\" "
      "forceraster=\"0\" enableorderby=\"0\">\n"
      "    <categories>\n";
  for (std::size_t k = 0; k < kStyles.size(); ++k) {
    out += "      <category value=\"";
    out += kStyles[k].outcome;
    out += "\" symbol=\"";
    out += std::to_string(k);
    out += "\" label=\"";
    appendEscaped(text::mapLegendLabel(kStyles[k].legend), out);
    out += "\" render=\"true\"/>\n";
  }
  out += "    </categories>\n    <symbols>\n";
  for (std::size_t k = 0; k < kStyles.size(); ++k) {
    const OutcomeStyle& style = kStyles[k];
    out += "      <symbol type=\"";
    out += style.marker ? "marker" : "line";
    out += "\" name=\"";
    out += std::to_string(k);
    out += "\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">\n";
    if (style.marker) {
      const SymbolProperty properties[] = {
          {"name", style.shape},      {"color", style.colour},  {"outline_color", style.outline},
          {"outline_style", "solid"}, {"outline_width", "0.3"}, {"outline_width_unit", "MM"},
          {"size", style.size},       {"size_unit", "MM"},
      };
      appendSymbolLayer("SimpleMarker", properties, out);
    } else {
      const SymbolProperty properties[] = {
          {"line_color", style.colour}, {"line_style", style.shape}, {"line_width", style.size},
          {"line_width_unit", "MM"},    {"capstyle", "round"},       {"joinstyle", "round"},
      };
      appendSymbolLayer("SimpleLine", properties, out);
    }
    out += "      </symbol>\n";
  }
  out += "    </symbols>\n  </renderer-v2>\n</qgis>\n";
  return out;
}

}  // namespace

// ---- The layer file ----------------------------------------------------------------------

// The layer file: a FeatureCollection, each feature on a line of its own, written through
// one JsonWriter and a few buffers that every feature reuses.
class MapLayer::File {
 public:
  explicit File(const std::string& path)
      : m_staged(path, platform::StagedFile::Placing::Replacing), m_json(m_staged.writer()) {
    m_json.objectBegin();
    m_json.attribute("type", "FeatureCollection");
    m_json.key("features");
    m_json.arrayBegin();
  }

  // The table and topic of the lines that follow.
  void startTable(const std::string& table, const std::string& topic) {
    m_table = JsonWriter::quoted(table);
    m_topic = JsonWriter::quoted(topic);
  }

  // The features of a boundary line: each piece as written, with a point where each piece
  // after the first begins; for a ring that took the original's vertices, also its own.
  void writeLine(const geometry::ReconciledLine& line) {
    const std::string_view outcome = outcomeName(line.outcome);
    const std::span<const geometry::Vertex> vertices = line.writtenVertices;
    const bool ringReplaced = line.outcome == geometry::LineOutcome::RingReplaced;
    // Vertex k of those written stands on this line + k of its file: the original for the
    // ring that took the original's vertices, else the mutation.
    const std::int64_t firstVertexLine =
        (ringReplaced ? line.referenceLine : line.line->objectLineNumber) + 1;
    // Piece k runs from the vertex where piece k - 1 was cut to its own cut, or the end.
    std::size_t from = 0;
    for (std::size_t piece = 0; piece <= line.cuts.size(); ++piece) {
      const std::size_t end = piece < line.cuts.size()
                                  ? std::min(line.cuts[piece] + 1, vertices.size())
                                  : vertices.size();
      from = std::min(from, end);
      if (piece > 0) writeSplitPoint(line, piece, vertices.subspan(from, end - from));
      writeLineFeature(line, outcome, piece, vertices.subspan(from, end - from),
                       firstVertexLine + static_cast<std::int64_t>(from));
      if (piece < line.cuts.size()) from = line.cuts[piece];
    }
    if (ringReplaced) {
      writeLineFeature(line, "ringBefore", 0, line.line->vertices, line.line->objectLineNumber + 1);
    }
  }

  // A warning with a coordinate, as a point; others are left out.
  void writeWarning(const text::Warning& warning) {
    if (!warning.coordinate) return;
    beginFeature();
    member("outcome");
    m_feature += "\"warning\"";
    member("code");
    JsonWriter::appendQuoted(text::warningCodeName(warning.code), m_feature);
    member("file");
    switch (warning.file) {
      case text::WarningFile::Original:
        m_feature += "\"original\"";
        break;
      case text::WarningFile::Mutation:
        m_feature += "\"mutation\"";
        break;
      case text::WarningFile::None:
        m_feature += "null";
        break;
    }
    member("line");
    if (warning.line > 0) {
      appendNumber(warning.line, m_feature);
    } else {
      m_feature += "null";
    }
    member("text");
    JsonWriter::appendQuoted(text::warningText(warning), m_feature);
    m_points.clear();
    m_points.push_back({warning.coordinate->east, warning.coordinate->north});
    endFeature();
  }

  // Ends the layer with the run's result and, when its coordinates tell one, its
  // coordinate system, and puts it in place with its style beside it, the style first: a
  // layer never stands without its style, and a failure of the layer's last write or rename
  // may leave the style (the same for every run) without it. Returns whether the layer has
  // coordinates that tell no coordinate system.
  bool finish(RunOutcome outcome, const std::string& stylePath) {
    platform::StagedFile style(stylePath, platform::StagedFile::Placing::Replacing);
    style.writer().write(layerStyle());

    m_json.arrayEnd();
    m_json.attribute("result", outcome == RunOutcome::Converted ? "converted"
                               : outcome == RunOutcome::Failed  ? "failed"
                                                                : "cancelled");
    const geometry::CoordinateSystem system = m_coverage.system();
    if (system != geometry::CoordinateSystem::Unknown) {
      // As GDAL and QGIS read a GeoJSON file's coordinate system, after the features too.
      m_json.key("crs");
      m_json.objectBegin();
      m_json.attribute("type", "name");
      m_json.key("properties");
      m_json.objectBegin();
      m_json.attribute("name", system == geometry::CoordinateSystem::Lv95
                                   ? "urn:ogc:def:crs:EPSG::2056"
                                   : "urn:ogc:def:crs:EPSG::21781");
      m_json.objectEnd();
      m_json.objectEnd();
    }
    m_json.objectEnd();
    style.commit();
    m_staged.commit();
    return system == geometry::CoordinateSystem::Unknown && !m_coverage.empty();
  }

  platform::FileError attributed(const platform::FileError& error) const {
    return m_staged.attributed(error);
  }
  const std::string& target() const { return m_staged.target(); }

 private:
  // A feature of a piece of `line` drawn through `vertices`, the first of which stands on
  // `firstVertexLine` of its file.
  void writeLineFeature(const geometry::ReconciledLine& line, std::string_view outcome,
                        std::size_t piece, std::span<const geometry::Vertex> vertices,
                        std::int64_t firstVertexLine) {
    m_points.clear();
    m_skipped.clear();
    geometry::appendDrawnPoints(vertices, kArcChordTolerance, m_points, &m_skipped);
    beginPieceFeature(line, outcome, piece);
    if (!m_skipped.empty()) {
      member("skippedVertexLines");
      m_feature += '[';
      for (std::size_t k = 0; k < m_skipped.size(); ++k) {
        if (k > 0) m_feature += ',';
        appendNumber(firstVertexLine + static_cast<std::int64_t>(m_skipped[k]), m_feature);
      }
      m_feature += ']';
    }
    endFeature();
  }

  // The point where piece `piece` of `line` begins: the first of `vertices`.
  void writeSplitPoint(const geometry::ReconciledLine& line, std::size_t piece,
                       std::span<const geometry::Vertex> vertices) {
    m_points.clear();
    if (!vertices.empty()) {
      if (const std::optional<Point> point = geometry::pointOf(vertices.front())) {
        m_points.push_back(*point);
      }
    }
    beginPieceFeature(line, "split", piece);
    endFeature();
  }

  // A feature and its properties up to those of its own, for piece `piece` of `line`.
  void beginPieceFeature(const geometry::ReconciledLine& line, std::string_view outcome,
                         std::size_t piece) {
    beginFeature();
    member("table");
    m_feature += m_table;
    member("topic");
    m_feature += m_topic;
    // A split piece's identifier: its new number followed directly by the line's own.
    const std::int64_t newObject =
        piece > 0 ? line.firstNewObject + static_cast<std::int64_t>(piece) - 1 : 0;
    m_text.clear();
    if (piece > 0) appendNumber(newObject, m_text);
    text::appendUtf8FromWindows1252(geometry::objectIdentifier(line.objectLine), m_text);
    member("tid");
    JsonWriter::appendQuoted(m_text, m_feature);
    member("outcome");
    m_feature += '"';
    m_feature += outcome;
    m_feature += '"';
    member("piece");
    appendNumber(static_cast<std::int64_t>(piece), m_feature);
    member("line");
    appendNumber(line.line->objectLineNumber, m_feature);
    member("outputLine");
    appendNumber(geometry::pieceOutputLine(line, piece), m_feature);
    member("referenceLine");
    if (line.referenceLine > 0) {
      appendNumber(line.referenceLine, m_feature);
      m_text.clear();
      text::appendUtf8FromWindows1252(line.referenceTid, m_text);
      member("referenceTid");
      JsonWriter::appendQuoted(m_text, m_feature);
    } else {
      m_feature += "null";
      member("referenceTid");
      m_feature += "null";
    }
    member("newObject");
    if (piece > 0) {
      appendNumber(newObject, m_feature);
    } else {
      m_feature += "null";
    }
  }

  // A feature is written whole into m_feature, in the writer's compact form, and handed to
  // the writer as one value: its members need no checks of their turn, and no buffer of
  // its own.
  void beginFeature() {
    m_feature.assign("{\"type\":\"Feature\",\"properties\":{");
    m_firstMember = true;
  }

  // The name of the next property, which needs no escaping.
  void member(std::string_view name) {
    if (!m_firstMember) m_feature += ',';
    m_firstMember = false;
    m_feature += '"';
    m_feature += name;
    m_feature += "\":";
  }

  // Ends the properties, writes m_points as the geometry (a LineString of two points or
  // more, a Point of one, null of none) and hands the feature to the writer.
  void endFeature() {
    m_feature += "},\"geometry\":";
    std::size_t drawn = 0;
    for (const Point& point : m_points)
      drawn += std::isfinite(point.east) && std::isfinite(point.north);
    if (drawn == 0) {
      m_feature += "null";
    } else {
      m_feature += drawn == 1 ? "{\"type\":\"Point\",\"coordinates\":"
                              : "{\"type\":\"LineString\",\"coordinates\":[";
      bool first = true;
      for (const Point& point : m_points) {
        if (!std::isfinite(point.east) || !std::isfinite(point.north)) continue;
        m_coverage.add(point);
        m_feature += first ? "[" : ",[";
        first = false;
        appendCoordinate(point.east, m_feature);
        m_feature += ',';
        appendCoordinate(point.north, m_feature);
        m_feature += ']';
      }
      m_feature += drawn == 1 ? "}" : "]}";
    }
    m_feature += '}';
    m_json.rawValue(m_feature);
  }

  platform::StagedFile m_staged;
  JsonWriter m_json;
  std::string m_table;    // the table's name, quoted
  std::string m_topic;    // its topic's name, quoted
  std::string m_text;     // a text of the feature being written, as UTF-8
  std::string m_feature;  // the feature being written, as JSON
  bool m_firstMember = true;
  std::vector<Point> m_points;
  std::vector<std::size_t> m_skipped;
  Coverage m_coverage;
};

// ---- The observer ------------------------------------------------------------------------

MapLayer::MapLayer(const std::string& path, const std::string& originalPath,
                   const std::string& mutationPath, bool /*testMode*/)
    : m_originalPath(originalPath), m_mutationPath(mutationPath) {
  const std::string style = stylePath(path);
  // ".QML" too: where the file system does not tell case, it is the same name.
  const bool namedLikeItsStyle =
      std::equal(path.begin(), path.end(), style.begin(), style.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
      });
  if (namedLikeItsStyle) {
    m_failure = text::describeMapNamedLikeItsStyle(path);
    return;
  }
  for (const std::string& file : {path, style}) {
    if (namesAFileOfTheRun(file, originalPath, mutationPath)) {
      m_failure = text::describeMapRefusal(file);
      return;
    }
  }
  try {
    m_file = std::make_unique<File>(path);
  } catch (const platform::FileError& error) {
    m_failure = text::describeFileFailure(error);
  } catch (const std::bad_alloc&) {
    m_failure = text::describeOutOfMemory(path);
  }
}

MapLayer::~MapLayer() = default;

std::string MapLayer::stylePath(const std::string& path) {
  const std::size_t nameStart = path.find_last_of("/\\") + 1;  // 0 when there is no folder
  const std::size_t dot = path.rfind('.');
  const std::size_t end = dot != std::string::npos && dot >= nameStart ? dot : path.size();
  return path.substr(0, end) + ".qml";
}

// Runs `write` on the file, if there is one. A failure ends the file (its unfinished form
// is removed) and is kept, worded for the user.
template <typename Write>
void MapLayer::write(Write&& write) {
  if (!m_file) return;
  std::string failure = failureOfWriting(*m_file, write);
  if (failure.empty()) return;
  m_failure = std::move(failure);
  m_file.reset();
}

void MapLayer::finish(RunOutcome outcome) {
  if (!m_file) return;
  // The files of the run exist by now: a path that names one of them in other words (the
  // backup, made during the run) is refused before the layer or its style could replace it.
  const std::string style = stylePath(m_file->target());
  for (const std::string& file : {m_file->target(), style}) {
    if (namesAFileOfTheRun(file, m_originalPath, m_mutationPath)) {
      m_failure = text::describeMapRefusal(file);
      m_file.reset();
      return;
    }
  }
  bool withoutSystem = false;
  write([&](File& file) { withoutSystem = file.finish(outcome, style); });
  if (m_file && withoutSystem) {  // written: write() ends the file on a failure
    text::Warning warning;
    warning.code = text::WarningCode::MapWithoutCrs;
    m_warning = warning;
  }
  m_file.reset();
}

bool MapLayer::wantsReferenceLines() const { return m_file != nullptr; }

void MapLayer::tableStarted(std::string_view tableLine, bool, std::size_t) {
  write([&](File& file) { file.startTable(tableName(tableLine), m_topic); });
}

void MapLayer::boundaryLine(const geometry::ReconciledLine& line) {
  write([&](File& file) { file.writeLine(line); });
}

void MapLayer::tableEnded() {}
void MapLayer::modelMet(Model) {}
void MapLayer::lineRenamed() {}
void MapLayer::tableEmptied(std::string_view, std::uint64_t) {}

void MapLayer::topicMet(std::string_view topicLine) { m_topic = tableName(topicLine); }

void MapLayer::warningFound(const text::Warning& warning) {
  write([&](File& file) { file.writeWarning(warning); });
}

}  // namespace orvanto::conversion
