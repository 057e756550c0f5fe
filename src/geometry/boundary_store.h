#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_reader.h"

namespace orvanto::geometry {

// One vertex of a boundary line: keyword and two coordinates, as text. The views point
// into the store that holds the vertex (or into the line it was split from).
struct PtT {
  std::string_view strKeyword;
  std::string_view strC1;
  std::string_view strC2;
};

// One boundary line. Its vertices and its last attribute are held by the owning store.
struct PolylineT {
  std::size_t firstPt = 0;     // index of vertex 0 in the store's vertex table
  std::size_t nPt = 0;         // number of vertex lines read
  std::size_t lastAttrAt = 0;  // where the last attribute is held in the store
  bool bClosed = false;        // first and last vertex have equal coordinates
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

// Compact storage of vertices and attributes: each text is kept once in one growing byte
// buffer, each vertex as one offset into it. Storage is reused when cleared.
class VertexArena {
 public:
  void clear() noexcept {
    m_bytes.clear();
    m_vertices.clear();
  }
  std::size_t addVertex(const PtT& pt);  // returns the vertex index
  PtT vertex(std::size_t index) const;
  std::size_t vertexCount() const noexcept { return m_vertices.size(); }
  std::size_t addText(std::string_view text);  // returns where it is held
  std::string_view text(std::size_t at) const;
  std::size_t bytesHeld() const noexcept {
    return m_bytes.capacity() + m_vertices.capacity() * sizeof(std::uint64_t);
  }

 private:
  void appendLength(std::size_t length);
  std::size_t readLength(std::size_t& at) const;

  std::string m_bytes;
  std::vector<std::uint64_t> m_vertices;
};

// The boundary lines of one area-geometry table of the original file (the reference lines),
// the distinct end points of those lines, and the current boundary line of the mutation.
// Beside the lists sit indexes that find, for a mutation line, the reference lines that can
// match it without scanning the whole table.
class BoundaryLineStore {
 public:
  // Empties everything for a new table; storage is kept for reuse.
  void Clear();

  // `original` stands just after an OBJE line, `line` holds that line. Reads the vertex
  // lines up to and including "ELIN" (or to the end of the file), appends the reference
  // line and records its first and last vertex as end points. `line` then holds "ELIN",
  // or is empty at the end of the file.
  void ReadOriginalPolyline(platform::LineReader& original, std::string_view& line);
  void ReadOriginalPolyline(platform::LineReader& original, std::string& line);

  // `backup` stands just after an OBJE line, `line` holds it. Reads the boundary line into
  // the current-line slot. Throws InputFormatError when the line has no vertex line.
  void ReadMutationPolyline(platform::LineReader& backup, std::string_view& line);
  void ReadMutationPolyline(platform::LineReader& backup, std::string& line);

  // Builds the lookup indexes once all reference lines of the table are read.
  void BuildIndex();

  // Reference lines.
  std::size_t refLineCount() const noexcept { return m_nRefLines; }
  const PolylineT& refLine(std::size_t i) const { return m_aRefLines[i]; }
  PtT refVertex(const PolylineT& line, std::size_t k) const {
    return m_refArena.vertex(line.firstPt + k);
  }
  std::string_view refLastAttr(const PolylineT& line) const {
    return m_refArena.text(line.lastAttrAt);
  }

  // The current line of the mutation.
  const PolylineT& mutLine() const noexcept { return m_mutLine; }
  PtT mutVertex(std::size_t k) const { return m_mutArena.vertex(m_mutLine.firstPt + k); }
  std::string_view mutLastAttr() const { return m_mutArena.text(m_mutLine.lastAttrAt); }

  // End point store.
  std::size_t endPointCount() const noexcept { return m_nEndPoints; }
  PtT endPoint(std::size_t i) const { return m_refArena.vertex(m_aEndPoints[i]); }
  bool HasEndPoint(std::string_view c1, std::string_view c2) const;

  // Appends to `out`, in ascending order and without repeats, the indexes of the reference
  // lines that can match the current line: those with as many vertices whose first or last
  // vertex coincides with the current line's first or last vertex, and, for a closed
  // current line, the closed ones with the same last attribute. No other reference line
  // can leave a match found.
  void CandidatesForMutLine(std::vector<std::uint32_t>& out) const;

  std::size_t bytesHeld() const noexcept;

 private:
  struct IndexEntry {
    std::uint64_t key;
    std::uint32_t line;
    bool operator<(const IndexEntry& other) const noexcept {
      return key != other.key ? key < other.key : line < other.line;
    }
  };

  void ReadVertices(platform::LineReader& reader, std::string_view& line, VertexArena& arena,
                    PolylineT& target);
  void RecordEndPoint(std::size_t vertexIndex);
  void GrowEndPointTable();
  static void Lookup(const std::vector<IndexEntry>& index, std::uint64_t key,
                     std::vector<std::uint32_t>& out);

  VertexArena m_refArena;
  std::vector<PolylineT> m_aRefLines;
  std::size_t m_nRefLines = 0;
  std::vector<std::size_t> m_aEndPoints;  // vertex indexes, in the order first met
  std::size_t m_nEndPoints = 0;
  std::vector<std::uint32_t> m_endPointSlots;  // open addressing: end point index + 1, 0 free

  std::vector<IndexEntry> m_byFirst;       // (vertex count, first vertex)
  std::vector<IndexEntry> m_byLast;        // (vertex count, last vertex)
  std::vector<IndexEntry> m_closedByAttr;  // closed lines: (vertex count, last attribute)

  VertexArena m_mutArena;
  PolylineT m_mutLine;
};

// Input that the conversion cannot handle, such as a boundary line without vertices.
class InputFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace orvanto::geometry
