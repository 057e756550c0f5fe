#include "geometry/boundary_matching.h"

namespace orvanto::geometry {

namespace {

// The mark of a boundary line that has no counterpart.
constexpr std::string_view kUnmatchedMark = "@";

// A pair of vertices passes when they coincide or when both are arc points.
bool pass(const Vertex& a, const Vertex& b) {
  return coincide(a, b) || (isArcPoint(a) && isArcPoint(b));
}

}  // namespace

Match BoundaryLineMatcher::match(const BoundaryLineStore& store, const MutationLine& line) {
  if (line.lastAttribute() == kUnmatchedMark) return {};
  store.candidates(line, m_candidates);
  for (const std::uint32_t index : m_candidates) {
    const Match match = tryReference(store, line, index);
    if (match.found) return match;
  }
  return {};
}

Match BoundaryLineMatcher::tryReference(const BoundaryLineStore& store, const MutationLine& line,
                                        std::uint32_t index) {
  Match match;
  const ReferenceLine& reference = store.referenceLine(index);
  const std::size_t count = line.vertexCount();
  if (reference.vertexCount != count) return match;
  const std::size_t last = count - 1;
  store.vertices(reference, m_reference);
  const std::vector<Vertex>& r = m_reference;
  const std::span<const Vertex> c = line.vertices();
  bool& found = match.found;

  // 1: same start, same direction.
  if (coincide(r[0], c[0])) {
    found = true;
    for (std::size_t j = 0; j <= last && found; ++j) found = pass(r[j], c[j]);
  }
  // 2: the reference starts where the line ends: opposite direction.
  if (!found && coincide(r[0], c[last])) {
    found = true;
    for (std::size_t k = 0; k <= last && found; ++k) found = pass(r[k], c[last - k]);
  }
  // 3: same end, same direction, walked from the end.
  if (!found && coincide(r[last], c[last])) {
    found = true;
    for (std::size_t m = last + 1; m-- > 0 && found;) found = pass(r[m], c[m]);
  }
  // 4: the reference ends where the line starts: opposite direction.
  if (!found && coincide(r[last], c[0])) {
    found = true;
    for (std::size_t k = 0; k <= last && found; ++k) found = pass(r[last - k], c[k]);
  }
  // 5: two rings with as many vertices and the same last attribute.
  if (!found && reference.closed && line.closed() &&
      store.lastAttribute(reference) == line.lastAttribute()) {
    found = true;
    match.byRingTest = true;
    match.takesRing = !coincide(r[0], c[0]) && !coincide(r[last], c[0]) &&
                      !coincide(r[last], c[last]) && !coincide(r[0], c[last]);
    match.ring = index;
  }
  match.reference = index;
  return match;
}

}  // namespace orvanto::geometry
