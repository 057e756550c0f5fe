#include "conversion_model.h"

#include <span>
#include <utility>

#include "fuzz_support.h"
#include "model_lines.h"

namespace orvanto::fuzz {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::size_t kLastTopic = 21;
constexpr long long kFirstObjectNumber = 999999;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view trimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(kWhiteSpace);
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kWhiteSpace);
  return start == std::string_view::npos ? std::string_view{} : trimRight(text.substr(start));
}

// The text after `count` characters, or nothing when the text is shorter.
std::string_view after(std::string_view text, std::size_t count) {
  return count < text.size() ? text.substr(count) : std::string_view{};
}

// ---- Model, topic and table lines --------------------------------------------------------

enum class Model { Unknown, German, French, Vd };

class Translator {
 public:
  std::string_view translate(std::string_view line) {
    if (m_topic == 0) {
      if (startsWith(line, kTopicLines[0].german)) {
        m_model = Model::German;
        m_topic = 1;
        return kTopicLines[0].french;  // whatever followed the model name is dropped
      }
      if (startsWith(line, kTopicLines[0].french)) {
        m_model = Model::French;
        m_topic = 1;
        return line;
      }
      if (startsWith(line, "MODL MD01MOVD")) {
        m_model = Model::Vd;
        m_topic = 1;
        return line;
      }
    }
    if (m_model == Model::German) {
      if (m_topic <= kLastTopic && line == kTopicLines[m_topic].german) {
        return kTopicLines[m_topic++].french;
      }
      if (m_table < kTableLines.size() && line == kTableLines[m_table].german) {
        return kTableLines[m_table++].french;
      }
    } else if (m_model != Model::Unknown) {
      if (m_topic <= kLastTopic && line == kTopicLines[m_topic].french) ++m_topic;
    }
    return line;
  }

  Model model() const { return m_model; }
  std::size_t topic() const { return m_topic; }

 private:
  Model m_model = Model::Unknown;
  std::size_t m_topic = 0;  // the index of the next expected topic line
  std::size_t m_table = 0;  // the position of the next expected German table line
};

// ---- Which tables are special ----------------------------------------------------------

struct AreaTable {
  std::string_view name;
  bool neverSplit;
};

constexpr AreaTable kAreaTables[] = {
    {"SurfaceCS_Geometrie", false},
    {"Nom_local_Geometrie", false},
    {"Bien_fondsProj_Geometrie", false},
    {"DDPProj_Geometrie", true},
    {"MineProj_Geometrie", true},
    {"Bien_fonds_Geometrie", false},
    {"DDP_Geometrie", true},
    {"Mine_Geometrie", true},
    {"Element_surfacique_Geometrie", true},
    {"Limite_commune_Geometrie", false},
    {"Geometrie_plan_Geometrie", false},
    {"Niveau_tolerance_Geometrie", false},
};

// The area-geometry table that a table line opens, if any: the name must first occur
// right after "TABL ".
const AreaTable* areaTable(std::string_view line, const Translator& translator) {
  for (const AreaTable& table : kAreaTables) {
    if (line.find(table.name) != 5) continue;
    // In a VD-model file the surface elements of the topic with index 5 are not one.
    if (table.name == "Element_surfacique_Geometrie" && translator.model() == Model::Vd &&
        translator.topic() == 6) {
      return nullptr;
    }
    return &table;
  }
  return nullptr;
}

// The point tables before the nomenclature topic (index 7) lose their contents.
bool emptiedTable(std::string_view line, const Translator& translator) {
  if (translator.model() == Model::Vd) return false;
  const std::string_view trimmed = trim(line);
  return (trimmed == "TABL Point_particulier" || trimmed == "TABL PosPoint_particulier") &&
         translator.topic() < 8;
}

// ---- Boundary lines ----------------------------------------------------------------------

struct Vertex {
  std::string_view keyword;
  std::string_view first;
  std::string_view second;
};

// Keyword up to the first blank; the rest, trimmed, gives the first coordinate up to its
// first blank; what follows, trimmed again, the second coordinate up to its first blank.
Vertex splitVertex(std::string_view line) {
  Vertex vertex;
  const std::size_t blank = line.find(' ');
  vertex.keyword = line.substr(0, blank);
  if (blank == std::string_view::npos) return vertex;
  std::string_view rest = trim(line.substr(blank + 1));
  const std::size_t second = rest.find(' ');
  vertex.first = rest.substr(0, second);
  if (second == std::string_view::npos) return vertex;
  rest = trim(rest.substr(second + 1));
  vertex.second = rest.substr(0, rest.find(' '));
  return vertex;
}

std::string_view lastAttribute(std::string_view objeLine) {
  const std::size_t blank = objeLine.rfind(' ');
  return blank == std::string_view::npos ? objeLine : objeLine.substr(blank + 1);
}

bool coincide(const Vertex& a, const Vertex& b) {
  return a.first == b.first && a.second == b.second;
}

