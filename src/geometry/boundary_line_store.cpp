#include "geometry/boundary_line_store.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "geometry/input_error.h"
#include "text/byte_strings.h"

namespace orvanto::geometry {

namespace {

// Node numbers of the end point lists (2 x line + 1 + 1) must fit in 32 bits.
constexpr std::size_t kMaxLines = 0x7ffffffeU;
constexpr std::size_t kMaxVertices = std::numeric_limits<std::uint32_t>::max();

// Appends node (+ 1) `node` to a list given by its first and last node (+ 1).
void link(std::uint32_t& head, std::uint32_t& tail, ChunkedArray<std::uint32_t>& next,
          std::uint32_t node) {
  if (tail == 0) {
    head = node;
  } else {
    next[tail - 1] = node;
  }
  tail = node;
}

}  // namespace

// ---- MutationLine ---------------------------------------------------------------------

void MutationLine::assign(const BoundaryLine& line) {
  const std::size_t count = line.vertices.size();
  if (count == 0) {
    throw InputError(InputError::Kind::BoundaryLineWithoutVertices, std::string(line.objectLine));
  }
  if (count > kMaxVertices) {
    throw InputError(InputError::Kind::TooManyVertices, std::string(line.objectLine));
  }
  m_line = &line;
  m_lastAttribute = geometry::lastAttribute(line.objectLine);
  m_closed = coincide(line.vertices.front(), line.vertices.back());
  m_hashes.clear();
  for (const Vertex& vertex : line.vertices) {
    m_hashes.push_back(hashPoint(vertex.first, vertex.second));
  }
  m_ringHash = m_closed ? hashRingGroup(count, m_lastAttribute) : 0;
}

// ---- Loading the reference lines ------------------------------------------------------

void BoundaryLineStore::clear() {
  m_endsToRecord.reset();
  m_texts.clear();
  m_lines.clear();
  m_endPoints.clear();
  m_endPointIndex.clear();
  m_nextAtEndPoint.clear();
  m_ringGroups.clear();
  m_ringGroupIndex.clear();
  m_objectLineNumbers.clear();
  m_identifiers.clear();
  m_identifierEnds.clear();
}

void BoundaryLineStore::releaseMemory() {
  m_endsToRecord.reset();
  m_texts.releaseMemory();
  m_lines.releaseMemory();
  m_endPoints.releaseMemory();
  m_endPointIndex.releaseMemory();
  m_nextAtEndPoint.releaseMemory();
  std::vector<std::uint32_t>().swap(m_ringGroups);
  m_ringGroupIndex.releaseMemory();
  m_objectLineNumbers.releaseMemory();
  std::vector<char>().swap(m_identifiers);
  m_identifierEnds.releaseMemory();
}

std::size_t BoundaryLineStore::bytesHeld() const noexcept {
  return m_texts.bytesHeld() + m_lines.bytesHeld() + m_endPoints.bytesHeld() +
         m_endPointIndex.bytesHeld() + m_nextAtEndPoint.bytesHeld() +
         m_ringGroups.capacity() * sizeof(std::uint32_t) + m_ringGroupIndex.bytesHeld() +
         m_objectLineNumbers.bytesHeld() + m_identifiers.capacity() + m_identifierEnds.bytesHeld();
}

void BoundaryLineStore::load(BoundaryLineSource& lines, LineNumbers numbers) {
  startLoading(numbers);
  while (const BoundaryLine* line = lines.next()) add(*line);
  finishLoading();
}

void BoundaryLineStore::startLoading(LineNumbers numbers) {
  clear();
  m_numbers = numbers;
  m_endsToRecord.reset();
}

// The order of the records is that of the lines, although each line's ends are recorded
// one line late.
void BoundaryLineStore::add(const BoundaryLine& line) {
  const AddedLine added = addLine(line);
  if (m_numbers == LineNumbers::Kept) {
    m_objectLineNumbers.append(line.objectLineNumber);
    const std::string_view identifier = geometry::objectIdentifier(line.objectLine);
    m_identifiers.insert(m_identifiers.end(), identifier.begin(), identifier.end());
    m_identifierEnds.append(m_identifiers.size());
  }
  const ReferenceLine& reference = m_lines[added.index];
  if (reference.vertexCount > 0) {
    m_endPointIndex.prefetchSlot(added.firstHash);
    m_endPointIndex.prefetchSlot(added.lastHash);
  }
  if (reference.closed) m_ringGroupIndex.prefetchSlot(added.ringHash);
  if (m_endsToRecord) recordEnds(*m_endsToRecord);
  m_endsToRecord = added;
}

void BoundaryLineStore::finishLoading() {
  if (m_endsToRecord) recordEnds(*m_endsToRecord);
  m_endsToRecord.reset();
}

// Appends a reference line; its ends are left to recordEnds.
BoundaryLineStore::AddedLine BoundaryLineStore::addLine(const BoundaryLine& line) {
  if (m_lines.size() >= kMaxLines) {
    throw InputError(InputError::Kind::TooManyBoundaryLines, std::string(line.objectLine));
  }
  if (line.vertices.size() > kMaxVertices) {
    throw InputError(InputError::Kind::TooManyVertices, {});
  }
  AddedLine added;
  added.index = static_cast<std::uint32_t>(m_lines.size());
  added.record =
      m_texts.add(geometry::lastAttribute(text::trimRight(line.objectLine)), line.vertices);
  ReferenceLine reference;
  reference.at = added.record.line;
  reference.vertexCount = static_cast<std::uint32_t>(line.vertices.size());
  if (reference.vertexCount > 0) {
    added.first = m_texts.vertex(added.record.firstVertex);
    added.last = m_texts.vertex(added.record.lastVertex);
    reference.closed = coincide(added.first, added.last);
    // Hashed as read: a plain vertex line holds its coordinate pair as one text, which
    // hashes faster than the two texts apart in the store (the hash is the same).
    added.firstHash = hashPoint(line.vertices.front().first, line.vertices.front().second);
    added.lastHash = hashPoint(line.vertices.back().first, line.vertices.back().second);
    if (reference.closed) {
      added.ringHash = hashRingGroup(reference.vertexCount, m_texts.attribute(reference.at));
    }
  }
  m_nextAtEndPoint.append(0);
  m_nextAtEndPoint.append(0);
  m_lines.append(reference);
  return added;
}

// Records the first vertex of a reference line as an end point, then its last one; a
// closed line's last vertex is its first, and the line may head its ring group instead.
void BoundaryLineStore::recordEnds(const AddedLine& added) {
  const ReferenceLine& reference = m_lines[added.index];
  if (reference.vertexCount == 0) return;
  recordEndPoint(added.record.firstVertex, added.first, added.firstHash, 2 * added.index + 1);
  if (reference.closed) {
    recordRing(added.index, added.ringHash);
  } else {
    recordEndPoint(added.record.lastVertex, added.last, added.lastHash, 2 * added.index + 2);
  }
}

// Adds the vertex as an end point unless one has its coordinates, and lists the line's
// node at that end point.
void BoundaryLineStore::recordEndPoint(VertexStore::Address at, const Vertex& vertex,
                                       std::uint64_t hash, std::uint32_t node) {
  std::uint32_t entry = findEndPoint(vertex.first, vertex.second, hash);
  if (entry == HashIndex::kNone) {
    entry = static_cast<std::uint32_t>(m_endPoints.size());
    m_endPoints.append({at, 0, 0});
    m_endPointIndex.insert(hash, entry);
  }
  EndPoint& endPoint = m_endPoints[entry];
  link(endPoint.head, endPoint.tail, m_nextAtEndPoint, node);
}

// Notes a closed line as the first of its vertex count and last attribute, unless an
// earlier one is noted already.
void BoundaryLineStore::recordRing(std::uint32_t line, std::uint64_t hash) {
  const ReferenceLine& reference = m_lines[line];
  if (findRingGroup(reference.vertexCount, lastAttribute(reference), hash) == HashIndex::kNone) {
    m_ringGroups.push_back(line);
    m_ringGroupIndex.insert(hash, static_cast<std::uint32_t>(m_ringGroups.size() - 1));
  }
}

// ---- Queries --------------------------------------------------------------------------

std::uint32_t BoundaryLineStore::findEndPoint(std::string_view first, std::string_view second,
                                              std::uint64_t hash) const noexcept {
  return m_endPointIndex.find(hash, [&](std::uint32_t entry) {
    return m_texts.hasCoordinates(m_endPoints[entry].vertex, first, second);
  });
}

std::uint32_t BoundaryLineStore::findRingGroup(std::uint32_t vertexCount,
                                               std::string_view attribute,
                                               std::uint64_t hash) const noexcept {
  return m_ringGroupIndex.find(hash, [&](std::uint32_t entry) {
    const ReferenceLine& first = m_lines[m_ringGroups[entry]];
    return first.vertexCount == vertexCount && lastAttribute(first) == attribute;
  });
}

void BoundaryLineStore::prefetchFor(const MutationLine& line) const noexcept {
  for (std::size_t k = 0; k < line.vertexCount(); ++k) {
    m_endPointIndex.prefetchSlot(line.vertexHash(k));
  }
  if (line.closed()) m_ringGroupIndex.prefetchSlot(line.ringHash());
}

void BoundaryLineStore::prefetchEndPointsFor(const MutationLine& line) const noexcept {
  for (std::size_t k = 0; k < line.vertexCount(); ++k) {
    m_endPointIndex.peekHomeSlot(line.vertexHash(k),
                                 [&](std::uint32_t entry) { prefetch(&m_endPoints[entry]); });
  }
}

// The lines of an end point's list, in file order, that have `vertexCount` vertices and
// come before line `before`.
void BoundaryLineStore::addCandidates(std::uint32_t firstNode, std::uint32_t vertexCount,
                                      std::uint32_t before, std::vector<std::uint32_t>& out) const {
  for (std::uint32_t node = firstNode; node != 0; node = m_nextAtEndPoint[node - 1]) {
    const std::uint32_t line = (node - 1) / 2;
    if (line >= before) break;
    if (m_lines[line].vertexCount == vertexCount) out.push_back(line);
  }
}

void BoundaryLineStore::candidates(const MutationLine& line,
                                   std::vector<std::uint32_t>& out) const {
  out.clear();
  const std::uint32_t count = line.vertexCount();
  if (count == 0 || m_lines.size() == 0) return;
  // A closed line matches the first closed reference line of its vertex count and last
  // attribute by the ring test, if no line before that one matches.
  std::uint32_t ring = HashIndex::kNone;
  if (line.closed()) {
    const std::uint32_t group = findRingGroup(count, line.lastAttribute(), line.ringHash());
    if (group != HashIndex::kNone) ring = m_ringGroups[group];
  }
  int lists = 0;  // each list is in file order; two of them need merging
  const std::uint32_t atFirst = findEndPoint(line.vertices().front().first,
                                             line.vertices().front().second, line.vertexHash(0));
  if (atFirst != HashIndex::kNone) {
    addCandidates(m_endPoints[atFirst].head, count, ring, out);
    ++lists;
  }
  if (!line.closed()) {  // a closed line ends where it starts
    const Vertex& last = line.vertices().back();
    const std::uint32_t atLast = findEndPoint(last.first, last.second, line.vertexHash(count - 1));
    if (atLast != HashIndex::kNone) {
      addCandidates(m_endPoints[atLast].head, count, ring, out);
      ++lists;
    }
  }
  if (lists > 1) {
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
  if (ring != HashIndex::kNone) out.push_back(ring);
}

}  // namespace orvanto::geometry
