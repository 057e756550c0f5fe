// The indexed reconciliation against a plain one.
//
// The converter finds the counterpart of a boundary line through indexes and its end points
// through a hash table, and it copies vertex lines from its own copy of each boundary line. This
// test keeps a deliberately plain converter of the same rules: every file held as a list of
// lines, every boundary line compared with every reference line in file order with the five
// tests, end points kept in a plain list that is searched from the front. Both convert many
// generated file pairs, and their outputs must agree byte for byte.
//
// The generated tables are small but dense: few distinct coordinates, so that many lines
// share their vertex count and end points and several reference lines match one line;
// duplicated, reversed and rotated lines; rings with the same and with other last
// attributes; arc points with other coordinates; "@" attributes; vertex lines with odd
// blanks; stray lines, missing tables and files cut off anywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/area_tables.h"
#include "conversion/conversion_observer.h"
#include "conversion/line_conversion.h"
#include "conversion/model_catalogue.h"
#include "conversion/table_filters.h"
#include "geometry/area_reconciler.h"
#include "geometry/boundary_line_reader.h"
#include "geometry/boundary_line_store.h"
#include "geometry/boundary_matching.h"
#include "geometry/input_error.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "support/conversion_run.h"
#include "support/test_files.h"

namespace {

using orvanto::conversion::kTableCount;
using orvanto::conversion::kTableLines;
using orvanto::conversion::kTopicCount;
using orvanto::conversion::kTopicLines;
using orvanto::conversion::ModelCatalogue;
using orvanto::testing::readFile;
using orvanto::testing::ScratchDir;

// ---- The plain converter ----------------------------------------------------------------

struct PlainVertex {
  std::string keyword;
  std::string c1;
  std::string c2;
};

struct PlainLine {
  std::vector<PlainVertex> vertices;
  std::string lastAttr;
  bool closed = false;
};

struct PlainMatch {
  bool found = false;
  bool take = false;
  std::size_t takeIndex = 0;
  std::size_t index = 0;    // the reference line that left found true
  bool byRingTest = false;  // found by test 5
};

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string TrimEnd(std::string text) {
  while (!text.empty() && IsWhite(text.back())) text.pop_back();
  return text;
}

std::string TrimBoth(std::string text) {
  text = TrimEnd(std::move(text));
  std::size_t begin = 0;
  while (begin < text.size() && IsWhite(text[begin])) ++begin;
  return text.substr(begin);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Keyword up to the first blank; then the rest after that blank, trimmed, gives the first
// coordinate up to its first blank; the rest after that, trimmed, the second coordinate.
PlainVertex Tokens(const std::string& line) {
  PlainVertex v;
  std::size_t blank = line.find(' ');
  v.keyword = line.substr(0, blank);
  std::string rest = blank == std::string::npos ? std::string() : TrimBoth(line.substr(blank + 1));
  blank = rest.find(' ');
  v.c1 = rest.substr(0, blank);
  rest = blank == std::string::npos ? std::string() : TrimBoth(rest.substr(blank + 1));
  v.c2 = rest.substr(0, rest.find(' '));
  return v;
}

std::string LastAttr(const std::string& objeLine) {
  const std::size_t blank = objeLine.rfind(' ');
  return blank == std::string::npos ? objeLine : objeLine.substr(blank + 1);
}

bool Coincide(const PlainVertex& a, const PlainVertex& b) { return a.c1 == b.c1 && a.c2 == b.c2; }

bool Pass(const PlainVertex& a, const PlainVertex& b, bool arcsPass = true) {
  return Coincide(a, b) || (arcsPass && a.keyword == "ARCP" && b.keyword == "ARCP");
}

// The five tests of one reference line against the current line. The coverage counts
// ask what happens without the arc rule or without the ring test.
PlainMatch TestOne(const PlainLine& r, std::size_t index, const PlainLine& c, bool arcsPass = true,
                   bool ringTest = true) {
  PlainMatch m;
  m.index = index;
  const std::size_t n = c.vertices.size();
  if (r.vertices.size() != n) return m;
  const std::size_t last = n - 1;
  const auto& R = r.vertices;
  const auto& C = c.vertices;
  bool& found = m.found;
  if (!found && Coincide(R[0], C[0])) {
    found = true;
    for (std::size_t j = 0; j <= last && found; ++j) found = Pass(R[j], C[j], arcsPass);
  }
  if (!found && Coincide(R[0], C[last])) {
    found = true;
    for (std::size_t k = 0; k <= last && found; ++k) found = Pass(R[k], C[last - k], arcsPass);
  }
  if (!found && Coincide(R[last], C[last])) {
    found = true;
    for (std::size_t m1 = last + 1; m1 > 0 && found; --m1) {
      found = Pass(R[m1 - 1], C[m1 - 1], arcsPass);
    }
  }
  if (!found && Coincide(R[last], C[0])) {
    found = true;
    for (std::size_t k = 0; k <= last && found; ++k) found = Pass(R[last - k], C[k], arcsPass);
  }
  if (!found && ringTest && r.closed && c.closed && r.lastAttr == c.lastAttr) {
    found = true;
    m.byRingTest = true;
    m.take = !Coincide(R[0], C[0]) && !Coincide(R[last], C[0]) && !Coincide(R[last], C[last]) &&
             !Coincide(R[0], C[last]);
    m.takeIndex = index;
  }
  return m;
}

// The plain scan: every reference line in file order until one leaves found true.
PlainMatch ScanAll(const std::vector<PlainLine>& refs, const PlainLine& c, bool arcsPass = true) {
  if (c.lastAttr == "@") return {};
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const PlainMatch m = TestOne(refs[i], i, c, arcsPass);
    if (m.found) return m;
  }
  return {};
}

// A file as a list of lines: a line ends at LF, which is dropped with one CR before it; a
// last line without LF is a line as it stands.
struct LineList {
  std::vector<std::string> lines;
  std::size_t next = 0;

