#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "geometry/input_error.h"
#include "platform/large_memory.h"
#include "platform/line_reader.h"

namespace orvanto::geometry {

// One vertex of a boundary line: keyword and two coordinates, as text. The views point
// into the store that holds the vertex (or into the line it was split from).
struct PtT {
  std::string_view strKeyword;
  std::string_view strC1;
  std::string_view strC2;
};

// One boundary line. Its last attribute and its vertices are held by the owning store.
struct PolylineT {
  std::uint64_t at = 0;   // where the store holds the line's texts
  std::uint32_t nPt = 0;  // number of vertex lines read
  bool bClosed = false;   // first and last vertex have equal coordinates
};

// Splits a vertex line into keyword and two coordinates: the keyword ends at the first
// blank; the rest, trimmed of white space, gives the first coordinate up to its first
// blank; what follows, trimmed again, gives the second coordinate up to its first blank.
PtT SplitVertexLine(std::string_view line);

// The text after the last blank of an OBJE line (the whole line when it has no blank).
std::string_view LastAttribute(std::string_view objeLine);

// Removes blanks, tabs, CR, LF, VT and FF at the end (and, for Trim, also at the start).
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

inline bool Coincide(const PtT& a, const PtT& b) {
  return a.strC1 == b.strC1 && a.strC2 == b.strC2;
}

// A growing array held in chunks that never move: growing copies nothing and never holds
// the old and the new storage at once. A chunk is a large page; all but the first are
// offered to the system as such. A chunk is allocated without being filled; its elements
// are made as they are added. Chunks are kept for reuse when the array is cleared.
template <typename T>
class ChunkedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  static_assert((sizeof(T) & (sizeof(T) - 1)) == 0 && sizeof(T) <= 64);

 public:
  T& operator[](std::size_t i) noexcept { return m_chunks[i >> kChunkBits].get()[i & kChunkMask]; }
  const T& operator[](std::size_t i) const noexcept {
    return m_chunks[i >> kChunkBits].get()[i & kChunkMask];
  }
  std::size_t size() const noexcept { return m_size; }
  void push_back(const T& value) {
    if ((m_size >> kChunkBits) == m_chunks.size()) {
      m_chunks.push_back(platform::AllocateLargeArray<T>(kChunkSize, !m_chunks.empty()));
    }
    ::new (static_cast<void*>(&(*this)[m_size])) T(value);
    ++m_size;
  }
  void clear() noexcept { m_size = 0; }
  std::size_t bytesHeld() const noexcept {
    return m_chunks.capacity() * sizeof(m_chunks[0]) + m_chunks.size() * kChunkSize * sizeof(T);
  }

 private:
  static constexpr unsigned Log2(std::size_t n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }
  static constexpr unsigned kChunkBits = Log2(platform::kLargePage / sizeof(T));
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
  static constexpr std::size_t kChunkMask = kChunkSize - 1;

  std::vector<platform::LargeBlock<T>> m_chunks;
  std::size_t m_size = 0;
};

// Compact storage of the reference lines. Each line is one record of texts: its last
// attribute, then keyword, first and second coordinate of every vertex; each text is its
// length (7 bits a byte, high bit set on all but the last byte) followed by its bytes.
// Records lie in blocks that never move, so an address stays valid until clear(); the
// blocks are kept for reuse. The first block is small; the others are large pages.
class VertexArena {
 public:
  using Address = std::uint64_t;

  void clear() noexcept;

  // Starts a new record; the texts appended afterwards belong to it.
  void startRecord();
  void appendText(std::string_view text);
  // Bytes of the current record so far: the offset of the next text in it.
  std::size_t recordSize() const noexcept { return m_used - m_recordStart; }
  // Address of the current record. Appending may move a record that outgrows its block,
  // so take the address once the record is complete.
  Address recordAddress() const noexcept {
    return (static_cast<Address>(m_current) << kOffsetBits) | m_recordStart;
  }

