#include "geometry/boundary_store.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace orvanto::geometry {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

bool IsElin(std::string_view line) { return line == "ELIN"; }

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t HashText(std::string_view text) { return std::hash<std::string_view>{}(text); }

std::uint64_t VertexKey(std::size_t nPt, const PtT& pt) {
  return Mix(Mix(static_cast<std::uint64_t>(nPt), HashText(pt.strC1)), HashText(pt.strC2));
}

std::uint64_t AttrKey(std::size_t nPt, std::string_view attr) {
  return Mix(Mix(static_cast<std::uint64_t>(nPt) ^ 0x5bd1e995ULL, HashText(attr)), 0x27d4eb2fULL);
}

std::uint64_t PointHash(std::string_view c1, std::string_view c2) {
  return Mix(HashText(c1), HashText(c2));
}

}  // namespace

std::string_view TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(kWhiteSpace);
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view Trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(kWhiteSpace);
  if (begin == std::string_view::npos) return {};
  return TrimRight(text.substr(begin));
}

PtT SplitVertexLine(std::string_view line) {
  PtT pt;
  std::size_t blank = line.find(' ');
  pt.strKeyword = line.substr(0, blank);
  std::string_view rest =
      blank == std::string_view::npos ? std::string_view{} : Trim(line.substr(blank + 1));
  blank = rest.find(' ');
  pt.strC1 = rest.substr(0, blank);
  rest = blank == std::string_view::npos ? std::string_view{} : Trim(rest.substr(blank + 1));
  pt.strC2 = rest.substr(0, rest.find(' '));
  return pt;
}

std::string_view LastAttribute(std::string_view objeLine) {
  const std::size_t blank = objeLine.rfind(' ');
  return blank == std::string_view::npos ? objeLine : objeLine.substr(blank + 1);
}

// ---- VertexArena ----------------------------------------------------------------------
// A text is held as its length (7 bits per byte, high bit set on all but the last byte)
// followed by its bytes; a vertex as keyword, first and second coordinate in a row.

void VertexArena::appendLength(std::size_t length) {
  while (length >= 0x80) {
    m_bytes.push_back(static_cast<char>(0x80 | (length & 0x7f)));
    length >>= 7;
  }
  m_bytes.push_back(static_cast<char>(length));
}

std::size_t VertexArena::readLength(std::size_t& at) const {
  std::size_t length = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(m_bytes[at++]);
    length |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return length;
  }
}

std::size_t VertexArena::addText(std::string_view text) {
  const std::size_t at = m_bytes.size();
  appendLength(text.size());
  m_bytes.append(text);
  return at;
}

std::string_view VertexArena::text(std::size_t at) const {
  const std::size_t length = readLength(at);
  return std::string_view(m_bytes).substr(at, length);
}

std::size_t VertexArena::addVertex(const PtT& pt) {
  const std::size_t at = addText(pt.strKeyword);
  addText(pt.strC1);
  addText(pt.strC2);
  m_vertices.push_back(at);
  return m_vertices.size() - 1;
}

PtT VertexArena::vertex(std::size_t index) const {
  std::size_t at = static_cast<std::size_t>(m_vertices[index]);
  const std::string_view bytes(m_bytes);
  PtT pt;
  std::size_t length = readLength(at);
  pt.strKeyword = bytes.substr(at, length);
  at += length;
  length = readLength(at);
  pt.strC1 = bytes.substr(at, length);
  at += length;
  length = readLength(at);
  pt.strC2 = bytes.substr(at, length);
  return pt;
}

// ---- BoundaryLineStore ----------------------------------------------------------------

void BoundaryLineStore::Clear() {
  m_refArena.clear();
  m_aRefLines.clear();
  m_nRefLines = 0;
  m_aEndPoints.clear();
  m_nEndPoints = 0;
  std::fill(m_endPointSlots.begin(), m_endPointSlots.end(), 0U);
  m_byFirst.clear();
  m_byLast.clear();
  m_closedByAttr.clear();
  m_mutArena.clear();
  m_mutLine = PolylineT{};
}

void BoundaryLineStore::ReadVertices(platform::LineReader& reader, std::string_view& line,
                                     VertexArena& arena, PolylineT& target) {
  target.firstPt = arena.vertexCount();
  target.nPt = 0;
  while (reader.readLine(line) && !IsElin(line)) {
    arena.addVertex(SplitVertexLine(line));
    ++target.nPt;
  }
  target.bClosed = target.nPt > 0 && Coincide(arena.vertex(target.firstPt),
                                              arena.vertex(target.firstPt + target.nPt - 1));
}

void BoundaryLineStore::ReadOriginalPolyline(platform::LineReader& original,
                                             std::string_view& line) {
  PolylineT polyline;
  polyline.lastAttrAt = m_refArena.addText(LastAttribute(TrimRight(line)));
  ReadVertices(original, line, m_refArena, polyline);
  if (polyline.nPt > 0) {
    RecordEndPoint(polyline.firstPt);
    RecordEndPoint(polyline.firstPt + polyline.nPt - 1);
  }
  m_aRefLines.push_back(polyline);
  ++m_nRefLines;
}

void BoundaryLineStore::ReadOriginalPolyline(platform::LineReader& original, std::string& line) {
  std::string_view view = line;
  ReadOriginalPolyline(original, view);
  line.assign(view);
}

void BoundaryLineStore::ReadMutationPolyline(platform::LineReader& backup, std::string& line) {
  std::string_view view = line;
  ReadMutationPolyline(backup, view);
  line.assign(view);
}