  explicit LineList(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t lf = bytes.find('\n', at);
      if (lf == std::string::npos) {
        lines.push_back(bytes.substr(at));
        break;
      }
      std::string line = bytes.substr(at, lf - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      at = lf + 1;
    }
  }
  bool Read(std::string& line) {
    if (next < lines.size()) {
      line = lines[next++];
      return true;
    }
    line.clear();
    return false;
  }
};

// What the generated cases exercised, so that the comparison is known to cover them.
struct Coverage {
  int found = 0;
  int notFound = 0;
  int taken = 0;
  int splits = 0;
  int ties = 0;       // lines that more than one reference line would match
  int arcPasses = 0;  // lines that match only because arc points pass
  int ringTests = 0;  // lines matched by the ring test without taking the vertices
  int failures = 0;   // runs that ended with the failure message
  int missingTables = 0;
};

class PlainConverter {
 public:
  explicit PlainConverter(std::string suffix, Coverage& coverage)
      : m_suffix(std::move(suffix)), m_coverage(coverage) {}

  // The converted mutation file, or nothing when the run fails.
  std::optional<std::string> Convert(const std::string& original, const std::string& mutation) {
    ModelCatalogue catalogue;
    LineList backup(mutation);
    LineList orig(original);
    std::string out;
    m_nextObjectNo = 999999;
    m_log.clear();
    std::string line;
    while (backup.Read(line)) {
      const std::string translated(catalogue.translateLine(line));
      if (translated != line) ++m_renamed;
      if (StartsWith(translated, "TABL")) {
        if (const auto area = orvanto::conversion::findAreaTable(translated, catalogue)) {
          out += translated + "\r\n";
          if (!RewriteTable(translated, backup, orig, !area->splits, out)) return std::nullopt;
          continue;
        }
        if (orvanto::conversion::isEmptiedPointTable(translated, catalogue)) {
          out += translated + "\r\n";
          int dropped = 0;
          while (backup.Read(line) && line != "ETAB") ++dropped;
          out += line + "\r\n";
          m_log += "emptied " + translated + " " + std::to_string(dropped) + "\n";
          continue;
        }
      }
      out += translated + "\r\n";
    }
    return out;
  }

  // Rewrites one area-geometry table; false when a boundary line has no vertex line.
  bool RewriteTable(const std::string& tableLine, LineList& backup, LineList& original,
                    bool noSplit, std::string& out) {
    const bool found = LoadReferences(tableLine, original);
    m_log += "table " + tableLine + " " + (found ? "found " : "missing ") +
             std::to_string(m_refs.size()) + "\n";
    std::string line;
    for (;;) {
      if (!backup.Read(line) || line == "ETAB") {
        out += "ETAB\r\n";
        m_log += "end\n";
        return true;
      }
      if (!StartsWith(line, "OBJE")) continue;
      const std::size_t remembered = backup.next;
      std::string objeLine = line;
      PlainLine current;
      current.lastAttr = LastAttr(line);
      while (backup.Read(line) && line != "ELIN") current.vertices.push_back(Tokens(line));
      if (current.vertices.empty()) return false;
      current.closed = Coincide(current.vertices.front(), current.vertices.back());
      const PlainMatch match = ScanAll(m_refs, current);
      Observe(current, match);

      if (match.found) {
        out += objeLine + "\r\n";
      } else {
        const std::string trimmed = TrimEnd(objeLine);
        const std::size_t blank = trimmed.rfind(' ');
        objeLine =
            (blank == std::string::npos ? std::string() : trimmed.substr(0, blank)) + m_suffix;
        out += objeLine + "\r\n";
      }

      std::string logged = "line " + ReadObjectLine(backup, remembered) + " " + OutcomeName(match) +
                           " " + std::to_string(match.found ? m_refLines[match.index] : 0);

      backup.next = remembered;
      const std::size_t n = current.vertices.size();
      for (std::size_t e = 0; e <= n; ++e) {
        backup.Read(line);
        if (match.take && e < n) {
          const PlainVertex& v = m_refs[match.takeIndex].vertices[e];
          out += v.keyword + " " + v.c1 + " " + v.c2;
        } else if (e >= 1 && e + 2 <= n && !noSplit && IsEndPoint(Tokens(line))) {
          ++m_coverage.splits;
          logged += " " + std::to_string(m_nextObjectNo);
          out += line + "\r\nELIN\r\nOBJE " + std::to_string(m_nextObjectNo++) +
                 objeLine.substr(std::min<std::size_t>(5, objeLine.size())) + "\r\nSTPT" +
                 line.substr(std::min<std::size_t>(4, line.size()));
        } else {
          out += line;
        }
        out += "\r\n";
      }
      m_log += logged + "\n";
    }
  }

  const std::vector<PlainLine>& references() const { return m_refs; }

