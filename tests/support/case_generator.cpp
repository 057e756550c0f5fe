/*
 * Builds pairs of table files from random choices, with the mutation's lines mostly derived from
 * the original's so that many of them nearly match. The constructor fills two small coordinate
 * pools from which the geometries and rows draw. areaTable() first collects reference lines in
 * memory, then writes them to the original and their variants to the mutation; freePair() and
 * germanPair() put file structure around such tables, and render() turns lines into bytes.
 * Everything draws from one generator, so adding, removing or reordering a draw changes all that
 * follows for a seed.
 */
#include "support/case_generator.h"

#include <algorithm>
#include <cstddef>

#include "conversion/area_tables.h"
#include "conversion/model_catalogue.h"
#include "support/catalogue_files.h"

namespace orvanto::testing {

namespace {

using conversion::kTableLines;
using conversion::kTopicCount;
using conversion::kTopicLines;

std::vector<std::string> areaTableNames() {
  std::vector<std::string> names;
  for (const auto& table : conversion::kAreaTables) names.emplace_back(table.name);
  return names;
}

}  // namespace

CaseGenerator::CaseGenerator(std::uint64_t seed) : m_rng(seed) {
  // Few distinct coordinates, some of them also written with a trailing zero.
  for (std::vector<std::string>* pool : {&m_c1, &m_c2}) {
    // With size 4 the first pool gets 2600110.1, 2600111.2, 2600112.3 and 2600113.1. The variant
    // with a zero, such as 2600110.10, is the same number but another text, which shows whether
    // coordinates are compared as text or by value.
    const int size = intBetween(2, 5);
    const std::string base = pool == &m_c1 ? "26001" : "12004";
    for (int i = 0; i < size; ++i) {
      const std::string c = base + std::to_string(10 + i) + "." + std::to_string(i % 3 + 1);
      pool->push_back(c);
      if (chance(0.3)) pool->push_back(c + "0");
    }
    // Now and then a text around the lengths that take another byte to note.
    if (chance(0.2)) {
      const std::size_t lengths[] = {127, 128, 129, 300, 16383, 16384};
      // One time in ten one of the two longest texts, otherwise one of the first four, which keeps
      // most files small.
      pool->push_back(std::string(lengths[chance(0.1) ? intBetween(4, 5) : intBetween(0, 3)], '7'));
    }
  }
}

// Both bounds are included, and `lo` must not exceed `hi`; pick() therefore needs a list that is
// not empty. The standard does not fix how the distribution maps the generator's numbers, so
// another standard library may give other values for the same seed.
int CaseGenerator::intBetween(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(m_rng);
}
bool CaseGenerator::chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

// The second bound is shared, so the odd keywords fill what ARCP leaves below 34: 4 in 100 for an
// inner vertex, 22 in 100 for an end. The remaining 66 get the usual keyword.
std::string CaseGenerator::keyword(bool inner) {
  const int r = intBetween(0, 99);
  if (r < (inner ? 30 : 12)) return "ARCP";
  if (r < 34) return pick(std::vector<std::string>{"XPT", "arcp", "LIPT"});
  return inner ? "LIPT" : "STPT";
}

// The braces fix the order of the draws from left to right: keyword, first coordinate, second
// coordinate.
GenVertex CaseGenerator::vertex(bool inner) { return {keyword(inner), pick(m_c1), pick(m_c2)}; }

Geometry CaseGenerator::randomGeometry() {
  const int n = chance(0.06) ? 1 : intBetween(2, 6);
  Geometry g;
  // The first and last vertices count as ends, so lines of one or two vertices have no inner one.
  for (int i = 0; i < n; ++i) g.push_back(vertex(i > 0 && i + 1 < n));
  // Closing a line copies only the coordinates; the last vertex keeps its own keyword, which may
  // differ from the first one's.
  if (n >= 3 && chance(0.35)) {
    g.back().c1 = g.front().c1;  // a ring
    g.back().c2 = g.front().c2;
  }
  return g;
}

std::string CaseGenerator::attribute() {
  return pick(std::vector<std::string>{"a", "b", "@", "a", "7", std::string(129, 'b')});
}

// The bounds are cumulative: 80 in 100 lines have the plain form, 6 end in a blank, 4 in a tab, 4
// lack the identifier, 3 are the bare keyword and 3 have doubled blanks. The identifier is drawn
// anew for each written line, so a reference line and its variant cannot be paired by it.
std::string CaseGenerator::objectLine(const std::string& attr) {
  const std::string id = std::to_string(intBetween(1, 99999));
  const int r = intBetween(0, 99);
  if (r < 80) return "OBJE " + id + " x " + attr;
  if (r < 86) return "OBJE " + id + " " + attr + " ";  // an empty last attribute here
  if (r < 90) return "OBJE " + id + " " + attr + "\t";
  if (r < 94) return "OBJE " + attr;
  if (r < 97) return "OBJE";
  return "OBJE  " + id + "  " + attr;
}

// Called anew for each written vertex, so equal geometries usually differ in their text. Beyond
// the plain 70 in 100 come wider blanks, a third value, trailing blanks, CR and tabs, a leading
// blank, and missing coordinates.
std::string CaseGenerator::vertexLine(const GenVertex& v) {
  const int r = intBetween(0, 99);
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
Geometry CaseGenerator::derive(const Geometry& ref, const std::vector<GenLine>& refs) {
  // Works on a copy, since `ref` may be an element of `refs`. The geometry must have at least one
  // vertex, or the index ranges below would be empty; randomGeometry() makes at least one and no
  // case here takes the last one away.
  Geometry g = ref;
  const std::size_t n = g.size();
  switch (intBetween(0, 9)) {
    case 0:
    case 1:
      break;  // the same
    case 2:
      std::reverse(g.begin(), g.end());
      break;
    case 3:  // a ring started at another vertex
      if (n >= 3) {
        // The closing vertex goes first so that it is not rotated as a double. A B C A becomes A B
        // C, rotated by one B C A, and closed again B C A B. Whether the line was a ring is not
        // checked: the open line A B C loses C and becomes B A B.
        g.pop_back();
        std::rotate(g.begin(), g.begin() + intBetween(1, static_cast<int>(g.size()) - 1), g.end());
        g.push_back(g.front());
      }
      break;
    case 4:  // an arc point with other coordinates, or no longer an arc point
      for (GenVertex& v : g) {
        if (v.keyword == "ARCP") {
          if (chance(0.7)) {
            v.c1 = pick(m_c1);
            v.c2 = pick(m_c2);
          } else {
            v.keyword = "LIPT";
          }
        }
      }
      break;
    case 5:  // another keyword, the same coordinates
      g[static_cast<std::size_t>(intBetween(0, static_cast<int>(n) - 1))].keyword = keyword(true);
      break;
    case 6:  // a vertex moved
      g[static_cast<std::size_t>(intBetween(0, static_cast<int>(n) - 1))] = vertex(true);
      break;
    case 7:  // one vertex more
      // The upper bound is n, not n - 1, so the new vertex can also come after the last one and
      // change an end point.
      g.insert(g.begin() + intBetween(0, static_cast<int>(n)), vertex(true));
      break;
    case 8:  // an inner vertex on an end point of some reference line
      if (n >= 3) {
        const Geometry& other = pick(refs).geometry;
        if (!other.empty()) {
          const GenVertex& end = chance(0.5) ? other.front() : other.back();
          // Indexes 1 to n - 2 leave both ends alone, which is why n must be at least 3. The
          // vertex keeps its keyword.
          GenVertex& v = g[static_cast<std::size_t>(intBetween(1, static_cast<int>(n) - 2))];
          v.c1 = end.c1;
          v.c2 = end.c2;
        }
      }
      break;
    default:  // two lines joined
      if (const Geometry& other = pick(refs).geometry; !other.empty()) {
        // The other line's first vertex is left out as the shared one, but nothing requires the
        // ends to meet: A B joined with X Y gives A B Y. A line of one vertex adds nothing.
        g.insert(g.end(), other.begin() + 1, other.end());
      }
      break;
  }
  return g;
}

void CaseGenerator::writeLine(std::vector<std::string>& out, const GenLine& line,
                              bool allowNoVertices) {
  out.push_back(objectLine(line.attr));
  if (!(allowNoVertices && chance(0.04))) {
    for (const GenVertex& v : line.geometry) out.push_back(vertexLine(v));
  }
  // One line in a hundred stays open, so the next object line or the table's end follows directly.
  if (!chance(0.01)) out.push_back("ELIN");
}

// Lines that belong to no boundary line, some of them near misses of structural lines, such as
// "ETAB " with a blank at its end.
void CaseGenerator::stray(std::vector<std::string>& out) {
  if (chance(0.05))
    out.push_back(
        pick(std::vector<std::string>{"", "XYZ 1", "ELIN", "STPT 1 2", " OBJE 5 a", "ETAB "}));
}

void CaseGenerator::areaTable(std::vector<std::string>& original,
                              std::vector<std::string>& mutation, int mutationLines) {
  std::vector<GenLine> refs;
  const int count = intBetween(0, 20);
  for (int i = 0; i < count; ++i) {
    GenLine line;
    // A quarter of the later lines repeat an earlier one, and three independent draws may then
    // reverse it, change its attribute or derive a new geometry. With none of them it stays an
    // exact duplicate.
    if (!refs.empty() && chance(0.25)) {
      line = pick(refs);  // duplicates and their variants: ties
      if (chance(0.3)) std::reverse(line.geometry.begin(), line.geometry.end());
      if (chance(0.3)) line.attr = attribute();
      if (chance(0.3)) line.geometry = derive(line.geometry, refs);
    } else {
      line = {randomGeometry(), attribute()};
    }
    refs.push_back(line);
  }
  // Written only after `refs` is complete, so the mutation below can derive from any reference
  // line, including the last.
  for (const GenLine& line : refs) {
    stray(original);
    writeLine(original, line, true);
  }
  const int mutCount = mutationLines < 0 ? intBetween(0, 20) : mutationLines;
  for (int i = 0; i < mutCount; ++i) {
    GenLine line;
    if (!refs.empty() && chance(0.7)) {
      const GenLine& ref = pick(refs);
      line = {derive(ref.geometry, refs), chance(0.75) ? ref.attr : attribute()};
    } else {
      line = {randomGeometry(), attribute()};
    }
    stray(mutation);
    writeLine(mutation, line, false);
  }
}

void CaseGenerator::rowTable(std::vector<std::string>& original,
                             std::vector<std::string>& mutation) {
  const int count = intBetween(0, 4);
  for (int i = 0; i < count; ++i) {
    const std::string row =
        "OBJE " + std::to_string(intBetween(1, 999)) + " " + pick(m_c1) + " " + pick(m_c2);
    original.push_back(row);
    mutation.push_back(row);
  }
}

void CaseGenerator::freePair(std::vector<std::string>& original,
                             std::vector<std::string>& mutation) {
  const std::vector<std::string> areaNames = areaTableNames();
  const std::string model = pick(std::vector<std::string>{
      "MODL MD01MOMN95FR24F", "MODL MD01MOMN95FR24F", "MODL MD01MOMN95FR24F", "MODL MD01MOVD",
      "MODL DM01AVLV95FR24D", "MODL Autre"});
  for (auto* file : {&original, &mutation}) {
    file->insert(file->end(), {"SCNT", "generated", "////", "MTID INTERLIS1", model});
  }
  // Entry 0 of kTopicLines is the model line, so topics start at 1.
  std::size_t topic = 1;
  const int tables = intBetween(1, 5);
  for (int t = 0; t < tables; ++t) {
    if (chance(0.3) && topic < kTopicCount) {
      const std::string topicLine(kTopicLines[topic++].french);
      original.push_back(topicLine);
      mutation.push_back(topicLine);
    }
    const int kind = intBetween(0, 9);
    std::string tableLine;
    std::vector<std::string> origBody;
    std::vector<std::string> mutBody;
    if (kind < 7) {
      tableLine = "TABL " + pick(areaNames) + (chance(0.05) ? "_x" : "");
      areaTable(origBody, mutBody);
    } else {
      tableLine = kind == 7   ? "TABL Point_particulier"
                  : kind == 8 ? " TABL PosPoint_particulier "
                              : "TABL Autre";
      rowTable(origBody, mutBody);
    }
    mutation.push_back(tableLine);
    mutation.insert(mutation.end(), mutBody.begin(), mutBody.end());
    if (!chance(0.05)) mutation.push_back("ETAB");
    if (chance(0.1)) continue;  // the original does not hold this table
    const std::size_t at = original.size();
    original.push_back(tableLine);
    original.insert(original.end(), origBody.begin(), origBody.end());
    if (!chance(0.03)) original.push_back("ETAB");
    // Five header lines stand in front, so `at` > 5 means that something follows them.
    if (chance(0.1) && at > 5) {
      // The original holds this table before the previous one.
      std::vector<std::string> moved(original.begin() + static_cast<std::ptrdiff_t>(at),
                                     original.end());
      original.resize(at);
      // The position is any line from just after the header up to `at`: the table can land between
      // the lines of an earlier one, or stay where it was when `at` itself is drawn.
      original.insert(original.begin() + intBetween(5, static_cast<int>(at)), moved.begin(),
                      moved.end());
    }
  }
  for (auto* file : {&original, &mutation}) file->insert(file->end(), {"ETOP", "EMOD", "ENDE"});
}

void CaseGenerator::germanPair(std::vector<std::string>& original,
                               std::vector<std::string>& mutation) {
  const std::vector<std::string> areaNames = areaTableNames();
  for (auto* file : {&original, &mutation}) {
    file->insert(file->end(), {"SCNT", "generated", "////", "MTID INTERLIS1"});
  }
  original.emplace_back(kTopicLines[0].french);
  mutation.emplace_back(kTopicLines[0].german);
  for (std::size_t topic = 1; topic < kTopicCount; ++topic) {
    original.emplace_back(kTopicLines[topic].french);
    mutation.emplace_back(kTopicLines[topic].german);
    const std::size_t end = topicTablesEnd(topic);
    for (std::size_t t = kTopicFirstTable[topic]; t < end; ++t) {
      const std::string french(kTableLines[t].french);
      original.push_back(french);
      mutation.emplace_back(kTableLines[t].german);
      // Area tables are known by their French names, so the French line is looked up, without its
      // "TABL ", for both files.
      const bool area =
          std::find(areaNames.begin(), areaNames.end(), french.substr(5)) != areaNames.end();
      if (area) {
        areaTable(original, mutation);
      } else if (chance(0.2)) {
        rowTable(original, mutation);
      }
      original.emplace_back("ETAB");
      mutation.emplace_back("ETAB");
    }
    original.emplace_back("ETOP");
    mutation.emplace_back("ETOP");
  }
  for (auto* file : {&original, &mutation}) file->insert(file->end(), {"EMOD", "ENDE"});
}

std::string CaseGenerator::render(std::vector<std::string> lines, bool mayCut) {
  if (mayCut && chance(0.08) && !lines.empty()) {
    // At least one line is lost and possibly all: 10 lines are cut to between 0 and 9. `lines` is
    // a copy, so the caller's list stays whole.
    lines.resize(static_cast<std::size_t>(intBetween(0, static_cast<int>(lines.size()) - 1)));
  }
  const std::string end = chance(0.5) ? "\r\n" : "\n";
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  // Takes off the whole line end, both bytes of CR LF, so that no lone CR is left behind.
  if (!bytes.empty() && chance(0.1)) bytes.resize(bytes.size() - end.size());
  return bytes;
}

}  // namespace orvanto::testing