void BoundaryLineStore::ReadMutationPolyline(platform::LineReader& backup, std::string_view& line) {
  m_mutArena.clear();
  m_mutLine = PolylineT{};
  m_mutLine.lastAttrAt = m_mutArena.addText(LastAttribute(line));
  ReadVertices(backup, line, m_mutArena, m_mutLine);
  if (m_mutLine.nPt == 0) throw InputFormatError("a boundary line has no vertex line");
}

// The end point store is a list in the order first met plus an open-addressing hash table
// of list positions, so that each vertex costs one lookup instead of a scan of the list.
void BoundaryLineStore::GrowEndPointTable() {
  const std::size_t size = m_endPointSlots.empty() ? 1024 : m_endPointSlots.size() * 2;
  m_endPointSlots.assign(size, 0U);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < m_nEndPoints; ++i) {
    const PtT pt = endPoint(i);
    std::size_t slot = PointHash(pt.strC1, pt.strC2) & mask;
    while (m_endPointSlots[slot] != 0) slot = (slot + 1) & mask;
    m_endPointSlots[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

bool BoundaryLineStore::HasEndPoint(std::string_view c1, std::string_view c2) const {
  if (m_nEndPoints == 0) return false;
  const std::size_t mask = m_endPointSlots.size() - 1;
  for (std::size_t slot = PointHash(c1, c2) & mask; m_endPointSlots[slot] != 0;
       slot = (slot + 1) & mask) {
    const PtT pt = endPoint(m_endPointSlots[slot] - 1);
    if (pt.strC1 == c1 && pt.strC2 == c2) return true;
  }
  return false;
}

void BoundaryLineStore::RecordEndPoint(std::size_t vertexIndex) {
  const PtT pt = m_refArena.vertex(vertexIndex);
  if (HasEndPoint(pt.strC1, pt.strC2)) return;
  if (m_nEndPoints + 1 >= std::numeric_limits<std::uint32_t>::max()) {
    throw InputFormatError("too many end points in one table");
  }
  m_aEndPoints.push_back(vertexIndex);
  ++m_nEndPoints;
  if (m_nEndPoints * 2 > m_endPointSlots.size()) {
    GrowEndPointTable();  // places every entry, the new one included
    return;
  }
  const std::size_t mask = m_endPointSlots.size() - 1;
  std::size_t slot = PointHash(pt.strC1, pt.strC2) & mask;
  while (m_endPointSlots[slot] != 0) slot = (slot + 1) & mask;
  m_endPointSlots[slot] = static_cast<std::uint32_t>(m_nEndPoints);
}

void BoundaryLineStore::BuildIndex() {
  if (m_nRefLines > std::numeric_limits<std::uint32_t>::max()) {
    throw InputFormatError("too many boundary lines in one table");
  }
  m_byFirst.clear();
  m_byLast.clear();
  m_closedByAttr.clear();
  m_byFirst.reserve(m_nRefLines);
  m_byLast.reserve(m_nRefLines);
  for (std::size_t i = 0; i < m_nRefLines; ++i) {
    const PolylineT& line = m_aRefLines[i];
    if (line.nPt == 0) continue;  // can never match: a mutation line has vertices
    const auto index = static_cast<std::uint32_t>(i);
    m_byFirst.push_back({VertexKey(line.nPt, refVertex(line, 0)), index});
    m_byLast.push_back({VertexKey(line.nPt, refVertex(line, line.nPt - 1)), index});
    if (line.bClosed) m_closedByAttr.push_back({AttrKey(line.nPt, refLastAttr(line)), index});
  }
  std::sort(m_byFirst.begin(), m_byFirst.end());
  std::sort(m_byLast.begin(), m_byLast.end());
  std::sort(m_closedByAttr.begin(), m_closedByAttr.end());
}

void BoundaryLineStore::Lookup(const std::vector<IndexEntry>& index, std::uint64_t key,
                               std::vector<std::uint32_t>& out) {
  auto it = std::lower_bound(index.begin(), index.end(), IndexEntry{key, 0});
  for (; it != index.end() && it->key == key; ++it) out.push_back(it->line);
}

void BoundaryLineStore::CandidatesForMutLine(std::vector<std::uint32_t>& out) const {
  out.clear();
  const std::size_t n = m_mutLine.nPt;
  if (n == 0 || m_nRefLines == 0) return;
  const PtT first = mutVertex(0);
  const PtT last = mutVertex(n - 1);
  const std::uint64_t firstKey = VertexKey(n, first);
  const std::uint64_t lastKey = VertexKey(n, last);
  Lookup(m_byFirst, firstKey, out);
  Lookup(m_byLast, lastKey, out);
  if (lastKey != firstKey) {
    Lookup(m_byFirst, lastKey, out);
    Lookup(m_byLast, firstKey, out);
  }
  if (m_mutLine.bClosed) Lookup(m_closedByAttr, AttrKey(n, mutLastAttr()), out);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::size_t BoundaryLineStore::bytesHeld() const noexcept {
  return m_refArena.bytesHeld() + m_mutArena.bytesHeld() +
         m_aRefLines.capacity() * sizeof(PolylineT) +
         m_aEndPoints.capacity() * sizeof(std::size_t) +
         m_endPointSlots.capacity() * sizeof(std::uint32_t) +
         (m_byFirst.capacity() + m_byLast.capacity() + m_closedByAttr.capacity()) *
             sizeof(IndexEntry);
}

}  // namespace orvanto::geometry