// Coinciding vertices pass, and so do two arc points wherever they lie.
bool pass(const Vertex& a, const Vertex& b) {
  return coincide(a, b) || (a.keyword == "ARCP" && b.keyword == "ARCP");
}

struct BoundaryLine {
  std::span<const Vertex> vertices;  // in the model's vertex list of its table
  std::string_view lastAttribute;
  bool closed = false;
};

struct Match {
  bool found = false;
  bool take = false;  // written with the vertices of reference line `index`
  bool reversed = false;
  std::size_t index = 0;
};

// The first reference line, in file order, that is a counterpart of `line`.
Match match(const BoundaryLine& line, const std::vector<BoundaryLine>& references) {
  Match result;
  if (line.lastAttribute == "@") return result;
  const std::span<const Vertex> c = line.vertices;
  const std::size_t last = c.size() - 1;
  for (std::size_t i = 0; i < references.size(); ++i) {
    const std::span<const Vertex> r = references[i].vertices;
    if (r.size() != c.size()) continue;
    auto walk = [&](auto&& pair) {
      for (std::size_t k = 0; k <= last; ++k) {
        if (!pair(k)) return false;
      }
      return true;
    };
    bool found = false;
    if (coincide(r[0], c[0])) {
      found = walk([&](std::size_t j) { return pass(r[j], c[j]); });
    }
    if (!found && coincide(r[0], c[last])) {
      found = walk([&](std::size_t k) { return pass(r[k], c[last - k]); });
      result.reversed = found;
    }
    if (!found && coincide(r[last], c[last])) {
      // Walked from the end; which way does not change the outcome.
      found = walk([&](std::size_t m) { return pass(r[m], c[m]); });
    }
    if (!found && coincide(r[last], c[0])) {
      found = walk([&](std::size_t k) { return pass(r[last - k], c[k]); });
      result.reversed = found;
    }
    if (!found && references[i].closed && line.closed &&
        references[i].lastAttribute == line.lastAttribute) {
      found = true;
      result.take = !coincide(r[0], c[0]) && !coincide(r[last], c[0]) &&
                    !coincide(r[last], c[last]) && !coincide(r[0], c[last]);
      result.index = i;
    }
    if (found) {
      result.found = true;
      return result;
    }
  }
  return result;
}

// Lines read one after the other; at the end every read gives an empty line.
class Lines {
 public:
  explicit Lines(std::string_view bytes) : m_lines(splitLines(bytes)) {}

  std::size_t count() const { return m_lines.size(); }
  bool read(std::string_view& line) {
    if (m_next >= m_lines.size()) {
      line = {};
      return false;
    }
    line = m_lines[m_next++];
    return true;
  }
  std::size_t position() const { return m_next; }
  void setPosition(std::size_t position) { m_next = position; }

 private:
  std::vector<std::string_view> m_lines;
  std::size_t m_next = 0;
};

class ConversionModel {
 public:
  ConversionModel(std::string_view original, std::string_view mutation, std::string_view suffix)
      : m_original(original), m_mutation(mutation), m_suffix(suffix) {}

  ExpectedConversion run() {
    m_result.lines.reserve(m_mutation.count() + 16);
    std::string_view line;
    while (!m_result.refused && m_mutation.read(line)) {
      const std::string_view translated = m_translator.translate(line);
      if (translated != line) ++m_result.counts.renamedLines;
      const std::string_view rule = translated == line ? "copied" : "renamed";
      if (startsWith(translated, "TABL")) {
        if (const AreaTable* table = areaTable(translated, m_translator)) {
          emit(translated, rule);
          reconcileTable(translated, *table);
          continue;
        }
        if (emptiedTable(translated, m_translator)) {
          ++m_result.counts.emptiedTables;
          emit(translated, rule);
          while (m_mutation.read(line) && line != "ETAB") {
          }
          emit(line, "end of an emptied table");
          continue;
        }
      }
      emit(translated, rule);
    }
    return std::move(m_result);
  }

 private:
  // `text` is an input line (or a constant): it outlives the expectation.
  void emit(std::string_view text, std::string_view rule) {
    m_result.lines.push_back({text, rule});
  }
  // A line made here.
  void emitMade(std::string text, std::string_view rule) {
    m_result.lines.push_back({m_result.madeLines.emplace_back(std::move(text)), rule});
  }

