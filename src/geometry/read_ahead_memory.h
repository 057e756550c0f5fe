#pragma once

#include <cstddef>
#include <cstdint>

namespace orvanto::geometry {

// The memory rule for the original's tables read ahead: all stores of reference lines
// together may hold at most kStoresPerTableByte times the file bytes of the largest table
// read so far (the table being read included). A store holds about 1.3 times its table's
// bytes, so with the largest table in the caller's hands the stores stay within twice it.
//
// The rule says what to do next while a table is read; it holds no state of its own. A
// table that is read ahead waits when the stores would hold more than allowed, after free
// stores have given up the memory they keep for later tables. The table the caller waits
// for is read whatever it takes: its reader only gives up the memory of free stores.
class ReadAheadMemory {
 public:
  static constexpr double kStoresPerTableByte = 1.75;

  // What the stores hold, in bytes, and the file bytes that the allowance is taken from.
  struct Holdings {
    std::uint64_t largestTable = 0;  // file bytes of the largest table read so far
    std::uint64_t tableRead = 0;     // file bytes of the table being read, so far
    std::size_t building = 0;        // the store of the table being read
    std::size_t ahead = 0;           // the stores of the tables read ahead, not yet asked for
    std::size_t callers = 0;         // the store of the table the caller holds
    std::size_t spare = 0;           // what free stores keep for later tables
  };

  enum class Step {
    GoOn,          // read on
    ReleaseSpare,  // free stores give their memory up, then ask again
    Wait,          // read no further until the caller gives its table back
  };

  // The next step for a table that is read ahead, or, when `askedFor`, for the table that
  // the caller waits for (never Wait). After ReleaseSpare, with `spare` at zero, the answer
  // is GoOn or Wait: the steps cannot go round in a circle.
  static Step next(const Holdings& holdings, bool askedFor) noexcept;

  static double allowedBytes(const Holdings& holdings) noexcept;
  static std::size_t heldBytes(const Holdings& holdings) noexcept {
    return holdings.building + holdings.ahead + holdings.callers + holdings.spare;
  }
};

}  // namespace orvanto::geometry