  // Reading: the bytes at an address (a record, or a text inside one), and the text at
  // `cursor`, which then moves past it.
  const char* bytes(Address address) const noexcept {
    return m_blocks[address >> kOffsetBits].bytes.get() + (address & kOffsetMask);
  }
  static std::string_view readText(const char*& cursor) noexcept {
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(*cursor++);
      length |= static_cast<std::size_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) break;
    }
    const std::string_view text(cursor, length);
    cursor += length;
    return text;
  }
  static PtT readVertex(const char*& cursor) noexcept {
    PtT pt;
    pt.strKeyword = readText(cursor);
    pt.strC1 = readText(cursor);
    pt.strC2 = readText(cursor);
    return pt;
  }

  std::size_t bytesHeld() const noexcept;

 private:
  static constexpr unsigned kOffsetBits = 40;
  static constexpr Address kOffsetMask = (Address{1} << kOffsetBits) - 1;
  static constexpr std::size_t kFirstBlockSize = std::size_t{256} << 10;
  static constexpr std::size_t kBlockSize = platform::kLargePage;

  struct Block {
    platform::LargeBlock<char> bytes;
    std::size_t size = 0;
  };

  void moveRecordToNewBlock(std::size_t needed);

  std::vector<Block> m_blocks;
  std::size_t m_current = 0;      // the block being filled
  std::size_t m_used = 0;         // bytes used in it
  std::size_t m_recordStart = 0;  // where the current record starts in it
};

// The slots of an open-addressing hash table (see boundary_store.cpp): large ones are held
// in large pages, which spares the random lookups most address translation misses.
class SlotArray {
 public:
  std::size_t size() const noexcept { return m_size; }
  bool empty() const noexcept { return m_size == 0; }
  std::uint64_t& operator[](std::size_t i) noexcept { return m_slots.get()[i]; }
  std::uint64_t operator[](std::size_t i) const noexcept { return m_slots.get()[i]; }
  // Replaces the slots by `size` free ones.
  void reset(std::size_t size);
  // Frees every slot.
  void clear() noexcept;
  void swap(SlotArray& other) noexcept {
    m_slots.swap(other.m_slots);
    std::swap(m_size, other.m_size);
  }
  std::size_t bytesHeld() const noexcept { return m_size * sizeof(std::uint64_t); }

 private:
  platform::LargeBlock<std::uint64_t> m_slots;
  std::size_t m_size = 0;
};

// The boundary lines of one area-geometry table of the original file (the reference lines),
// the distinct end points of those lines, and the current boundary line of the mutation.
//
// The end points sit in a hash table. Each end point also heads the list of the reference
// lines that start or end there, in file order; and for each vertex count and last
// attribute, the first closed reference line is noted (every closed line of that count and
// attribute passes the ring test, so no later one can be the first match). These give, for
// a mutation line, the reference lines that can match it without scanning the whole table.
class BoundaryLineStore {
 public:
  // Empties everything for a new table; the storage is kept for reuse.
  void Clear();

  // `original` stands just after an OBJE line, `line` holds that line. Reads the vertex
  // lines up to and including "ELIN" (or to the end of the file), appends the reference
  // line and records its first and last vertex as end points. `line` then holds "ELIN",
  // or is empty at the end of the file.
  void ReadOriginalPolyline(platform::LineReader& original, std::string_view& line);
  void ReadOriginalPolyline(platform::LineReader& original, std::string& line);

  // The same for a whole table: `line` holds the last line read (the table's "TABL" line).
  // Reads up to and including the table's "ETAB" line, or to the end of the file, calls
  // every boundary line (a line that begins with "OBJE" and the lines after it up to
  // "ELIN") a reference line and passes over other lines. `line` then holds "ETAB", or is
  // empty at the end of the file.
  void ReadReferenceTable(platform::LineReader& original, std::string_view& line);

  // `backup` stands just after an OBJE line, `line` holds it. Reads the boundary line into
  // the current-line slot. Throws InputError when the line has no vertex line.
  void ReadMutationPolyline(platform::LineReader& backup, std::string_view& line);
  void ReadMutationPolyline(platform::LineReader& backup, std::string& line);

  // Reference lines. refVertex walks the line's texts up to vertex k; refVertices gives all
  // vertices of a line at once.
  std::size_t refLineCount() const noexcept { return m_nRefLines; }
  const PolylineT& refLine(std::size_t i) const { return m_aRefLines[i]; }
  PtT refVertex(const PolylineT& line, std::size_t k) const;
  void refVertices(const PolylineT& line, std::vector<PtT>& out) const;
  std::string_view refLastAttr(const PolylineT& line) const {
    const char* cursor = m_refArena.bytes(line.at);
    return VertexArena::readText(cursor);
  }

  // The current line of the mutation.
  const PolylineT& mutLine() const noexcept { return m_mutLine; }
  PtT mutVertex(std::size_t k) const { return m_mutPts[k]; }
  std::string_view mutLastAttr() const { return m_mutLastAttr; }

