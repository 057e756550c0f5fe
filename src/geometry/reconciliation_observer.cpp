#include "geometry/reconciliation_observer.h"

namespace orvanto::geometry {

std::int64_t pieceOutputLine(const ReconciledLine& line, std::size_t piece) noexcept {
  // Piece k runs from vertex cuts[k - 1] (0 for the first) to vertex cuts[k]; it takes its
  // object line, one line per vertex, and "ELIN".
  std::int64_t at = line.outputLine;
  std::size_t from = 0;
  for (std::size_t k = 0; k < piece && k < line.cuts.size(); ++k) {
    at += static_cast<std::int64_t>(line.cuts[k] - from + 1) + 2;
    from = line.cuts[k];
  }
  return at;
}

}  // namespace orvanto::geometry