  // What a report of the last Convert() tells, one event a line: "table <line> found|missing
  // <reference lines>", "line <object line> <outcome> <counterpart's line number or 0>
  // <new object numbers>", "end", "emptied <line> <lines dropped>".
  const std::string& log() const { return m_log; }
  int renamedLines() const { return m_renamed; }

 private:
  static std::string OutcomeName(const PlainMatch& match) {
    if (!match.found) return "marked";
    if (!match.byRingTest) return "identical";
    return match.take ? "ringReplaced" : "ringKept";
  }

  // The object line just before `next`, as read.
  static std::string ReadObjectLine(const LineList& backup, std::size_t next) {
    return backup.lines[next - 1];
  }

  // Finds the table forward from the original's position; when it is not there, the
  // original stays where it stood. Returns whether it was found.
  bool LoadReferences(const std::string& tableLine, LineList& original) {
    m_refs.clear();
    m_refLines.clear();
    m_endPoints.clear();
    const std::size_t start = original.next;
    std::string o;
    bool found = false;
    while (original.Read(o)) {
      if (o == tableLine) {
        found = true;
        break;
      }
    }
    if (!found) {
      original.next = start;
      ++m_coverage.missingTables;
      return false;
    }
    while (o != "ETAB") {
      if (!original.Read(o)) break;
      if (!StartsWith(o, "OBJE")) continue;
      m_refLines.push_back(original.next);  // the object line's 1-based number
      PlainLine ref;
      ref.lastAttr = LastAttr(TrimEnd(o));
      while (original.Read(o) && o != "ELIN") ref.vertices.push_back(Tokens(o));
      if (!ref.vertices.empty()) {
        ref.closed = Coincide(ref.vertices.front(), ref.vertices.back());
        AddEndPoint(ref.vertices.front());
        AddEndPoint(ref.vertices.back());
      }
      m_refs.push_back(std::move(ref));
    }
    return true;
  }

  void AddEndPoint(const PlainVertex& v) {
    if (!IsEndPoint(v)) m_endPoints.push_back({std::string(), v.c1, v.c2});
  }

  bool IsEndPoint(const PlainVertex& v) const {
    for (const PlainVertex& p : m_endPoints) {
      if (p.c2 == v.c2 && p.c1 == v.c1) return true;
    }
    return false;
  }

  void Observe(const PlainLine& current, const PlainMatch& match) {
    if (!match.found) {
      ++m_coverage.notFound;
      return;
    }
    ++m_coverage.found;
    if (match.take) ++m_coverage.taken;
    int matching = 0;
    for (std::size_t i = 0; i < m_refs.size(); ++i) {
      if (TestOne(m_refs[i], i, current).found) ++matching;
    }
    if (matching > 1) ++m_coverage.ties;
    if (!ScanAll(m_refs, current, false).found) ++m_coverage.arcPasses;
    const bool viaRingTest = !TestOne(m_refs[match.index], match.index, current, true, false).found;
    if (viaRingTest && !match.take) ++m_coverage.ringTests;
  }

  std::string m_suffix;
  Coverage& m_coverage;
  std::vector<PlainLine> m_refs;
  std::vector<std::size_t> m_refLines;  // the number of each reference's object line
  std::vector<PlainVertex> m_endPoints;
  long long m_nextObjectNo = 999999;
  std::string m_log;
  int m_renamed = 0;
};

// ---- Generated file pairs ---------------------------------------------------------------

struct GenVertex {
  std::string keyword;
  std::string c1;
  std::string c2;
};
using Geometry = std::vector<GenVertex>;

struct GenLine {
  Geometry geometry;
  std::string attr;
};

std::vector<std::string> AreaTableNames() {
  std::vector<std::string> names;
  for (const auto& table : orvanto::conversion::kAreaTables) names.emplace_back(table.name);
  return names;
}

// The topic of each table of the catalogue: index of the first table of topics 1 to 21.
constexpr std::size_t kTopicFirstTable[kTopicCount] = {0,   0,   9,   18,  27,  48,  64,  71,
                                                       81,  102, 114, 118, 127, 132, 137, 138,
                                                       144, 147, 150, 162, 175, 186};

class CaseGenerator {
 public:
  explicit CaseGenerator(std::uint64_t seed) : m_rng(seed) {
    // Few distinct coordinates, some of them also written with a trailing zero.
    for (std::vector<std::string>* pool : {&m_c1, &m_c2}) {
      const int size = Int(2, 5);
      const std::string base = pool == &m_c1 ? "26001" : "12004";
      for (int i = 0; i < size; ++i) {
        const std::string c = base + std::to_string(10 + i) + "." + std::to_string(i % 3 + 1);
        pool->push_back(c);
        if (Chance(0.3)) pool->push_back(c + "0");
      }
      // Now and then a text around the lengths that take another byte to note.
      if (Chance(0.2)) {
        const std::size_t lengths[] = {127, 128, 129, 300, 16383, 16384};
        pool->push_back(std::string(lengths[Chance(0.1) ? Int(4, 5) : Int(0, 3)], '7'));
      }
    }
  }

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }

  std::string Keyword(bool inner) {
    const int r = Int(0, 99);
    if (r < (inner ? 30 : 12)) return "ARCP";
    if (r < 34) return Pick(std::vector<std::string>{"XPT", "arcp", "LIPT"});
    return inner ? "LIPT" : "STPT";
  }

  GenVertex Vertex(bool inner) { return {Keyword(inner), Pick(m_c1), Pick(m_c2)}; }

