// The realistic pair of large transfer files of the benchmark (see pair_generator.h).
//
// The area-geometry tables hold a network of boundary lines in LV95 coordinates: chains of
// lines that start where the previous one ends, rings (building outlines), and circular
// arcs (an ARCP vertex followed by the arc's end). The mutation is a later state of the
// same data: most boundary lines are kept as they are, some are reversed, changed by a few
// millimetres, merged with the next line of their chain (their inner vertex then is an end
// point of the original, where the converter splits), rings started at another vertex,
// arcs with a moved middle point, lines deleted and lines added. The point tables and
// other ordinary tables hold many object lines that the converter copies through; the
// point tables before the nomenclature topic are emptied by the converter.

#include "pair_generator.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/area_tables.h"
#include "conversion/model_catalogue.h"

namespace {

using orvanto::conversion::kTableCount;
using orvanto::conversion::kTableLines;
using orvanto::conversion::kTopicCount;
using orvanto::conversion::kTopicLines;

// ---- Small tools -------------------------------------------------------------------------

// Deterministic pseudo-random numbers (splitmix64), the same on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A number in [0, n).
  std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Next() % n; }
  // A number in [lo, hi].
  std::int64_t Range(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  // True with the given chance, in thousandths.
  bool PerMille(unsigned chance) { return Below(1000) < chance; }

 private:
  std::uint64_t m_state;
};

// Buffered output file with CR LF line ends; counts the bytes written.
class Output {
 public:
  explicit Output(const std::string& path) : m_path(path) {
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file == nullptr) Fail("cannot create");
    m_buffer.reserve(kFlushAt + 4096);
  }
  ~Output() {
    if (m_file != nullptr) std::fclose(m_file);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::string& Text() { return m_buffer; }
  void EndLine() {
    m_buffer += "\r\n";
    if (m_buffer.size() >= kFlushAt) Flush();
  }
  void Line(std::string_view text) {
    m_buffer += text;
    EndLine();
  }
  std::uint64_t Written() const { return m_flushed + m_buffer.size(); }
  void Close() {
    Flush();
    if (std::fclose(m_file) != 0) Fail("cannot close");
    m_file = nullptr;
  }

 private:
  static constexpr std::size_t kFlushAt = std::size_t{1} << 20;

  void Flush() {
    if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()) {
      Fail("cannot write");
    }
    m_flushed += m_buffer.size();
    m_buffer.clear();
  }
  [[noreturn]] void Fail(const char* what) { throw std::runtime_error(what + (" " + m_path)); }

  std::string m_path;
  std::FILE* m_file = nullptr;
  std::string m_buffer;
  std::uint64_t m_flushed = 0;
};

