#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "geometry/boundary_line_reader.h"
#include "geometry/chunked_array.h"
#include "geometry/hash_index.h"
#include "geometry/line_kinds.h"
#include "geometry/text_hash.h"
#include "geometry/vertex_store.h"

namespace orvanto::geometry {

// A reference line: where the vertex store holds its texts, how many vertices it has, and
// whether it is closed (its first and last vertex coincide). 16 bytes, a power of two, as
// the chunked array wants.
struct ReferenceLine {
  VertexStore::Address at = 0;
  std::uint32_t vertexCount = 0;
  bool closed = false;
};

// A boundary line of the mutation as the store's queries take it: its vertices, its last
// attribute (not trimmed), whether it is closed, and the hash of every vertex.
class MutationLine {
 public:
  // Takes `line`, which must stay valid while this is used (until its reader reads again).
  // Throws InputError, naming the object line, when the line has no vertex line (it has no
  // first and last vertex then) or more than can be counted.
  void assign(const BoundaryLine& line);

  const BoundaryLine& line() const noexcept { return *m_line; }
  std::span<const Vertex> vertices() const noexcept { return m_line->vertices; }
  std::uint32_t vertexCount() const noexcept {
    return static_cast<std::uint32_t>(m_line->vertices.size());
  }
  std::string_view lastAttribute() const noexcept { return m_lastAttribute; }
  bool closed() const noexcept { return m_closed; }
  std::uint64_t vertexHash(std::size_t k) const noexcept { return m_hashes[k]; }
  std::uint64_t ringHash() const noexcept { return m_ringHash; }

 private:
  const BoundaryLine* m_line = nullptr;
  std::string_view m_lastAttribute;
  bool m_closed = false;
  std::vector<std::uint64_t> m_hashes;  // hashPoint of each vertex
  std::uint64_t m_ringHash = 0;         // closed lines: hashRingGroup of count and attribute
};

// The boundary lines of one area-geometry table of the original file (the reference
// lines), and the distinct first and last vertices of those lines (the end points).
//
// The end points sit in a hash index. Each end point also heads the list of the reference
// lines that start or end there, in file order; and for each vertex count and last
// attribute the first closed reference line is noted. These answer the candidate query:
// which reference lines can match a boundary line of the mutation, without a scan of the
// whole table.
class BoundaryLineStore {
 public:
  // Empties the store and loads, as the reference lines, the boundary lines that `lines`
  // hands over up to the end of the table. Their texts are copied; the last attribute of
  // each is taken after white space at the end of its object line is removed. A line
  // without vertices is kept; it is not closed and has no end points. With
  // LineNumbers::Kept the number of each line's object line and its object identifier are
  // kept as well. Throws
  // InputError when the table has more boundary lines than the store can index or a line
  // has more vertices than can be counted.
  enum class LineNumbers { Dropped, Kept };
  void load(BoundaryLineSource& lines, LineNumbers numbers = LineNumbers::Dropped);

  // The same load in steps, for a reader that loads a table a few lines at a time:
  // startLoading() empties the store, add() appends the next boundary line, and
  // finishLoading() completes the last one. The store may only be queried once finished.
  void startLoading(LineNumbers numbers = LineNumbers::Dropped);
  void add(const BoundaryLine& line);
  void finishLoading();

  // Empties the store. The storage is kept for the next table.
  void clear();
  // Empties the store and gives its storage back.
  void releaseMemory();
  // The bytes of memory that the store holds, the storage kept for the next table included.
  std::size_t bytesHeld() const noexcept;

  std::size_t referenceLineCount() const noexcept { return m_lines.size(); }
  // The 1-based number of reference line `i`'s object line in its file; 0 unless the
  // numbers were kept.
  std::int64_t objectLineNumber(std::size_t i) const noexcept {
    return i < m_objectLineNumbers.size() ? m_objectLineNumbers[i] : 0;
  }
  // The object identifier of reference line `i` (objectIdentifier()); empty unless the
  // numbers were kept.
  std::string_view objectIdentifier(std::size_t i) const noexcept {
    if (i >= m_identifierEnds.size()) return {};
    const std::size_t begin = i == 0 ? 0 : m_identifierEnds[i - 1];
    return std::string_view(m_identifiers.data() + begin, m_identifierEnds[i] - begin);
  }
  const ReferenceLine& referenceLine(std::size_t i) const noexcept { return m_lines[i]; }
  std::string_view lastAttribute(const ReferenceLine& line) const noexcept {
    return m_texts.attribute(line.at);
  }
  void vertices(const ReferenceLine& line, std::vector<Vertex>& out) const {
    m_texts.vertices(line.at, line.vertexCount, out);
  }

