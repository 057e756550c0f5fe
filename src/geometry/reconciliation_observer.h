#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "geometry/boundary_line_checks.h"
#include "geometry/boundary_line_reader.h"

namespace orvanto::geometry {

// What the reconciliation did with a boundary line of the mutation.
enum class LineOutcome {
  Identical,     // a reference line has the same vertices, in the same or the opposite order
  RingKept,      // the ring test matched, but the rings share a first or last vertex: the
                 // vertex lines were written as read
  RingReplaced,  // the ring test matched: the reference ring's vertices were written
  Marked,        // no counterpart: the last attribute gave way to the suffix
};

// One boundary line of the mutation, once it has been written.
//
// The line is written as pieces: the first under its own object line, then one for each
// cut, each from the vertex where the one before ended to the next cut or the last vertex.
// pieceOutputLine() tells where each piece's object line stands in the output.
struct ReconciledLine {
  const BoundaryLine* line = nullptr;  // as read; line->objectLineNumber is its OBJE line
  std::string_view objectLine;         // the object line as read
  LineOutcome outcome = LineOutcome::Marked;
  // The 1-based number, in the original file, of the counterpart's object line; 0 for a
  // marked line, and when the observer did not ask for the numbers.
  std::int64_t referenceLine = 0;
  // The counterpart's object identifier (the text after "OBJE " up to the next blank);
  // empty for a marked line, and when the observer did not ask for the numbers.
  std::string_view referenceTid;
  // The objects split off the line: numbers firstNewObject, firstNewObject + 1, ...
  std::int64_t firstNewObject = 0;
  std::size_t newObjectCount = 0;
  // The 1-based number of the line's (first piece's) object line in the output.
  std::int64_t outputLine = 0;
  // The vertices as written: the reference ring's for RingReplaced, else line->vertices.
  std::span<const Vertex> writtenVertices;
  // The indexes into writtenVertices where the line was cut, ascending; newObjectCount of
  // them. Piece k + 1 (object firstNewObject + k) starts at vertex cuts[k].
  std::span<const std::size_t> cuts;
};

// The 1-based output line of the object line of piece `piece` (0: the line's own) of
// `line`: each piece before it takes its object line, its vertex lines and "ELIN".
std::int64_t pieceOutputLine(const ReconciledLine& line, std::size_t piece) noexcept;

// Told what the reconciliation of the area-geometry tables does, table by table and line by
// line, in file order. The views handed over are valid only during the call.
class ReconciliationObserver {
 public:
  // Whether boundaryLine() is to tell the counterpart's line number in the original. The
  // numbers are kept per reference line, which costs memory: ask only when they are used.
  virtual bool wantsReferenceLines() const = 0;

  // A table begins: its table line as written, whether the original holds it (behind the
  // position its search started at) and how many reference lines were loaded from it.
  virtual void tableStarted(std::string_view tableLine, bool inOriginal,
                            std::size_t referenceLines) = 0;
  // What the checks found in the original's table, right after tableStarted() when the
  // reconciler checks the original's tables.
  virtual void originalTableChecked(const TableChecks& checks) { (void)checks; }
  // A table line stood among the lines of the table (its "ETAB" missing): the first one's
  // number; before tableEnded().
  virtual void tableLineInside(std::int64_t line) { (void)line; }
  // A boundary line of the table has been written.
  virtual void boundaryLine(const ReconciledLine& line) = 0;
  // The table's "ETAB" has been written. Not called when the run fails inside the table.
  virtual void tableEnded() = 0;

 protected:
  ~ReconciliationObserver() = default;
};

}  // namespace orvanto::geometry