void AppendInt(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// A coordinate in millimetres as LV95 text with three decimals, e.g. "2600123.456".
void AppendCoordinate(std::string& out, std::int64_t millimetres) {
  AppendInt(out, millimetres / 1000);
  const auto fraction = static_cast<int>(millimetres % 1000);
  const char decimals[5] = {'.', static_cast<char>('0' + fraction / 100),
                            static_cast<char>('0' + fraction / 10 % 10),
                            static_cast<char>('0' + fraction % 10), '\0'};
  out += decimals;
}

// ---- Boundary line geometry ----------------------------------------------------------------

struct Point {
  std::int64_t x = 0;  // east, mm
  std::int64_t y = 0;  // north, mm
  bool operator==(const Point&) const = default;
};

struct Vertex {
  char kind;  // 'S' start, 'L' further vertex, 'A' arc middle point
  Point at;
};

struct BoundaryLine {
  std::int64_t tid = 0;
  std::vector<Vertex> vertices;
  bool ring = false;
};

enum class ObjeStyle {
  TidOnly,     // AREA helper table: "OBJE tid"
  TidAndKind,  // helper table with a line attribute: "OBJE tid kind"
  TidAndMain,  // SURFACE helper table: "OBJE tid main-tid"
};

// What the mutation makes of one boundary line of the original.
enum class Change { Kept, Deleted, Reversed, Moved, Merged, ArcMoved, Rotated };

class AreaTableWriter {
 public:
  AreaTableWriter(Rng& rng, Output& original, Output& mutation, ObjeStyle style,
                  std::int64_t& nextTid)
      : m_rng(rng), m_original(original), m_mutation(mutation), m_style(style), m_nextTid(nextTid) {
    m_cursor = {2500000000 + m_rng.Range(0, 300000000), 1080000000 + m_rng.Range(0, 200000000)};
  }

  void Write(std::uint64_t count) {
    if (count == 0) return;
    BoundaryLine current = MakeLine(false);
    for (std::uint64_t k = 0; k < count; ++k) {
      const bool last = k + 1 == count;
      BoundaryLine next = last ? BoundaryLine{} : MakeLine(true);
      WriteLine(m_original, current, Attribute(current.tid));
      if (m_skipNext) {
        m_skipNext = false;  // merged into the previous line of the mutation
      } else {
        WriteMutation(current, last ? nullptr : &next);
      }
      if (m_rng.PerMille(20)) WriteNewLine(current);
      current = std::move(next);
    }
  }

 private:
  std::int64_t Step() { return m_rng.Range(500, 40000) * (m_rng.PerMille(500) ? 1 : -1); }

  BoundaryLine MakeLine(bool mayContinue) {
    BoundaryLine line;
    line.tid = m_nextTid++;
    if (m_rng.PerMille(150)) {
      // A ring: a building outline of four to ten corners around the cursor.
      line.ring = true;
      const auto corners = static_cast<int>(m_rng.Range(4, 10));
      const Point centre{m_cursor.x + Step(), m_cursor.y + Step()};
      for (int i = 0; i < corners; ++i) {
        const std::int64_t radius = m_rng.Range(4000, 15000);
        // Corners on a rough circle, counter-clockwise.
        static constexpr int kDx[8] = {1000, 707, 0, -707, -1000, -707, 0, 707};
        static constexpr int kDy[8] = {0, 707, 1000, 707, 0, -707, -1000, -707};
        const int dir = (i * 8) / corners;
        line.vertices.push_back(
            {i == 0 ? 'S' : 'L',
             {centre.x + radius * kDx[dir] / 1000, centre.y + radius * kDy[dir] / 1000}});
      }
      line.vertices.push_back({'L', line.vertices.front().at});
      return line;
    }
    // A chain line: most start where the previous line ended.
    Point at = m_lastEnd;
    if (!mayContinue || m_rng.PerMille(300)) {
      m_cursor.x += Step() * 3;
      m_cursor.y += Step() * 3;
      at = m_cursor;
    }
    const std::uint64_t r = m_rng.Below(100);
    const int vertices = r < 35   ? 2
                         : r < 60 ? 3
                         : r < 75 ? 4
                                  : static_cast<int>(m_rng.Range(5, 12));
    line.vertices.push_back({'S', at});
    for (int i = 1; i < vertices; ++i) {
      at = {at.x + Step(), at.y + Step()};
      // Now and then an arc: its middle point, then its end.
      const bool arc = i + 1 < vertices && m_rng.PerMille(80);
      line.vertices.push_back({arc ? 'A' : 'L', at});
    }
    m_lastEnd = line.vertices.back().at;
    return line;
  }

  void Attribute(std::string& out, std::int64_t tid) {
    switch (m_style) {
      case ObjeStyle::TidOnly:
        break;
      case ObjeStyle::TidAndKind:
        out += m_rng.PerMille(50) ? " @" : m_rng.PerMille(800) ? " 0" : " 1";
        break;
      case ObjeStyle::TidAndMain:
        out += ' ';
        AppendInt(out, tid / 3 + 7);
        break;
    }
  }
  std::string Attribute(std::int64_t tid) {
    std::string attribute;
    Attribute(attribute, tid);
    return attribute;
  }

  void WriteLine(Output& out, const BoundaryLine& line, const std::string& attribute) {
    std::string& text = out.Text();
    text += "OBJE ";
    AppendInt(text, line.tid);
    text += attribute;
    out.EndLine();
    for (const Vertex& v : line.vertices) {
      text += v.kind == 'S' ? "STPT " : v.kind == 'A' ? "ARCP " : "LIPT ";
      AppendCoordinate(text, v.at.x);
      text += ' ';
      AppendCoordinate(text, v.at.y);
      out.EndLine();
    }
    out.Line("ELIN");
  }

  static void Restart(BoundaryLine& line) {
    // The first vertex is a start point; an arc never starts or ends a line.
    for (Vertex& v : line.vertices) {
      if (v.kind == 'S') v.kind = 'L';
    }
    line.vertices.front().kind = 'S';
  }

  Change Choose(const BoundaryLine& line, const BoundaryLine* next) {
    const std::uint64_t r = m_rng.Below(1000);
    if (line.ring && r < 300) return Change::Rotated;
    if (r < 20) return Change::Deleted;
    if (r < 80) return Change::Reversed;
    if (r < 140) return Change::Moved;
    if (r < 180 && next != nullptr && !line.ring && !next->ring &&
        next->vertices.front().at == line.vertices.back().at) {
      return Change::Merged;
    }
    if (r < 200) {
      for (const Vertex& v : line.vertices) {
        if (v.kind == 'A') return Change::ArcMoved;
      }
    }
    return Change::Kept;
  }

  void WriteMutation(const BoundaryLine& line, const BoundaryLine* next) {
    BoundaryLine changed = line;
    std::vector<Vertex>& v = changed.vertices;
    switch (Choose(line, next)) {
      case Change::Kept:
        break;
      case Change::Deleted:
        return;
      case Change::Reversed:
        std::reverse(v.begin(), v.end());
        Restart(changed);
        break;
      case Change::Moved: {
        // A vertex corrected by a few millimetres; rings keep their corners closed.
        const std::size_t k = line.ring ? 1 : m_rng.Below(v.size());
        v[k].at.x += m_rng.Range(1, 9);
        break;
      }
      case Change::Merged:
        v.insert(v.end(), next->vertices.begin() + 1, next->vertices.end());
        m_skipNext = true;
        break;
      case Change::ArcMoved:
        for (Vertex& vertex : v) {
          if (vertex.kind == 'A') vertex.at.y += m_rng.Range(1, 50);
        }
        break;
      case Change::Rotated: {
        // The same ring started at another corner.
        v.pop_back();
        std::rotate(v.begin(),
                    v.begin() + 1 + static_cast<std::ptrdiff_t>(m_rng.Below(v.size() - 1)),
                    v.end());
        v.push_back(v.front());
        Restart(changed);
        break;
      }
    }
    WriteLine(m_mutation, changed, Attribute(line.tid));
  }

  // A line that only the mutation holds; half of them pass through an end point of the
  // current line, so that the converter splits them there.
  void WriteNewLine(const BoundaryLine& near) {
    BoundaryLine line;
    line.tid = m_nextTid++;
    Point at{near.vertices.front().at.x + Step(), near.vertices.front().at.y + Step()};
    line.vertices.push_back({'S', at});
    if (m_rng.PerMille(500)) line.vertices.push_back({'L', near.vertices.back().at});
    line.vertices.push_back({'L', {at.x + Step(), at.y + Step()}});
    WriteLine(m_mutation, line, Attribute(line.tid));
  }

  Rng& m_rng;
  Output& m_original;
  Output& m_mutation;
  ObjeStyle m_style;
  std::int64_t& m_nextTid;
  Point m_cursor;
  Point m_lastEnd;
  bool m_skipNext = false;
};

// ---- Ordinary tables -----------------------------------------------------------------------

enum class RowStyle {
  Point,     // a point with its number, position and attributes
  Position,  // the position of a label
  Area,      // the main table of an area: position and kind
  Number,    // a number or name of an object
  Polyline,  // a line object with its vertices (not an area-geometry table)
};

void WriteRows(Rng& rng, Output& original, Output& mutation, RowStyle style, std::uint64_t count,
               std::int64_t& nextTid) {
  std::string row;
  for (std::uint64_t k = 0; k < count; ++k) {
    row.clear();
    const std::int64_t tid = nextTid++;
    const std::int64_t x = 2480000000 + rng.Range(0, 360000000);
    const std::int64_t y = 1070000000 + rng.Range(0, 230000000);
    row += "OBJE ";
    AppendInt(row, tid);
    row += ' ';
    AppendInt(row, 80 + tid % 17);
    switch (style) {
      case RowStyle::Point:
        row += " FR";
        AppendInt(row, 100000000 + tid);
        row += ' ';
        AppendCoordinate(row, x);
        row += ' ';
        AppendCoordinate(row, y);
        row += rng.PerMille(300) ? " @ 3.0 0 @ @ 1 @" : " 512.310 5.0 1 0 @ 0 @";
        break;
      case RowStyle::Position:
        row += ' ';
        AppendCoordinate(row, x);
        row += ' ';
        AppendCoordinate(row, y);
        row += " 100.0 0 3";
        break;
      case RowStyle::Area:
        row += ' ';
        AppendCoordinate(row, x);
        row += ' ';
        AppendCoordinate(row, y);
        row += ' ';
        AppendInt(row, static_cast<std::int64_t>(rng.Below(25)));
        row += " 0";
        break;
      case RowStyle::Number:
        row += " 4";
        AppendInt(row, tid % 9000);
        row += rng.PerMille(500) ? " Chemin_des_Cretes" : " @";
        break;
      case RowStyle::Polyline:
        break;
    }
    original.Line(row);
    mutation.Line(row);
    if (style == RowStyle::Polyline) {
      const auto vertices = rng.Range(2, 8);
      std::int64_t px = x;
      std::int64_t py = y;
      for (std::int64_t i = 0; i < vertices; ++i) {
        row.assign(i == 0 ? "STPT " : "LIPT ");
        AppendCoordinate(row, px);
        row += ' ';
        AppendCoordinate(row, py);
        original.Line(row);
        mutation.Line(row);
        px += rng.Range(-30000, 30000);
        py += rng.Range(-30000, 30000);
      }
      original.Line("ELIN");
      mutation.Line("ELIN");
    }
  }
}

// ---- The model layout ----------------------------------------------------------------------

// Index of the first table of each topic (1 to 21) in the catalogue's table list.
constexpr std::size_t kTopicFirstTable[kTopicCount] = {0,   0,   9,   18,  27,  48,  64,  71,
                                                       81,  102, 114, 118, 127, 132, 137, 138,
                                                       144, 147, 150, 162, 175, 186};

struct AreaTableSize {
  std::string_view name;  // French table line
  std::uint64_t boundaryLines;
  ObjeStyle style;
};

// Boundary lines per area-geometry table at scale 1 (first occurrence of the name).
constexpr AreaTableSize kAreaTables[] = {
    {"TABL SurfaceCS_Geometrie", 200000, ObjeStyle::TidOnly},
    {"TABL Bien_fonds_Geometrie", 60000, ObjeStyle::TidAndKind},
    {"TABL Element_surfacique_Geometrie", 30000, ObjeStyle::TidAndMain},
    {"TABL Nom_local_Geometrie", 3000, ObjeStyle::TidOnly},
    {"TABL Bien_fondsProj_Geometrie", 1000, ObjeStyle::TidAndKind},
    {"TABL DDP_Geometrie", 2000, ObjeStyle::TidAndKind},
    {"TABL Limite_commune_Geometrie", 1000, ObjeStyle::TidOnly},
    {"TABL Geometrie_plan_Geometrie", 2000, ObjeStyle::TidOnly},
    {"TABL Niveau_tolerance_Geometrie", 1000, ObjeStyle::TidOnly},
};

struct RowTableSize {
  std::string_view name;  // French table line
  unsigned occurrence;    // 1 for the first table of that name in the model, 2 ...
  std::uint64_t rows;
  RowStyle style;
};

// Object lines per ordinary table at scale 1.
constexpr RowTableSize kRowTables[] = {
    {"TABL Point_limite", 1, 120000, RowStyle::Point},
    {"TABL PosPoint_limite", 1, 120000, RowStyle::Position},
    {"TABL SurfaceCS", 1, 60000, RowStyle::Area},
    {"TABL Numero_de_batiment", 1, 15000, RowStyle::Number},
    {"TABL PosNumero_de_batiment", 1, 15000, RowStyle::Position},
    {"TABL Point_particulier", 1, 40000, RowStyle::Point},  // emptied by the converter
    {"TABL PosPoint_particulier", 1, 10000, RowStyle::Position},
    {"TABL Point_particulier", 2, 10000, RowStyle::Point},  // emptied by the converter
    {"TABL Point_particulier", 3, 5000, RowStyle::Point},   // copied: after the nomenclature
    {"TABL Objet_divers", 1, 10000, RowStyle::Number},
    {"TABL Bien_fonds", 1, 20000, RowStyle::Area},
    {"TABL Immeuble", 1, 20000, RowStyle::Number},
    {"TABL Troncon_rue", 1, 8000, RowStyle::Polyline},
    {"TABL Entree_batiment", 1, 30000, RowStyle::Point},
    {"TABL PosNumero_maison", 1, 30000, RowStyle::Position},
};

bool IsAreaGeometryName(std::string_view frenchTable) {
  for (const auto& table : orvanto::conversion::kAreaTables) {
    if (frenchTable.substr(5) == table.name) return true;
  }
  return false;
}

using orvanto::bench::FileFigures;

void NoteAreaTable(FileFigures& figures, std::string_view name, std::uint64_t bytes) {
  if (bytes > figures.largestAreaTable) {
    figures.largestAreaTable = bytes;
    figures.largestAreaTableName = std::string(name.substr(5));
  }
}

}  // namespace

