/*
 * Splits a text body into boundary lines, changes a random share of them and writes them back as
 * text. edit() walks the lines in order and draws a kind of edit for each chosen one; apply()
 * parses the vertices, tests whether the edit fits and appends the outcome to the output, which
 * may be no line, one or two. Coordinates are handled as text throughout, so whatever an edit does
 * not touch keeps its exact digits. The random draws happen in a fixed order, and adding or moving
 * one changes the edits that follow for a given seed.
 */
#include "support/boundary_line_edits.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace orvanto::testing {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// A two-state scan: outside a line only a text starting with OBJE is accepted, inside one
// everything up to an exact "ELIN" is taken as a vertex line, unchecked. An empty body gives an
// empty list.
std::vector<TextBoundaryLine> boundaryLinesOf(const std::vector<std::string>& body) {
  std::vector<TextBoundaryLine> lines;
  bool open = false;
  for (const std::string& line : body) {
    if (open) {
      if (line == "ELIN") {
        open = false;
      } else {
        lines.back().vertexLines.push_back(line);
      }
    } else if (startsWith(line, "OBJE")) {
      lines.push_back({line, {}});
      open = true;
    } else {
      throw std::runtime_error("a line outside a boundary line: " + line);
    }
  }
  if (open) throw std::runtime_error("a boundary line without ELIN: " + lines.back().objectLine);
  return lines;
}

void appendBody(const std::vector<TextBoundaryLine>& lines, const std::string& lineEnd,
                std::string& body) {
  std::size_t size = body.size();
  for (const TextBoundaryLine& line : lines) {
    // The 4 is the length of "ELIN", and the 2 stands for the line ends after the object line and
    // after ELIN. With two vertex lines and "\r\n" that is 4 + 4 * 2 = 12 characters besides the
    // texts.
    size += line.objectLine.size() + 4 + (line.vertexLines.size() + 2) * lineEnd.size();
    for (const std::string& vertexLine : line.vertexLines) size += vertexLine.size();
  }
  body.reserve(size);
  for (const TextBoundaryLine& line : lines) {
    body += line.objectLine;
    body += lineEnd;
    for (const std::string& vertexLine : line.vertexLines) {
      body += vertexLine;
      body += lineEnd;
    }
    body += "ELIN";
    body += lineEnd;
  }
}

BoundaryLineEditor::BoundaryLineEditor(std::mt19937_64& random, std::uint64_t firstNewIdentifier)
    : m_random(random), m_nextIdentifier(firstNewIdentifier) {}

std::vector<TextBoundaryLine> BoundaryLineEditor::edit(std::vector<TextBoundaryLine> lines,
                                                       double share) {
  std::bernoulli_distribution edited(share);
  std::uniform_int_distribution<std::size_t> kind(0, kLineEditCount - 1);
  std::vector<TextBoundaryLine> out;
  out.reserve(lines.size() + lines.size() / 16);
  // The index is passed to apply() by reference, because Join consumes the following line as well
  // and moves it on. That line then gets no draw of its own.
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (!edited(m_random)) {
      out.push_back(std::move(lines[at]));
      continue;
    }
    // The edit drawn, or the next one that fits the line.
    const std::size_t first = kind(m_random);
    bool applied = false;
    // Tries the kinds cyclically from the one drawn, wrapping from the last to 0, and counts the
    // kind that was applied, not the one drawn. An apply() that returns false must leave the line
    // and the output untouched, since the next kind, or the plain copy below, still uses them.
    for (std::size_t k = 0; k < kLineEditCount && !applied; ++k) {
      const std::size_t which = (first + k) % kLineEditCount;
      applied = apply(static_cast<LineEdit>(which), lines, at, out);
      if (applied) ++m_counts[which];
    }
    if (!applied) out.push_back(std::move(lines[at]));
  }
  return out;
}