  Geometry RandomGeometry() {
    const int n = Chance(0.06) ? 1 : Int(2, 6);
    Geometry g;
    for (int i = 0; i < n; ++i) g.push_back(Vertex(i > 0 && i + 1 < n));
    if (n >= 3 && Chance(0.35)) {
      g.back().c1 = g.front().c1;  // a ring
      g.back().c2 = g.front().c2;
    }
    return g;
  }

  std::string Attr() {
    return Pick(std::vector<std::string>{"a", "b", "@", "a", "7", std::string(129, 'b')});
  }

  std::string ObjeLine(const std::string& attr) {
    const std::string id = std::to_string(Int(1, 99999));
    const int r = Int(0, 99);
    if (r < 80) return "OBJE " + id + " x " + attr;
    if (r < 86) return "OBJE " + id + " " + attr + " ";  // an empty last attribute here
    if (r < 90) return "OBJE " + id + " " + attr + "\t";
    if (r < 94) return "OBJE " + attr;
    if (r < 97) return "OBJE";
    return "OBJE  " + id + "  " + attr;
  }

  std::string VertexLine(const GenVertex& v) {
    const int r = Int(0, 99);
    if (r < 70) return v.keyword + " " + v.c1 + " " + v.c2;
    if (r < 76) return v.keyword + "   " + v.c1 + "  " + v.c2;
    if (r < 80) return v.keyword + " " + v.c1 + " " + v.c2 + " 512.3";
    if (r < 84) return v.keyword + " " + v.c1 + " " + v.c2 + "  ";
    if (r < 87) return v.keyword + " " + v.c1 + " " + v.c2 + "\r";  // a CR inside the line
    if (r < 89) return v.keyword + " \t" + v.c1 + " " + v.c2 + "\t";
    if (r < 91) return v.keyword + "\t" + v.c1 + " " + v.c2;  // a tab does not separate
    if (r < 93) return " " + v.keyword + " " + v.c1 + " " + v.c2;
    if (r < 95) return v.keyword;
    if (r < 97) return v.keyword + " " + v.c1;
    return v.keyword + " " + v.c1 + "\t" + v.c2;
  }

  // What the mutation makes of a reference line.
  Geometry Derive(const Geometry& ref, const std::vector<GenLine>& refs) {
    Geometry g = ref;
    const std::size_t n = g.size();
    switch (Int(0, 9)) {
      case 0:
      case 1:
        break;  // the same
      case 2:
        std::reverse(g.begin(), g.end());
        break;
      case 3:  // a ring started at another vertex
        if (n >= 3) {
          g.pop_back();
          std::rotate(g.begin(), g.begin() + Int(1, static_cast<int>(g.size()) - 1), g.end());
          g.push_back(g.front());
        }
        break;
      case 4:  // an arc point with other coordinates, or no longer an arc point
        for (GenVertex& v : g) {
          if (v.keyword == "ARCP") {
            if (Chance(0.7)) {
              v.c1 = Pick(m_c1);
              v.c2 = Pick(m_c2);
            } else {
              v.keyword = "LIPT";
            }
          }
        }
        break;
      case 5:  // another keyword, the same coordinates
        g[static_cast<std::size_t>(Int(0, static_cast<int>(n) - 1))].keyword = Keyword(true);
        break;
      case 6:  // a vertex moved
        g[static_cast<std::size_t>(Int(0, static_cast<int>(n) - 1))] = Vertex(true);
        break;
      case 7:  // one vertex more
        g.insert(g.begin() + Int(0, static_cast<int>(n)), Vertex(true));
        break;
      case 8:  // an inner vertex on an end point of some reference line
        if (n >= 3) {
          const Geometry& other = Pick(refs).geometry;
          if (!other.empty()) {
            const GenVertex& end = Chance(0.5) ? other.front() : other.back();
            GenVertex& v = g[static_cast<std::size_t>(Int(1, static_cast<int>(n) - 2))];
            v.c1 = end.c1;
            v.c2 = end.c2;
          }
        }
        break;
      default:  // two lines joined
        if (const Geometry& other = Pick(refs).geometry; !other.empty()) {
          g.insert(g.end(), other.begin() + 1, other.end());
        }
        break;
    }
    return g;
  }

  void WriteLine(std::vector<std::string>& out, const GenLine& line, bool allowNoVertices) {
    out.push_back(ObjeLine(line.attr));
    if (!(allowNoVertices && Chance(0.04))) {
      for (const GenVertex& v : line.geometry) out.push_back(VertexLine(v));
    }
    if (!Chance(0.01)) out.push_back("ELIN");
  }

  void Stray(std::vector<std::string>& out) {
    if (Chance(0.05))
      out.push_back(
          Pick(std::vector<std::string>{"", "XYZ 1", "ELIN", "STPT 1 2", " OBJE 5 a", "ETAB "}));
  }