namespace orvanto::bench {

PairFigures generatePair(std::uint64_t scale, std::uint64_t seed, const std::string& originalPath,
                         const std::string& mutationPath) {
  Rng rng(seed);
  Output original(originalPath);
  Output mutation(mutationPath);
  PairFigures figures;
  FileFigures& originalFigures = figures.original;
  FileFigures& mutationFigures = figures.mutation;
  std::int64_t nextTid = 1000;

  const std::string comment = "Benchmark pair of orvanto-bench-gen, scale " +
                              std::to_string(scale) + ", seed " + std::to_string(seed);
  for (Output* out : {&original, &mutation}) {
    out->Line("SCNT");
    out->Line(comment);
    out->Line("////");
    out->Line("MTID INTERLIS1");
  }
  original.Line(kTopicLines[0].french);
  mutation.Line(kTopicLines[0].german);

  std::map<std::string_view, unsigned> seen;
  for (std::size_t topic = 1; topic < kTopicCount; ++topic) {
    original.Line(kTopicLines[topic].french);
    mutation.Line(kTopicLines[topic].german);
    const std::size_t end = topic + 1 < kTopicCount ? kTopicFirstTable[topic + 1] : kTableCount;
    for (std::size_t t = kTopicFirstTable[topic]; t < end; ++t) {
      const std::string_view french = kTableLines[t].french;
      const unsigned occurrence = ++seen[french];
      const std::uint64_t originalStart = original.Written();
      const std::uint64_t mutationStart = mutation.Written();
      original.Line(french);
      mutation.Line(kTableLines[t].german);
      if (occurrence == 1) {
        for (const AreaTableSize& area : kAreaTables) {
          if (area.name == french) {
            AreaTableWriter(rng, original, mutation, area.style, nextTid)
                .Write(area.boundaryLines * scale);
          }
        }
      }
      for (const RowTableSize& rows : kRowTables) {
        if (rows.name == french && rows.occurrence == occurrence) {
          WriteRows(rng, original, mutation, rows.style, rows.rows * scale, nextTid);
        }
      }
      original.Line("ETAB");
      mutation.Line("ETAB");
      if (IsAreaGeometryName(french)) {
        NoteAreaTable(originalFigures, french, original.Written() - originalStart);
        NoteAreaTable(mutationFigures, french, mutation.Written() - mutationStart);
      }
    }
    original.Line("ETOP");
    mutation.Line("ETOP");
  }
  for (Output* out : {&original, &mutation}) {
    out->Line("EMOD");
    out->Line("ENDE");
  }
  originalFigures.bytes = original.Written();
  mutationFigures.bytes = mutation.Written();
  original.Close();
  mutation.Close();

  return figures;
}

}  // namespace orvanto::bench