  // The end points in the order first met; only their coordinates are set.
  std::size_t endPointCount() const noexcept { return m_endPoints.size(); }
  Vertex endPoint(std::size_t i) const noexcept {
    const Vertex vertex = m_texts.vertex(m_endPoints[i].vertex);
    return {{}, vertex.first, vertex.second};
  }
  bool isEndPoint(std::string_view first, std::string_view second) const {
    return findEndPoint(first, second, hashPoint(first, second)) != HashIndex::kNone;
  }
  // Whether vertex `k` of `line` is an end point.
  bool isEndPoint(const MutationLine& line, std::size_t k) const noexcept {
    const Vertex& vertex = line.vertices()[k];
    return findEndPoint(vertex.first, vertex.second, line.vertexHash(k)) != HashIndex::kNone;
  }

  // Fetches the index slots that the queries for `line` look at: every vertex is looked up
  // (the first and the last for the candidates, the inner ones for splitting).
  void prefetchFor(const MutationLine& line) const noexcept;
  // The next step ahead of the queries, some lines after prefetchFor(): fetches the end
  // points that the slots fetched then name, for the vertices of `line`.
  void prefetchEndPointsFor(const MutationLine& line) const noexcept;

  // The candidate query. Sets `out` to the indexes of the reference lines that can be the
  // first match of `line` (BoundaryLineMatcher), in ascending order and without repeats:
  // those with as many vertices whose first or last vertex coincides with the first or
  // last vertex of `line`; and, when `line` is closed, the first closed reference line
  // with as many vertices and the same last attribute, which ends the list.
  //
  // No other reference line can be the first in file order to match: each of the four
  // vertex walks of the matching starts only where an end of the reference line coincides
  // with an end of `line`, and the ring test passes every closed line of that count and
  // attribute, so it is the first of those that matches if nothing before it does. A
  // change to the matching tests must keep this true (the equivalence test of the
  // matching against a plain scan checks it).
  void candidates(const MutationLine& line, std::vector<std::uint32_t>& out) const;

 private:
  // An end point: where its vertex is held, and the list of the reference lines that start
  // or end there (nodes 2 x line + 0 for a line's start, 2 x line + 1 for its end; 1 is
  // added so that 0 means none).
  struct EndPoint {
    VertexStore::Address vertex;
    std::uint32_t head;
    std::uint32_t tail;
  };

  // A reference line just added, with what is needed to record its ends.
  struct AddedLine {
    std::uint32_t index = 0;
    VertexStore::Record record;
    Vertex first;  // views into the vertex store
    Vertex last;
    std::uint64_t firstHash = 0;
    std::uint64_t lastHash = 0;
    std::uint64_t ringHash = 0;  // closed lines
  };

  AddedLine addLine(const BoundaryLine& line);
  void recordEnds(const AddedLine& added);
  void recordEndPoint(VertexStore::Address at, const Vertex& vertex, std::uint64_t hash,
                      std::uint32_t node);
  void recordRing(std::uint32_t line, std::uint64_t hash);
  std::uint32_t findEndPoint(std::string_view first, std::string_view second,
                             std::uint64_t hash) const noexcept;
  std::uint32_t findRingGroup(std::uint32_t vertexCount, std::string_view attribute,
                              std::uint64_t hash) const noexcept;
  void addCandidates(std::uint32_t firstNode, std::uint32_t vertexCount, std::uint32_t before,
                     std::vector<std::uint32_t>& out) const;

  VertexStore m_texts;
  ChunkedArray<ReferenceLine> m_lines;
  ChunkedArray<EndPoint> m_endPoints;  // in the order first met
  HashIndex m_endPointIndex;
  ChunkedArray<std::uint32_t> m_nextAtEndPoint;  // per node: the next node + 1 at its end point
  std::vector<std::uint32_t> m_ringGroups;       // the first closed line of a count and attribute
  HashIndex m_ringGroupIndex;
  ChunkedArray<std::int64_t> m_objectLineNumbers;  // per reference line, when kept
  std::vector<char> m_identifiers;                 // the object identifiers, one after the other
  ChunkedArray<std::uint64_t> m_identifierEnds;    // where each ends in m_identifiers
  LineNumbers m_numbers = LineNumbers::Dropped;
  // The line added last, whose ends are recorded once the next line has been added: by
  // then the index slots that they need, fetched ahead, are in the cache.
  std::optional<AddedLine> m_endsToRecord;
};

}  // namespace orvanto::geometry