  // The bodies of one area-geometry table in both files.
  // `mutationLines`: how many boundary lines the mutation's table has; a random number
  // up to 20 when negative.
  void AreaTable(std::vector<std::string>& original, std::vector<std::string>& mutation,
                 int mutationLines = -1) {
    std::vector<GenLine> refs;
    const int count = Int(0, 20);
    for (int i = 0; i < count; ++i) {
      GenLine line;
      if (!refs.empty() && Chance(0.25)) {
        line = Pick(refs);  // duplicates and their variants: ties
        if (Chance(0.3)) std::reverse(line.geometry.begin(), line.geometry.end());
        if (Chance(0.3)) line.attr = Attr();
        if (Chance(0.3)) line.geometry = Derive(line.geometry, refs);
      } else {
        line = {RandomGeometry(), Attr()};
      }
      refs.push_back(line);
    }
    for (const GenLine& line : refs) {
      Stray(original);
      WriteLine(original, line, true);
    }
    const int mutCount = mutationLines < 0 ? Int(0, 20) : mutationLines;
    for (int i = 0; i < mutCount; ++i) {
      GenLine line;
      if (!refs.empty() && Chance(0.7)) {
        const GenLine& ref = Pick(refs);
        line = {Derive(ref.geometry, refs), Chance(0.75) ? ref.attr : Attr()};
      } else {
        line = {RandomGeometry(), Attr()};
      }
      Stray(mutation);
      WriteLine(mutation, line, false);
    }
  }

  // A body of object lines, the same in both files.
  void RowTable(std::vector<std::string>& original, std::vector<std::string>& mutation) {
    const int count = Int(0, 4);
    for (int i = 0; i < count; ++i) {
      const std::string row =
          "OBJE " + std::to_string(Int(1, 999)) + " " + Pick(m_c1) + " " + Pick(m_c2);
      original.push_back(row);
      mutation.push_back(row);
    }
  }

  // A pair of files with a few tables in a free order, mostly of the French model.
  void FreePair(std::vector<std::string>& original, std::vector<std::string>& mutation) {
    const std::vector<std::string> areaNames = AreaTableNames();
    const std::string model = Pick(std::vector<std::string>{
        "MODL MD01MOMN95FR24F", "MODL MD01MOMN95FR24F", "MODL MD01MOMN95FR24F", "MODL MD01MOVD",
        "MODL DM01AVLV95FR24D", "MODL Autre"});
    for (auto* file : {&original, &mutation}) {
      file->insert(file->end(), {"SCNT", "generated", "////", "MTID INTERLIS1", model});
    }
    std::size_t topic = 1;
    const int tables = Int(1, 5);
    for (int t = 0; t < tables; ++t) {
      if (Chance(0.3) && topic < kTopicCount) {
        const std::string topicLine(kTopicLines[topic++].french);
        original.push_back(topicLine);
        mutation.push_back(topicLine);
      }
      const int kind = Int(0, 9);
      std::string tableLine;
      std::vector<std::string> origBody;
      std::vector<std::string> mutBody;
      if (kind < 7) {
        tableLine = "TABL " + Pick(areaNames) + (Chance(0.05) ? "_x" : "");
        AreaTable(origBody, mutBody);
      } else {
        tableLine = kind == 7   ? "TABL Point_particulier"
                    : kind == 8 ? " TABL PosPoint_particulier "
                                : "TABL Autre";
        RowTable(origBody, mutBody);
      }
      mutation.push_back(tableLine);
      mutation.insert(mutation.end(), mutBody.begin(), mutBody.end());
      if (!Chance(0.05)) mutation.push_back("ETAB");
      if (Chance(0.1)) continue;  // the original does not hold this table
      const std::size_t at = original.size();
      original.push_back(tableLine);
      original.insert(original.end(), origBody.begin(), origBody.end());
      if (!Chance(0.03)) original.push_back("ETAB");
      if (Chance(0.1) && at > 5) {
        // The original holds this table before the previous one.
        std::vector<std::string> moved(original.begin() + static_cast<std::ptrdiff_t>(at),
                                       original.end());
        original.resize(at);
        original.insert(original.begin() + Int(5, static_cast<int>(at)), moved.begin(),
                        moved.end());
      }
    }
    for (auto* file : {&original, &mutation}) file->insert(file->end(), {"ETOP", "EMOD", "ENDE"});
  }

  // A German-model mutation and a French-model original with every table of the model.
  void GermanPair(std::vector<std::string>& original, std::vector<std::string>& mutation) {
    const std::vector<std::string> areaNames = AreaTableNames();
    for (auto* file : {&original, &mutation}) {
      file->insert(file->end(), {"SCNT", "generated", "////", "MTID INTERLIS1"});
    }
    original.emplace_back(kTopicLines[0].french);
    mutation.emplace_back(kTopicLines[0].german);
    for (std::size_t topic = 1; topic < kTopicCount; ++topic) {
      original.emplace_back(kTopicLines[topic].french);
      mutation.emplace_back(kTopicLines[topic].german);
      const std::size_t end = topic + 1 < kTopicCount ? kTopicFirstTable[topic + 1] : kTableCount;
      for (std::size_t t = kTopicFirstTable[topic]; t < end; ++t) {
        const std::string french(kTableLines[t].french);
        original.push_back(french);
        mutation.emplace_back(kTableLines[t].german);
        const bool area =
            std::find(areaNames.begin(), areaNames.end(), french.substr(5)) != areaNames.end();
        if (area) {
          AreaTable(original, mutation);
        } else if (Chance(0.2)) {
          RowTable(original, mutation);
        }
        original.emplace_back("ETAB");
        mutation.emplace_back("ETAB");
      }
      original.emplace_back("ETOP");
      mutation.emplace_back("ETOP");
    }
    for (auto* file : {&original, &mutation}) file->insert(file->end(), {"EMOD", "ENDE"});
  }

