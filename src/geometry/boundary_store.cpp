#include "geometry/boundary_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace orvanto::geometry {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::uint32_t kNoEntry = 0xffffffffU;

// Node numbers of the end point lists (2 x line + 1 + 1) must fit in 32 bits.
constexpr std::size_t kMaxRefLines = 0x7ffffffeU;

bool IsElin(std::string_view line) { return line == "ELIN"; }

// ---- Hashing of short texts -----------------------------------------------------------------
// Coordinates are a dozen bytes: they are taken 8 bytes at a time (the last 1 to 7 bytes
// by overlapping loads), each word folded in by a multiplication.

std::uint64_t Load64(const char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

std::uint64_t Load32(const char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

std::uint64_t Fold(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 31);
}

std::uint64_t HashText(std::uint64_t h, std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  h = Fold(h, n);
  for (; n >= 8; p += 8, n -= 8) h = Fold(h, Load64(p));
  if (n >= 4) return Fold(h, (Load32(p) << 32) | Load32(p + n - 4));
  if (n > 0) {
    return Fold(h, (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                       (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
                       std::uint64_t{static_cast<unsigned char>(p[n - 1])});
  }
  return h;
}

// Asks for the cache line at `address` ahead of its use.
void Prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

std::uint64_t Finish(std::uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  return h ^ (h >> 32);
}

// ---- Open-addressing tables of entry indexes ----------------------------------------------------
// A slot holds the upper 32 bits of the entry's hash (its tag) and the entry index + 1;
// 0 marks a free slot. The tag chooses the home slot and rules out most other entries
// before their texts are compared.

std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

void Place(SlotArray& slots, std::uint32_t tag, std::uint32_t index) {
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = tag & mask;
  while (slots[slot] != 0) slot = (slot + 1) & mask;
  slots[slot] = (std::uint64_t{tag} << 32) | (std::uint64_t{index} + 1);
}

// Adds entry `index`; `count` is the number of entries with it. Keeps the table at most
// half full.
void Insert(SlotArray& slots, std::uint64_t hash, std::uint32_t index, std::size_t count) {
  if (count * 2 > slots.size()) {
    SlotArray old;
    old.swap(slots);
    slots.reset(old.empty() ? 1024 : old.size() * 2);
    for (std::size_t i = 0; i < old.size(); ++i) {
      const std::uint64_t slot = old[i];
      if (slot != 0) {
        Place(slots, static_cast<std::uint32_t>(slot >> 32), static_cast<std::uint32_t>(slot) - 1);
      }
    }
  }
  Place(slots, Tag(hash), index);
}

// The first entry with this hash's tag for which `same(index)` holds, or kNoEntry.
template <typename Same>
std::uint32_t Probe(const SlotArray& slots, std::uint64_t hash, Same&& same) {
  if (slots.empty()) return kNoEntry;
  const std::size_t mask = slots.size() - 1;
  const std::uint32_t tag = Tag(hash);
  for (std::size_t slot = tag & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t value = slots[slot];
    if (value == 0) return kNoEntry;
    if (static_cast<std::uint32_t>(value >> 32) == tag) {
      const auto index = static_cast<std::uint32_t>(value) - 1;
      if (same(index)) return index;
    }
  }
}

// Appends node (+ 1) `node` to a list given by its first and last node (+ 1).
void Link(std::uint32_t& head, std::uint32_t& tail, ChunkedArray<std::uint32_t>& next,
          std::uint32_t node) {
  if (tail == 0) {
    head = node;
  } else {
    next[tail - 1] = node;
  }
  tail = node;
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

// One pass over the line; every vertex line of both files goes through here.
PtT SplitVertexLine(std::string_view line) {
  auto isWhite = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  auto view = [](const char* from, const char* to) {
    return std::string_view(from, static_cast<std::size_t>(to - from));
  };
  PtT pt;
  const char* at = line.data();
  const char* end = at + line.size();
  const char* blank = at;
  while (blank != end && *blank != ' ') ++blank;
  pt.strKeyword = view(at, blank);
  if (blank == end) return pt;

  // The rest after the keyword's blank, trimmed at both ends.
  at = blank + 1;
  while (at != end && isWhite(*at)) ++at;
  while (end != at && isWhite(end[-1])) --end;
  blank = at;
  while (blank != end && *blank != ' ') ++blank;
  pt.strC1 = view(at, blank);
  if (blank == end) return pt;

  // The rest after the first coordinate's blank, trimmed at both ends (its end already is).
  at = blank + 1;
  while (at != end && isWhite(*at)) ++at;
  blank = at;
  while (blank != end && *blank != ' ') ++blank;
  pt.strC2 = view(at, blank);
  return pt;
}

std::string_view LastAttribute(std::string_view objeLine) {
  const std::size_t blank = objeLine.rfind(' ');
  return blank == std::string_view::npos ? objeLine : objeLine.substr(blank + 1);
}

// ---- SlotArray ------------------------------------------------------------------------

void SlotArray::reset(std::size_t size) {
  m_slots = platform::AllocateLargeArray<std::uint64_t>(size, true);
  m_size = size;
  clear();
}

void SlotArray::clear() noexcept {
  if (m_size > 0) std::memset(m_slots.get(), 0, m_size * sizeof(std::uint64_t));
}

// ---- VertexArena ----------------------------------------------------------------------

void VertexArena::clear() noexcept {
  m_current = 0;
  m_used = 0;
  m_recordStart = 0;
}

void VertexArena::startRecord() { m_recordStart = m_used; }

void VertexArena::appendText(std::string_view text) {
  const std::size_t needed = text.size() + 10;  // the bytes and the longest length
  if (m_blocks.empty() || m_blocks[m_current].size - m_used < needed) {
    moveRecordToNewBlock(needed);
  }
  char* const base = m_blocks[m_current].bytes.get();
  char* out = base + m_used;
  std::size_t length = text.size();
  while (length >= 0x80) {
    *out++ = static_cast<char>(0x80 | (length & 0x7f));
    length >>= 7;
  }
  *out++ = static_cast<char>(length);
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  m_used = static_cast<std::size_t>(out - base) + text.size();
}

// The current record does not fit into the rest of its block: it moves to the next block,
// a kept one when that is large enough for it and the next text, else a new one.
void VertexArena::moveRecordToNewBlock(std::size_t needed) {
  const std::size_t recordBytes = m_used - m_recordStart;
  const std::size_t next = m_blocks.empty() ? 0 : m_current + 1;
  if (next == m_blocks.size() || m_blocks[next].size < recordBytes + needed) {
    const std::size_t size =
        std::max(next == 0 ? kFirstBlockSize : kBlockSize, 2 * (recordBytes + needed));
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(next),
                    Block{platform::AllocateLargeArray<char>(size, next > 0), size});
  }
  if (recordBytes > 0) {
    std::memcpy(m_blocks[next].bytes.get(), m_blocks[m_current].bytes.get() + m_recordStart,
                recordBytes);
  }
  m_current = next;
  m_recordStart = 0;
  m_used = recordBytes;
}

std::size_t VertexArena::bytesHeld() const noexcept {
  std::size_t bytes = m_blocks.capacity() * sizeof(Block);
  for (const Block& block : m_blocks) bytes += block.size;
  return bytes;
}

// ---- BoundaryLineStore ----------------------------------------------------------------

void BoundaryLineStore::Clear() {
  m_refArena.clear();
  m_aRefLines.clear();
  m_nRefLines = 0;
  m_aEndPoints.clear();
  m_nEndPoints = 0;
  m_endPointSlots.clear();
  m_closedSlots.clear();
  m_endLinks.clear();
  m_closedGroups.clear();
  m_mutBytes.clear();
  m_mutOffsets.clear();
  m_mutPts.clear();
  m_mutHashes.clear();
  m_mutLastAttr = {};
  m_mutLine = PolylineT{};
}

std::uint64_t BoundaryLineStore::PointHash(std::string_view c1, std::string_view c2) noexcept {
  return Finish(HashText(HashText(0x243f6a8885a308d3ULL, c1), c2));
}

std::uint64_t BoundaryLineStore::GroupHash(std::size_t nPt, std::string_view attr) noexcept {
  return Finish(HashText(Fold(0x13198a2e03707344ULL, nPt), attr));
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

void BoundaryLineStore::ReadOriginalPolyline(platform::LineReader& original,
                                             std::string_view& line) {
  LineEnds ends = ReadReferenceLine(original, line);
  HashEnds(ends);
  RecordEnds(ends);
}

void BoundaryLineStore::ReadReferenceTable(platform::LineReader& original, std::string_view& line) {
  // Each line's end points are recorded once the next line has been read: by then the
  // slots of the end point table that they need, fetched ahead, are in the cache. The
  // order of the records is that of the lines.
  LineEnds pending;
  bool anyPending = false;
  while (line != "ETAB") {
    if (!original.readLine(line)) break;
    if (line.substr(0, 4) != "OBJE") continue;
    LineEnds ends = ReadReferenceLine(original, line);
    HashEnds(ends);
    if (ends.nPt > 0 && !m_endPointSlots.empty()) {
      const std::size_t mask = m_endPointSlots.size() - 1;
      Prefetch(&m_endPointSlots[Tag(ends.firstHash) & mask]);
      Prefetch(&m_endPointSlots[Tag(ends.lastHash) & mask]);
    }
    if (m_aRefLines[ends.index].bClosed && !m_closedSlots.empty()) {
      Prefetch(&m_closedSlots[Tag(ends.groupHash) & (m_closedSlots.size() - 1)]);
    }
    if (anyPending) RecordEnds(pending);
    pending = ends;
    anyPending = true;
  }
  if (anyPending) RecordEnds(pending);
}

// Reads the vertex lines of a reference line and appends it; its end points are left to
// RecordEnds.
BoundaryLineStore::LineEnds BoundaryLineStore::ReadReferenceLine(platform::LineReader& original,
                                                                 std::string_view& line) {
  if (m_nRefLines >= kMaxRefLines)
    throw InputError(InputError::Kind::TooManyBoundaryLines, std::string(line));
  m_refArena.startRecord();
  m_refArena.appendText(LastAttribute(TrimRight(line)));
  const std::size_t firstAt = m_refArena.recordSize();
  std::size_t lastAt = firstAt;
  std::size_t nPt = 0;
  while (original.readLine(line) && !IsElin(line)) {
    const PtT pt = SplitVertexLine(line);
    lastAt = m_refArena.recordSize();
    m_refArena.appendText(pt.strKeyword);
    m_refArena.appendText(pt.strC1);
    m_refArena.appendText(pt.strC2);
    ++nPt;
  }
  if (nPt > std::numeric_limits<std::uint32_t>::max()) {
    throw InputError(InputError::Kind::TooManyVertices, {});
  }

  PolylineT polyline;
  polyline.at = m_refArena.recordAddress();
  polyline.nPt = static_cast<std::uint32_t>(nPt);
  LineEnds ends;
  ends.index = static_cast<std::uint32_t>(m_nRefLines);
  ends.nPt = polyline.nPt;
  ends.firstAt = polyline.at + firstAt;
  ends.lastAt = polyline.at + lastAt;
  m_endLinks.push_back(0);
  m_endLinks.push_back(0);
  if (nPt > 0) {  // a line without vertices is not closed and has no end point
    const char* cursor = m_refArena.bytes(ends.firstAt);
    ends.first = VertexArena::readVertex(cursor);
    cursor = m_refArena.bytes(ends.lastAt);
    ends.last = VertexArena::readVertex(cursor);
    polyline.bClosed = Coincide(ends.first, ends.last);
  }
  m_aRefLines.push_back(polyline);
  ++m_nRefLines;
  return ends;
}

void BoundaryLineStore::HashEnds(LineEnds& ends) const noexcept {
  if (ends.nPt == 0) return;
  ends.firstHash = PointHash(ends.first.strC1, ends.first.strC2);
  ends.lastHash = PointHash(ends.last.strC1, ends.last.strC2);
  const PolylineT& polyline = m_aRefLines[ends.index];
  if (polyline.bClosed) ends.groupHash = GroupHash(polyline.nPt, refLastAttr(polyline));
}

// Records the first vertex of a reference line in the end point store, then its last one;
// a closed line's last vertex is its first.
void BoundaryLineStore::RecordEnds(const LineEnds& ends) {
  if (ends.nPt == 0) return;
  RecordEndPoint(ends.firstAt, ends.first, ends.firstHash, 2 * ends.index + 1);
  const PolylineT& polyline = m_aRefLines[ends.index];
  if (polyline.bClosed) {
    RecordClosedLine(ends.index, refLastAttr(polyline), ends.groupHash);
  } else {
    RecordEndPoint(ends.lastAt, ends.last, ends.lastHash, 2 * ends.index + 2);
  }
}

void BoundaryLineStore::ReadMutationPolyline(platform::LineReader& backup, std::string_view& line) {
  m_mutBytes.clear();
  m_mutOffsets.clear();
  m_mutPts.clear();
  m_mutBytes.append(LastAttribute(line));
  const std::size_t attrLength = m_mutBytes.size();
  while (backup.readLine(line) && !IsElin(line)) {
    const PtT pt = SplitVertexLine(line);
    for (const std::string_view text : {pt.strKeyword, pt.strC1, pt.strC2}) {
      m_mutOffsets.push_back(m_mutBytes.size());
      m_mutBytes.append(text);
    }
  }
  m_mutOffsets.push_back(m_mutBytes.size());

  // The texts are all in place: now the views.
  const std::string_view bytes(m_mutBytes);
  m_mutLastAttr = bytes.substr(0, attrLength);
  const std::size_t nPt = m_mutOffsets.size() / 3;
  auto text = [&](std::size_t i) {
    return bytes.substr(m_mutOffsets[i], m_mutOffsets[i + 1] - m_mutOffsets[i]);
  };
  for (std::size_t k = 0; k < nPt; ++k) {
    m_mutPts.push_back({text(3 * k), text(3 * k + 1), text(3 * k + 2)});
  }
  if (nPt > std::numeric_limits<std::uint32_t>::max()) {
    throw InputError(InputError::Kind::TooManyVertices, {});
  }
  // Every vertex is looked up in the end point table: the first and the last for the
  // candidates, the inner ones for splitting. Their slots are fetched now, together.
  m_mutHashes.clear();
  for (const PtT& pt : m_mutPts) {
    m_mutHashes.push_back(PointHash(pt.strC1, pt.strC2));
    if (!m_endPointSlots.empty()) {
      Prefetch(&m_endPointSlots[Tag(m_mutHashes.back()) & (m_endPointSlots.size() - 1)]);
    }
  }
  m_mutLine = PolylineT{};
  m_mutLine.nPt = static_cast<std::uint32_t>(nPt);
  m_mutLine.bClosed = nPt > 0 && Coincide(m_mutPts.front(), m_mutPts.back());
  if (m_mutLine.bClosed) {
    m_mutGroupHash = GroupHash(nPt, m_mutLastAttr);
    if (!m_closedSlots.empty()) {
      Prefetch(&m_closedSlots[Tag(m_mutGroupHash) & (m_closedSlots.size() - 1)]);
    }
  }
  if (nPt == 0) throw InputError(InputError::Kind::BoundaryLineWithoutVertices, {});
}

PtT BoundaryLineStore::refVertex(const PolylineT& line, std::size_t k) const {
  const char* cursor = m_refArena.bytes(line.at);
  VertexArena::readText(cursor);  // the last attribute
  for (std::size_t skip = 0; skip < 3 * k; ++skip) VertexArena::readText(cursor);
  return VertexArena::readVertex(cursor);
}

void BoundaryLineStore::refVertices(const PolylineT& line, std::vector<PtT>& out) const {
  out.clear();
  const char* cursor = m_refArena.bytes(line.at);
  VertexArena::readText(cursor);  // the last attribute
  for (std::size_t k = 0; k < line.nPt; ++k) out.push_back(VertexArena::readVertex(cursor));
}

PtT BoundaryLineStore::endPoint(std::size_t i) const {
  const char* cursor = m_refArena.bytes(m_aEndPoints[i].vertexAt);
  PtT pt = VertexArena::readVertex(cursor);
  pt.strKeyword = {};
  return pt;
}

std::uint32_t BoundaryLineStore::FindEndPoint(std::string_view c1, std::string_view c2,
                                              std::uint64_t hash) const noexcept {
  return Probe(m_endPointSlots, hash, [&](std::uint32_t index) {
    const char* cursor = m_refArena.bytes(m_aEndPoints[index].vertexAt);
    VertexArena::readText(cursor);  // the keyword
    return VertexArena::readText(cursor) == c1 && VertexArena::readText(cursor) == c2;
  });
}

std::uint32_t BoundaryLineStore::FindClosedGroup(std::uint32_t nPt, std::string_view attr,
                                                 std::uint64_t hash) const noexcept {
  return Probe(m_closedSlots, hash, [&](std::uint32_t index) {
    const PolylineT& member = m_aRefLines[m_closedGroups[index]];
    return member.nPt == nPt && refLastAttr(member) == attr;
  });
}

// Adds the vertex to the end point store unless an entry has its coordinates, and lists
// the line's node at that entry.
void BoundaryLineStore::RecordEndPoint(VertexArena::Address vertexAt, const PtT& vertex,
                                       std::uint64_t hash, std::uint32_t node) {
  std::uint32_t entry = FindEndPoint(vertex.strC1, vertex.strC2, hash);
  if (entry == kNoEntry) {
    entry = static_cast<std::uint32_t>(m_nEndPoints);
    m_aEndPoints.push_back({vertexAt, 0, 0});
    ++m_nEndPoints;
    Insert(m_endPointSlots, hash, entry, m_nEndPoints);
  }
  EndPoint& endPoint = m_aEndPoints[entry];
  Link(endPoint.head, endPoint.tail, m_endLinks, node);
}

void BoundaryLineStore::RecordClosedLine(std::uint32_t line, std::string_view attr,
                                         std::uint64_t hash) {
  const std::uint32_t nPt = m_aRefLines[line].nPt;
  if (FindClosedGroup(nPt, attr, hash) == kNoEntry) {
    m_closedGroups.push_back(line);
    Insert(m_closedSlots, hash, static_cast<std::uint32_t>(m_closedGroups.size() - 1),
           m_closedGroups.size());
  }
}

// The lines of an end point's list, in file order, that have `nPt` vertices and come
// before line `before`.
void BoundaryLineStore::AddCandidates(std::uint32_t firstNode, std::uint32_t nPt,
                                      std::uint32_t before, std::vector<std::uint32_t>& out) const {
  for (std::uint32_t node = firstNode; node != 0; node = m_endLinks[node - 1]) {
    const std::uint32_t line = (node - 1) / 2;
    if (line >= before) break;
    if (m_aRefLines[line].nPt == nPt) out.push_back(line);
  }
}

void BoundaryLineStore::CandidatesForMutLine(std::vector<std::uint32_t>& out) const {
  out.clear();
  const std::uint32_t n = m_mutLine.nPt;
  if (n == 0 || m_nRefLines == 0) return;
  // A closed line may match the first closed reference line of its vertex count and last
  // attribute by the ring test; if no line before that one matches, that one does.
  std::uint32_t ring = kNoEntry;
  if (m_mutLine.bClosed) {
    const std::uint32_t group = FindClosedGroup(n, m_mutLastAttr, m_mutGroupHash);
    if (group != kNoEntry) ring = m_closedGroups[group];
  }
  int lists = 0;  // each list is in file order; several of them need merging
  const PtT& first = m_mutPts.front();
  const std::uint32_t atFirst = FindEndPoint(first.strC1, first.strC2, m_mutHashes.front());
  if (atFirst != kNoEntry) {
    AddCandidates(m_aEndPoints[atFirst].head, n, ring, out);
    ++lists;
  }
  if (!m_mutLine.bClosed) {  // a closed line ends where it starts
    const PtT& last = m_mutPts.back();
    const std::uint32_t atLast = FindEndPoint(last.strC1, last.strC2, m_mutHashes.back());
    if (atLast != kNoEntry) {
      AddCandidates(m_aEndPoints[atLast].head, n, ring, out);
      ++lists;
    }
  }
  if (lists > 1) {
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
  if (ring != kNoEntry) out.push_back(ring);
}

std::size_t BoundaryLineStore::bytesHeld() const noexcept {
  return m_refArena.bytesHeld() + m_aRefLines.bytesHeld() + m_aEndPoints.bytesHeld() +
         m_endPointSlots.bytesHeld() + m_closedSlots.bytesHeld() + m_endLinks.bytesHeld() +
         m_closedGroups.capacity() * sizeof(std::uint32_t) + m_mutBytes.capacity() +
         m_mutOffsets.capacity() * sizeof(std::size_t) + m_mutPts.capacity() * sizeof(PtT) +
         m_mutHashes.capacity() * sizeof(std::uint64_t);
}

}  // namespace orvanto::geometry