// Splits at the first three blanks: "LIPT 600.12 200.45 431.2" gives LIPT, 600.12, 200.45 and the
// rest " 431.2". The rest keeps its leading blank, which render() relies on. Missing parts stay
// empty.
BoundaryLineEditor::Vertex BoundaryLineEditor::parse(const std::string& vertexLine) {
  Vertex v;
  std::size_t at = vertexLine.find(' ');
  v.keyword = vertexLine.substr(0, at);
  if (at == std::string::npos) return v;
  std::size_t end = vertexLine.find(' ', at + 1);
  v.c1 = vertexLine.substr(at + 1, end - at - 1);
  if (end == std::string::npos) return v;
  at = end;
  end = vertexLine.find(' ', at + 1);
  v.c2 = vertexLine.substr(at + 1, end - at - 1);
  if (end != std::string::npos) v.rest = vertexLine.substr(end);
  return v;
}

// Gives back the parsed line exactly if it had at least two blanks; with fewer, the missing blanks
// are added.
std::string BoundaryLineEditor::render(const Vertex& vertex) {
  return vertex.keyword + " " + vertex.c1 + " " + vertex.c2 + vertex.rest;
}

// A coordinate a few millimetres away: its last digit changed, as text.
std::string BoundaryLineEditor::nearby(const std::string& coordinate) {
  std::string moved = coordinate;
  if (moved.empty() || moved.back() < '0' || moved.back() > '9') return moved + "1";
  // A step of 1 to 9 modulo 10 is never zero, so the result always differs: 600.127 with step 5
  // becomes 600.122. There is no carry into the digit before.
  const int step = std::uniform_int_distribution<int>(1, 9)(m_random);
  moved.back() = static_cast<char>('0' + (moved.back() - '0' + step) % 10);
  return moved;
}

// The object line of a new object: a new identifier, the attributes of `objectLine`.
std::string BoundaryLineEditor::newObjectLine(const std::string& objectLine) {
  // With 900 as the next identifier, "OBJE 12 7 @" becomes "OBJE 900 7 @": the text from the
  // second blank on is kept.
  const std::size_t identifier = objectLine.find(' ');
  const std::size_t attributes =
      identifier == std::string::npos ? std::string::npos : objectLine.find(' ', identifier + 1);
  return "OBJE " + std::to_string(m_nextIdentifier++) +
         (attributes == std::string::npos ? std::string() : objectLine.substr(attributes));
}