  // The boundary lines of the same table of the original, searched forward from where
  // the previous table left the original; a table not found leaves it where it was.
  void loadReferences(std::string_view tableLine) {
    m_references.clear();
    m_referenceVertices.clear();
    m_referenceSpans.clear();
    m_endPoints.clear();
    const std::size_t searchStart = m_original.position();
    std::string_view o;
    bool found = false;
    while (m_original.read(o)) {
      if (o == tableLine) {
        found = true;
        break;
      }
    }
    if (!found) {
      m_original.setPosition(searchStart);
      ++m_result.counts.tablesNotFound;
      return;
    }
    while (o != "ETAB") {
      if (!m_original.read(o)) break;
      if (!startsWith(o, "OBJE")) continue;
      BoundaryLine reference;
      reference.lastAttribute = lastAttribute(trimRight(o));
      const std::size_t first = m_referenceVertices.size();
      while (m_original.read(o) && o != "ELIN") m_referenceVertices.push_back(splitVertex(o));
      m_referenceSpans.emplace_back(first, m_referenceVertices.size() - first);
      m_references.push_back(reference);
    }
    // The vertex list is complete: now the views.
    for (std::size_t i = 0; i < m_references.size(); ++i) {
      BoundaryLine& reference = m_references[i];
      reference.vertices = std::span<const Vertex>(m_referenceVertices)
                               .subspan(m_referenceSpans[i].first, m_referenceSpans[i].second);
      if (!reference.vertices.empty()) {
        reference.closed = coincide(reference.vertices.front(), reference.vertices.back());
        m_endPoints.push_back(reference.vertices.front());
        m_endPoints.push_back(reference.vertices.back());
      }
    }
    m_result.counts.referenceLines += m_references.size();
  }

  bool isEndPoint(const Vertex& vertex) const {
    for (const Vertex& end : m_endPoints) {
      if (coincide(end, vertex)) return true;
    }
    return false;
  }

  void reconcileTable(std::string_view tableLine, const AreaTable& table) {
    ++m_result.counts.areaTables;
    loadReferences(tableLine);
    std::string_view line;
    for (;;) {
      if (!m_mutation.read(line) || line == "ETAB") {
        emit("ETAB", "end of an area table");
        return;
      }
      if (!startsWith(line, "OBJE")) continue;  // not part of a boundary line: dropped

      const std::string_view objeLine = line;
      const std::size_t afterObje = m_mutation.position();
      BoundaryLine current;
      current.lastAttribute = lastAttribute(objeLine);
      m_currentVertices.clear();
      while (m_mutation.read(line) && line != "ELIN")
        m_currentVertices.push_back(splitVertex(line));
      current.vertices = m_currentVertices;
      if (current.vertices.empty()) {
        m_result.refused = true;
        m_result.refusedObjectLine = objeLine;
        return;
      }
      ++m_result.counts.boundaryLines;
      current.closed = coincide(current.vertices.front(), current.vertices.back());
      const Match found = match(current, m_references);

      std::string_view written = objeLine;
      if (found.found) {
        ++m_result.counts.kept;
        if (found.reversed) ++m_result.counts.reversed;
        emit(written, "OBJE line of a boundary line with counterpart");
      } else {
        ++m_result.counts.marked;
        const std::size_t blank = trimRight(objeLine).rfind(' ');
        emitMade(std::string(objeLine.substr(0, blank == std::string::npos ? 0 : blank)) +
                     std::string(m_suffix),
                 "OBJE line of a boundary line without counterpart");
        written = m_result.lines.back().text;
      }

      // The vertex lines again, and the line after them.
      m_mutation.setPosition(afterObje);
      const std::size_t n = current.vertices.size();
      if (found.take) ++m_result.counts.ringsTaken;
      for (std::size_t e = 0; e <= n; ++e) {
        m_mutation.read(line);
        if (found.take && e < n) {
          const Vertex& vertex = m_references[found.index].vertices[e];
          emitMade(std::string(vertex.keyword) + " " + std::string(vertex.first) + " " +
                       std::string(vertex.second),
                   "vertex of the reference ring taken");
        } else if (e >= 1 && e + 2 <= n && !table.neverSplit && isEndPoint(current.vertices[e])) {
          ++m_result.counts.splits;
          emit(line, "vertex where a split ends the line");
          emit("ELIN", "end of the line before a split");
          emitMade("OBJE " + std::to_string(m_nextObjectNumber++) + std::string(after(written, 5)),
                   "OBJE line of a new object after a split");
          emitMade("STPT" + std::string(after(line, 4)), "first vertex of a new object");
        } else {
          emit(line, e < n ? "vertex line as read" : "line after the vertex lines");
        }
      }
    }
  }

  Lines m_original;
  Lines m_mutation;
  std::string_view m_suffix;
  Translator m_translator;
  std::vector<BoundaryLine> m_references;
  std::vector<Vertex> m_referenceVertices;  // of every reference line, in file order
  std::vector<std::pair<std::size_t, std::size_t>> m_referenceSpans;  // first vertex, count
  std::vector<Vertex> m_currentVertices;
  std::vector<Vertex> m_endPoints;
  long long m_nextObjectNumber = kFirstObjectNumber;
  ExpectedConversion m_result;
};

}  // namespace

ExpectedConversion expectConversion(std::string_view original, std::string_view mutation,
                                    std::string_view suffix) {
  return ConversionModel(original, mutation, suffix).run();
}

}  // namespace orvanto::fuzz
