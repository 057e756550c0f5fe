#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/boundary_line_store.h"
#include "geometry/line_kinds.h"

namespace orvanto::geometry {

// What the matching found for a boundary line of the mutation.
struct Match {
  bool found = false;      // a reference line is its counterpart
  bool takesRing = false;  // it is written with the vertices of the reference line `ring`
  std::size_t ring = 0;
  bool byRingTest = false;    // found by test 5, the ring test, not by a vertex walk
  std::size_t reference = 0;  // the counterpart, when found
};

// Looks for the counterpart of a boundary line of the mutation among the reference lines.
//
// A line whose last attribute is "@" has none. Otherwise the reference lines with as many
// vertices are tried in file order, and the first one that passes one of five tests is the
// counterpart. Two vertices pass as a pair when they coincide or when both are arc points.
//   1. Its first vertex coincides with the line's first: every pair, first to last, passes.
//   2. Its first vertex coincides with the line's last: the line reversed passes.
//   3. Its last vertex coincides with the line's last: every pair, last to first, passes.
//   4. Its last vertex coincides with the line's first: the line reversed passes, walked
//      from the line's first vertex.
//   5. Both are closed and have the same last attribute. The line then takes the reference
//      ring's vertices when neither ring starts or ends where the other starts or ends.
//
// Only the candidates of the store's candidate query (BoundaryLineStore::candidates) are
// tried, in ascending order; the query's rule, that no other reference line can be the
// first to match, rests on these tests: tests 1 to 4 need an end of the reference line on
// an end of this line, and test 5 passes every closed line of the count and attribute.
// Whoever changes a test here must keep the query in step.
class BoundaryLineMatcher {
 public:
  Match match(const BoundaryLineStore& store, const MutationLine& line);

 private:
  Match tryReference(const BoundaryLineStore& store, const MutationLine& line, std::uint32_t index);

  std::vector<std::uint32_t> m_candidates;
  std::vector<Vertex> m_reference;  // the vertices of the reference line being tried
};

}  // namespace orvanto::geometry