  // End point store, in the order first met (keywords empty).
  std::size_t endPointCount() const noexcept { return m_nEndPoints; }
  PtT endPoint(std::size_t i) const;
  bool HasEndPoint(std::string_view c1, std::string_view c2) const {
    return FindEndPoint(c1, c2, PointHash(c1, c2)) != kNone;
  }
  // Whether vertex k of the current line is an end point (its hash is taken, and its slot
  // of the end point table fetched, when the line is read).
  bool MutVertexIsEndPoint(std::size_t k) const {
    return FindEndPoint(m_mutPts[k].strC1, m_mutPts[k].strC2, m_mutHashes[k]) != kNone;
  }

  // Appends to `out`, in ascending order and without repeats, the indexes of the reference
  // lines that can be the current line's first match: those with as many vertices whose
  // first or last vertex coincides with the current line's first or last vertex, and, for
  // a closed current line, the first closed line with as many vertices and the same last
  // attribute, which ends the list (it matches by the ring test if nothing before it does).
  // No other reference line can be the first to leave a match found.
  void CandidatesForMutLine(std::vector<std::uint32_t>& out) const;

  std::size_t bytesHeld() const noexcept;

 private:
  static constexpr std::uint32_t kNone = 0xffffffffU;

  // An entry of the end point store: where its vertex is held, and the list of the
  // reference lines that start or end there (nodes 2 x line + 0 for a line's start,
  // 2 x line + 1 for its end; 1 is added so that 0 means none).
  struct EndPoint {
    VertexArena::Address vertexAt;
    std::uint32_t head;
    std::uint32_t tail;
  };

  // A reference line just read, with what is needed to record its end points.
  struct LineEnds {
    std::uint32_t index = 0;
    std::uint32_t nPt = 0;
    VertexArena::Address firstAt = 0;
    VertexArena::Address lastAt = 0;
    PtT first;
    PtT last;
    std::uint64_t firstHash = 0;
    std::uint64_t lastHash = 0;
    std::uint64_t groupHash = 0;  // closed lines: GroupHash of vertex count and attribute
  };

  static std::uint64_t PointHash(std::string_view c1, std::string_view c2) noexcept;
  static std::uint64_t GroupHash(std::size_t nPt, std::string_view attr) noexcept;
  std::uint32_t FindEndPoint(std::string_view c1, std::string_view c2,
                             std::uint64_t hash) const noexcept;
  std::uint32_t FindClosedGroup(std::uint32_t nPt, std::string_view attr,
                                std::uint64_t hash) const noexcept;
  LineEnds ReadReferenceLine(platform::LineReader& original, std::string_view& line);
  void HashEnds(LineEnds& ends) const noexcept;
  void RecordEnds(const LineEnds& ends);
  void RecordEndPoint(VertexArena::Address vertexAt, const PtT& vertex, std::uint64_t hash,
                      std::uint32_t node);
  void RecordClosedLine(std::uint32_t line, std::string_view attr, std::uint64_t hash);
  void AddCandidates(std::uint32_t firstNode, std::uint32_t nPt, std::uint32_t before,
                     std::vector<std::uint32_t>& out) const;

  VertexArena m_refArena;
  ChunkedArray<PolylineT> m_aRefLines;
  std::size_t m_nRefLines = 0;
  ChunkedArray<EndPoint> m_aEndPoints;  // in the order first met
  std::size_t m_nEndPoints = 0;

  // Open-addressing hash tables: per slot the upper 32 bits of the hash and the entry
  // index + 1 (0: free). The hash bits also choose the slot, so growing needs no texts.
  SlotArray m_endPointSlots;
  ChunkedArray<std::uint32_t> m_endLinks;     // per node: the next node + 1 at its end point
  std::vector<std::uint32_t> m_closedGroups;  // the first closed line of a count and attribute
  SlotArray m_closedSlots;

  // The current line of the mutation: its texts, and views of them.
  std::string m_mutBytes;
  std::vector<std::size_t> m_mutOffsets;  // where each text starts in m_mutBytes, then its end
  std::vector<PtT> m_mutPts;
  std::vector<std::uint64_t> m_mutHashes;  // PointHash of each vertex
  std::uint64_t m_mutGroupHash = 0;        // closed line: GroupHash of count and attribute
  std::string_view m_mutLastAttr;
  PolylineT m_mutLine;
};

}  // namespace orvanto::geometry