  // The lines as a file: LF or CR LF, sometimes cut off, sometimes without a last line end.
  std::string Render(std::vector<std::string> lines, bool mayCut) {
    if (mayCut && Chance(0.08) && !lines.empty()) {
      lines.resize(static_cast<std::size_t>(Int(0, static_cast<int>(lines.size()) - 1)));
    }
    const std::string end = Chance(0.5) ? "\r\n" : "\n";
    std::string bytes;
    for (const std::string& line : lines) bytes += line + end;
    if (!bytes.empty() && Chance(0.1)) bytes.resize(bytes.size() - end.size());
    return bytes;
  }

 private:
  std::mt19937_64 m_rng;
  std::vector<std::string> m_c1;
  std::vector<std::string> m_c2;
};

// ---- The comparisons --------------------------------------------------------------------

// The converter's report in the plain converter's words (PlainConverter::log).
class LoggingObserver final : public orvanto::conversion::ConversionObserver {
 public:
  bool wantsReferenceLines() const override { return true; }
  void tableStarted(std::string_view tableLine, bool inOriginal,
                    std::size_t referenceLines) override {
    log += "table " + std::string(tableLine) + (inOriginal ? " found " : " missing ") +
           std::to_string(referenceLines) + "\n";
  }
  void boundaryLine(const orvanto::geometry::ReconciledLine& line) override {
    using orvanto::geometry::LineOutcome;
    const char* outcome = line.outcome == LineOutcome::Identical      ? "identical"
                          : line.outcome == LineOutcome::RingKept     ? "ringKept"
                          : line.outcome == LineOutcome::RingReplaced ? "ringReplaced"
                                                                      : "marked";
    log += "line " + std::string(line.objectLine) + " " + outcome + " " +
           std::to_string(line.referenceLine);
    for (std::size_t k = 0; k < line.newObjectCount; ++k) {
      log += " " + std::to_string(line.firstNewObject + static_cast<std::int64_t>(k));
    }
    log += "\n";
  }
  void tableEnded() override { log += "end\n"; }
  void modelMet(orvanto::conversion::Model) override {}
  void lineRenamed() override { ++renamed; }
  void tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) override {
    log += "emptied " + std::string(tableLine) + " " + std::to_string(linesDropped) + "\n";
  }

  std::string log;
  int renamed = 0;
};

// The converter, in memory, on one thread and with the original's tables read ahead on a
// second one, tells its observer what the plain converter logged: every table, the outcome
// of every boundary line with its counterpart's line number and its new objects, every
// emptied table, also up to a failure; and writes the plain converter's bytes when it
// converts.
void ExpectSameReport(const std::string& original, const std::string& mutation,
                      const std::string& suffix, const PlainConverter& plain,
                      const std::optional<std::string>& expected, const std::string& what) {
  for (const auto threads : {orvanto::geometry::Threads::One, orvanto::geometry::Threads::Two}) {
    const std::string how =
        what + (threads == orvanto::geometry::Threads::One ? ", one thread" : ", two threads");
    auto originalReader = orvanto::platform::LineReader::fromBytes(original, 61);
    auto mutationReader = orvanto::platform::LineReader::fromBytes(mutation);
    std::string output;
    auto writer = orvanto::platform::LineWriter::intoString(output);
    LoggingObserver observer;
    bool converted = false;
    try {
      orvanto::conversion::convertLines(mutationReader, originalReader, writer, suffix, &observer,
                                        threads);
      writer.close();
      converted = true;
    } catch (const orvanto::geometry::InputError&) {
      // Reported up to the failure, as the plain converter logs it.
    }
    EXPECT_EQ(observer.log, plain.log()) << how;
    EXPECT_EQ(observer.renamed, plain.renamedLines()) << how;
    EXPECT_EQ(converted, expected.has_value()) << how;
    if (converted && expected) {
      EXPECT_TRUE(output == *expected) << how << ": outputs differ";
    }
  }
}

// Converts the pair with the converter and with the plain converter; both must fail, or
// both must write the same bytes.
void ExpectSameConversion(const std::string& original, const std::string& mutation,
                          const std::string& suffix, Coverage& coverage, const std::string& what) {
  const orvanto::testing::ConversionOutcome outcome =
      orvanto::testing::convert(original, mutation, suffix);

  PlainConverter plain(suffix, coverage);
  const std::optional<std::string> expected = plain.Convert(original, mutation);
  ExpectSameReport(original, mutation, suffix, plain, expected, what);
  ASSERT_EQ(outcome.result.succeeded, expected.has_value()) << what << ": " << outcome.result.cause;
  if (!expected) {
    ++coverage.failures;
    EXPECT_EQ(outcome.output, mutation) << what;
    return;
  }
  const std::string& actual = outcome.output;
  if (actual == *expected) return;
  std::size_t at = 0;
  while (at < actual.size() && at < expected->size() && actual[at] == (*expected)[at]) ++at;
  const std::size_t from = at > 200 ? at - 200 : 0;
  ADD_FAILURE() << what << ": outputs differ at byte " << at << "\nconverter:\n"
                << actual.substr(from, 400) << "\nplain:\n"
                << expected->substr(from, 400);
}

void ExpectCovered(const Coverage& c) {
  EXPECT_GT(c.found, 0);
  EXPECT_GT(c.notFound, 0);
  EXPECT_GT(c.taken, 0);
  EXPECT_GT(c.splits, 0);
  EXPECT_GT(c.ties, 0);
  EXPECT_GT(c.arcPasses, 0);
  EXPECT_GT(c.ringTests, 0);
}