bool BoundaryLineEditor::apply(LineEdit edit, std::vector<TextBoundaryLine>& lines, std::size_t& at,
                               std::vector<TextBoundaryLine>& out) {
  TextBoundaryLine& line = lines[at];
  std::vector<Vertex> vertices;
  for (const std::string& vertexLine : line.vertexLines) vertices.push_back(parse(vertexLine));
  const std::size_t n = vertices.size();
  // Compares the coordinates as text, so 1.0 and 1.00 count as different points.
  const bool closed = n >= 4 && vertices.front().c1 == vertices.back().c1 &&
                      vertices.front().c2 == vertices.back().c2;
  auto pickIndex = [this](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(m_random);
  };
  // A vertex that may start a line or a piece of it: not the middle point of an arc.
  auto inner = [&](std::size_t from, std::size_t to) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = from; i <= to && i < n; ++i) {
      if (vertices[i].keyword != "ARCP") candidates.push_back(i);
    }
    return candidates;
  };
  // The first vertex starts the line, no other does.
  auto startAtFirst = [](std::vector<Vertex>& vs) {
    for (Vertex& v : vs) {
      if (v.keyword == "STPT") v.keyword = "LIPT";
    }
    if (!vs.empty()) vs.front().keyword = "STPT";
  };
  auto emit = [&out](const std::vector<Vertex>& vs, const std::string& objectLine) {
    TextBoundaryLine edited{objectLine, {}};
    for (const Vertex& v : vs) edited.vertexLines.push_back(render(v));
    out.push_back(std::move(edited));
  };

  switch (edit) {
    case LineEdit::MoveVertex: {
      if (n == 0) return false;
      Vertex& v = vertices[pickIndex(0, n - 1)];
      // Only the first coordinate changes. On a closed line, moving the first or last vertex opens
      // the ring, as its twin stays.
      v.c1 = nearby(v.c1);
      emit(vertices, line.objectLine);
      return true;
    }
    case LineEdit::InsertVertex: {
      if (n < 2) return false;
      const std::size_t after = pickIndex(0, n - 2);
      Vertex added = vertices[after];
      added.keyword = "LIPT";
      added.c1 = nearby(added.c1);
      added.c2 = nearby(added.c2);
      vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(after + 1), added);
      emit(vertices, line.objectLine);
      return true;
    }
    case LineEdit::Reverse: {
      if (n < 2) return false;
      // The middle point of an arc stays between the same two neighbours, so only the start
      // keyword has to be set again.
      std::reverse(vertices.begin(), vertices.end());
      startAtFirst(vertices);
      emit(vertices, line.objectLine);
      return true;
    }
    case LineEdit::RestartRing: {
      if (!closed) return false;
      const std::vector<std::size_t> starts = inner(1, n - 2);
      if (starts.empty()) return false;
      // The closing vertex repeats the first, so it is dropped before the rotation and the new
      // first vertex is repeated afterwards. A B C D A restarted at C becomes C D A B C.
      std::vector<Vertex> ring(vertices.begin(), vertices.end() - 1);
      std::rotate(
          ring.begin(),
          ring.begin() + static_cast<std::ptrdiff_t>(starts[pickIndex(0, starts.size() - 1)]),
          ring.end());
      ring.push_back(ring.front());
      startAtFirst(ring);
      ring.back().keyword = "LIPT";
      emit(ring, line.objectLine);
      return true;
    }
    case LineEdit::Split: {
      if (n < 3) return false;
      const std::vector<std::size_t> cuts = inner(1, n - 2);
      if (cuts.empty()) return false;
      // The cut vertex ends the first piece and starts the second, so the pieces still meet: A B C
      // D cut at B gives A B and B C D. The first piece keeps the object line.
      const std::size_t cut = cuts[pickIndex(0, cuts.size() - 1)];
      emit({vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(cut + 1)},
           line.objectLine);
      std::vector<Vertex> second(vertices.begin() + static_cast<std::ptrdiff_t>(cut),
                                 vertices.end());
      startAtFirst(second);
      emit(second, newObjectLine(line.objectLine));
      return true;
    }
    case LineEdit::Join: {
      if (n == 0 || at + 1 >= lines.size() || lines[at + 1].vertexLines.empty()) return false;
      std::vector<Vertex> next;
      for (const std::string& vertexLine : lines[at + 1].vertexLines) {
        next.push_back(parse(vertexLine));
      }
      // A shared end point is kept once: A B and B C become A B C. Otherwise both points stay and
      // the joined line runs from one to the other. The object line of the second is dropped.
      if (next.front().c1 == vertices.back().c1 && next.front().c2 == vertices.back().c2) {
        next.erase(next.begin());
      }
      vertices.insert(vertices.end(), next.begin(), next.end());
      startAtFirst(vertices);
      emit(vertices, line.objectLine);
      ++at;  // the next line is part of this one now
      return true;
    }
    case LineEdit::Remove:
      // Success without any output is what removes the line.
      return true;
    case LineEdit::MarkUndefined: {
      // Replaces the last field of the object line: "OBJE 12 7" becomes "OBJE 12 @". The text is
      // built before the vertex lines are moved out.
      const std::size_t blank = line.objectLine.rfind(' ');
      const std::string marked = blank == std::string::npos
                                     ? line.objectLine + " @"
                                     : line.objectLine.substr(0, blank + 1) + "@";
      out.push_back({marked, std::move(line.vertexLines)});
      return true;
    }
    case LineEdit::AddLine: {
      if (n == 0) return false;
      out.push_back(std::move(line));
      std::vector<Vertex> added;
      Vertex v = vertices.front();
      v.rest.clear();
      const std::size_t count = pickIndex(2, 4);
      for (std::size_t i = 0; i < count; ++i) {
        v.keyword = i == 0 ? "STPT" : "LIPT";
        // Each vertex starts from the one before, so the new line wanders in small steps from the
        // first vertex of the existing line.
        v.c1 = nearby(v.c1);
        v.c2 = nearby(v.c2);
        added.push_back(v);
      }
      emit(added, newObjectLine(line.objectLine));
      return true;
    }
  }
  return false;
}

}  // namespace orvanto::testing
