/*
 * Weighs the bytes held in all stores against an allowance to choose the next reading step.
 */
#include "geometry/read_ahead_memory.h"

#include <algorithm>

namespace orvanto::geometry {

double ReadAheadMemory::allowedBytes(const Holdings& holdings) noexcept {
  // With a largest table of 100 bytes and 120 read so far, 210 are allowed.
  return kStoresPerTableByte *
         static_cast<double>(std::max(holdings.largestTable, holdings.tableRead));
}

ReadAheadMemory::Step ReadAheadMemory::next(const Holdings& holdings, bool askedFor) noexcept {
  // Holding exactly the allowance still reads on.
  if (static_cast<double>(heldBytes(holdings)) <= allowedBytes(holdings)) return Step::GoOn;
  if (holdings.spare > 0) return Step::ReleaseSpare;
  return askedFor ? Step::GoOn : Step::Wait;
}

}  // namespace orvanto::geometry