TEST(MatcherEquivalence, FreelyLaidOutFilesConvertToTheSameBytes) {
  Coverage coverage;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    CaseGenerator gen(seed);
    std::vector<std::string> original;
    std::vector<std::string> mutation;
    gen.FreePair(original, mutation);
    const std::string suffix = seed % 3 == 0 ? " 0" : " @";
    ExpectSameConversion(gen.Render(original, true), gen.Render(mutation, true), suffix, coverage,
                         "seed " + std::to_string(seed));
    if (HasFailure()) return;
  }
  ExpectCovered(coverage);
  EXPECT_GT(coverage.failures, 0);
  EXPECT_GT(coverage.missingTables, 0);
}

TEST(MatcherEquivalence, GermanModelFilesWithEveryTableConvertToTheSameBytes) {
  Coverage coverage;
  for (std::uint64_t seed = 1001; seed <= 1040; ++seed) {
    CaseGenerator gen(seed);
    std::vector<std::string> original;
    std::vector<std::string> mutation;
    gen.GermanPair(original, mutation);
    ExpectSameConversion(gen.Render(original, false), gen.Render(mutation, false),
                         seed % 2 == 0 ? " 0" : " @", coverage, "seed " + std::to_string(seed));
    if (HasFailure()) return;
  }
  ExpectCovered(coverage);
}

// One table at a time, straight through the reconciler: the rewritten table is the plain
// converter's also when the read buffers are so small that a boundary line spans several
// refills; and the match of every boundary line (with the reference ring it takes) is the
// plain scan's.
TEST(MatcherEquivalence, EveryLineMatchesLikeThePlainScanWhateverTheReadBuffer) {
  Coverage coverage;
  const std::size_t bufferSizes[] = {3, 61, 4096,
                                     orvanto::platform::LineReader::kDefaultBufferSize};
  for (std::uint64_t seed = 2001; seed <= 2250; ++seed) {
    CaseGenerator gen(seed);
    std::vector<std::string> origBody;
    std::vector<std::string> mutBody;
    gen.AreaTable(origBody, mutBody);
    origBody.insert(origBody.begin(), "TABL SurfaceCS_Geometrie");
    origBody.emplace_back("ETAB");
    mutBody.emplace_back("ETAB");
    const std::string originalBytes = gen.Render(origBody, false);
    const std::string mutationBytes = gen.Render(mutBody, false);
    const bool noSplit = seed % 5 == 0;
    const std::string what = "seed " + std::to_string(seed);

    PlainConverter plain(" @", coverage);
    LineList plainBackup(mutationBytes);
    LineList plainOriginal(originalBytes);
    std::string expected;
    if (!plain.RewriteTable("TABL SurfaceCS_Geometrie", plainBackup, plainOriginal, noSplit,
                            expected)) {
      continue;  // a boundary line without vertices: covered by the whole-file comparisons
    }

    ScratchDir dir;
    const std::string originalPath = dir.write("original.itf", originalBytes);
    const std::string mutationPath = dir.write("mutation.itf", mutationBytes);
    const std::size_t bufferSize = bufferSizes[seed % 4];
    for (const auto threads : {orvanto::geometry::Threads::One, orvanto::geometry::Threads::Two}) {
      orvanto::platform::LineReader original(originalPath, bufferSize);
      orvanto::platform::LineReader backup(mutationPath, bufferSize);
      orvanto::platform::LineWriter output(dir.file("output.itf"));
      orvanto::geometry::AreaReconciler reconciler(original, " @", nullptr, nullptr, threads);
      reconciler.reconcileTable("TABL SurfaceCS_Geometrie",
                                noSplit ? orvanto::geometry::SplitPolicy::Never
                                        : orvanto::geometry::SplitPolicy::AtEndPoints,
                                backup, output);
      output.close();
      ASSERT_EQ(readFile(dir.file("output.itf")), expected)
          << what << ", buffer " << bufferSize
          << (threads == orvanto::geometry::Threads::One ? ", one thread" : ", two threads");
    }

    // Match each boundary line once more: the converter's store and matcher reading the
    // files through the same buffers, the plain scan its own list of lines.
    const std::vector<PlainLine>& refs = plain.references();
    orvanto::geometry::BoundaryLineStore store;
    {
      orvanto::platform::LineReader original(originalPath, bufferSize);
      std::string tableLine;
      ASSERT_TRUE(original.readLine(tableLine));
      orvanto::geometry::BoundaryLineReader references(original);
      store.load(references);
    }
    ASSERT_EQ(store.referenceLineCount(), refs.size()) << what;
    orvanto::platform::LineReader backup(mutationPath, bufferSize);
    orvanto::geometry::BoundaryLineReader lines(backup);
    orvanto::geometry::MutationLine line;
    orvanto::geometry::BoundaryLineMatcher matcher;
    LineList plainLines(mutationBytes);
    std::string plainLine;
    while (const orvanto::geometry::BoundaryLine* read = lines.next()) {
      do {
        ASSERT_TRUE(plainLines.Read(plainLine)) << what;
      } while (!StartsWith(plainLine, "OBJE"));
      PlainLine current;
      current.lastAttr = LastAttr(plainLine);
      while (plainLines.Read(plainLine) && plainLine != "ELIN") {
        current.vertices.push_back(Tokens(plainLine));
      }
      current.closed = Coincide(current.vertices.front(), current.vertices.back());
      ASSERT_EQ(read->vertices.size(), current.vertices.size()) << what;
      line.assign(*read);
      const PlainMatch want = ScanAll(refs, current);
      const orvanto::geometry::Match got = matcher.match(store, line);
      ASSERT_EQ(got.found, want.found) << what;
      ASSERT_EQ(got.takesRing, want.take) << what;
      if (want.take) {
        ASSERT_EQ(got.ring, want.takeIndex) << what;
      }
      // What the report tells: which reference line, and whether by the ring test.
      if (want.found) {
        ASSERT_EQ(got.reference, want.index) << what;
        ASSERT_EQ(got.byRingTest, want.byRingTest) << what;
      }
    }
    // The reader ended with the table: no boundary line is left.
    while (plainLines.Read(plainLine) && plainLine != "ETAB") {
      ASSERT_FALSE(StartsWith(plainLine, "OBJE")) << what;
    }
  }
  ExpectCovered(coverage);
}

