#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/boundary_store.h"
#include "geometry/boundary_writer.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"

namespace orvanto::geometry {

// What the matching found for the current boundary line of the mutation.
struct MatchResult {
  bool found = false;  // a reference line is its counterpart
  bool take = false;   // it is written with the vertices of reference line takeIndex
  std::size_t takeIndex = 0;
};

// Reconciles the area-geometry tables of the mutation with the same tables of the original.
class AreaReconciler {
 public:
  // Sets the per-run state: the first new object number, no table searched yet.
  void StartRun() {
    m_writer.m_nNextObjectNo = BoundaryLineWriter::kFirstObjectNo;
    m_notFoundFrom.clear();
  }

  // Takes over the table whose translated "TABL" line `line` was just written to `output`.
  // `backup` stands on the line after it; `original` wherever the previous table left it.
  // Consumes the table from `backup` up to and including its "ETAB" line, writes the body
  // and "ETAB". A table the original does not hold (behind the reader's position) leaves
  // `original` where it stood, so that later tables are still found.
  void ReconcileAreaTable(const std::string& line, platform::LineReader& backup,
                          platform::LineReader& original, platform::LineWriter& output);

  // Matches the current line of the store against its reference lines.
  MatchResult Match();

  std::string m_strSuffix = " @";
  std::string m_strObjeLine;
  BoundaryLineStore m_store;
  BoundaryLineWriter m_writer;

 private:
  MatchResult MatchAgainst(std::size_t refIndex);
  void LoadReferenceLines(const std::string& line, platform::LineReader& original);

  std::vector<std::uint32_t> m_candidates;
  std::vector<PtT> m_refPts;  // the vertices of the reference line being compared or taken
  // Table lines that a search of the original did not find, with the position the search
  // started at. The original is only read forward, so a later search from that position
  // on cannot find them either: a mutation repeating a missing table thousands of times
  // does not read the original to its end thousands of times.
  std::unordered_map<std::string, std::int64_t> m_notFoundFrom;
};

}  // namespace orvanto::geometry