// The reconciler reads a window of boundary lines ahead of the one it matches: tables of
// lengths on and around the window's size and its half, ended by "ETAB" or cut off by the
// end of the file inside the window (and inside a boundary line), rewrite like the plain
// converter's; a line without vertices anywhere in the window fails the table.
TEST(MatcherEquivalence, TablesAroundTheReadAheadWindowRewriteLikeThePlainScan) {
  Coverage coverage;
  constexpr std::size_t w = orvanto::geometry::AreaReconciler::kWindow;
  const std::size_t lengths[] = {0, 1,     w / 2 - 1, w / 2, w / 2 + 1, w - 1,
                                 w, w + 1, 2 * w - 1, 2 * w, 2 * w + 1, 3 * w + w / 2};
  int failed = 0;
  for (const std::size_t length : lengths) {
    for (std::uint64_t seed = 3001; seed <= 3012; ++seed) {
      const bool cutOff = seed % 2 == 0;
      CaseGenerator gen(seed * 100 + length);
      std::vector<std::string> origBody;
      std::vector<std::string> mutBody;
      gen.AreaTable(origBody, mutBody, static_cast<int>(length));
      origBody.insert(origBody.begin(), "TABL SurfaceCS_Geometrie");
      origBody.emplace_back("ETAB");
      if (!cutOff) {
        mutBody.insert(mutBody.end(), {"ETAB", "ETOP"});
      } else if (!mutBody.empty() && mutBody.back() == "ELIN") {
        mutBody.pop_back();  // the file ends inside the last boundary line
      }
      if (seed % 4 == 1 && length > 0) {
        // A boundary line without vertices before the object line of line `length` / 2 +
        // seed % 3, somewhere in the first window or a later one.
        std::size_t objects = 0;
        for (std::size_t i = 0; i < mutBody.size(); ++i) {
          if (StartsWith(mutBody[i], "OBJE") && objects++ == length / 2 + seed % 3) {
            mutBody.insert(mutBody.begin() + static_cast<std::ptrdiff_t>(i), {"OBJE 77 x", "ELIN"});
            break;
          }
        }
      }
      const std::string originalBytes = gen.Render(origBody, false);
      const std::string mutationBytes = gen.Render(mutBody, false);
      const std::string what = "length " + std::to_string(length) + ", seed " +
                               std::to_string(seed) + (cutOff ? ", cut off" : "");

      PlainConverter plain(" @", coverage);
      LineList plainBackup(mutationBytes);
      LineList plainOriginal(originalBytes);
      std::string expected;
      const bool converts = plain.RewriteTable("TABL SurfaceCS_Geometrie", plainBackup,
                                               plainOriginal, false, expected);

      ScratchDir dir;
      const std::string originalPath = dir.write("original.itf", originalBytes);
      const std::string mutationPath = dir.write("mutation.itf", mutationBytes);
      const std::size_t bufferSize = seed % 3 == 0 ? 5 : 4096;
      orvanto::platform::LineReader original(originalPath, bufferSize);
      orvanto::platform::LineReader backup(mutationPath, bufferSize);
      orvanto::platform::LineWriter output(dir.file("output.itf"));
      orvanto::geometry::AreaReconciler reconciler(original, " @");
      if (!converts) {
        // The lines before the one without vertices are written as the plain converter
        // writes them, however far ahead that line was read.
        ++failed;
        EXPECT_THROW(
            reconciler.reconcileTable("TABL SurfaceCS_Geometrie",
                                      orvanto::geometry::SplitPolicy::AtEndPoints, backup, output),
            orvanto::geometry::InputError)
            << what;
        output.close();
        EXPECT_EQ(readFile(dir.file("output.itf")), expected) << what;
        continue;
      }
      reconciler.reconcileTable("TABL SurfaceCS_Geometrie",
                                orvanto::geometry::SplitPolicy::AtEndPoints, backup, output);
      output.close();
      ASSERT_EQ(readFile(dir.file("output.itf")), expected) << what;
      // The reconciler reads no further than the plain converter: up to the table's
      // "ETAB" (the "ETOP" after it, or a line after a stray "ETAB", is left for the line
      // loop).
      std::string rest;
      std::string plainRest;
      const bool plainMore = plainBackup.Read(plainRest);
      EXPECT_EQ(backup.readLine(rest), plainMore) << what;
      EXPECT_EQ(rest, plainRest) << what;
    }
  }
  ExpectCovered(coverage);
  EXPECT_GT(failed, 0);
}

}  // namespace
