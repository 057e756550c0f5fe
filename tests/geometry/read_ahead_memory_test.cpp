#include "geometry/read_ahead_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvanto::geometry {
namespace {

using Step = ReadAheadMemory::Step;

struct Case {
  const char* name;
  ReadAheadMemory::Holdings holdings;
  Step readAhead;  // for a table read ahead
  Step askedFor;   // for the table the caller waits for
};

// The allowance is 1.75 times the file bytes of the largest table, the one being read
// included; at the allowance itself the stores may still grow.
TEST(ReadAheadMemory, SaysWhatToDoNextAtTheEdgesOfTheAllowance) {
  // largestTable, tableRead, building, ahead, callers, spare
  const std::vector<Case> cases = {
      {"NothingReadYet", {0, 0, 0, 0, 0, 0}, Step::GoOn, Step::GoOn},
      {"AFirstTableOfPagesOnly", {0, 100, 4096, 0, 0, 0}, Step::Wait, Step::GoOn},
      {"ExactlyTheAllowance", {1000, 0, 1000, 0, 750, 0}, Step::GoOn, Step::GoOn},
      {"OneByteOver", {1000, 0, 1000, 0, 751, 0}, Step::Wait, Step::GoOn},
      {"TheTableReadCountsWhenLarger", {1000, 2000, 2600, 0, 900, 0}, Step::GoOn, Step::GoOn},
      {"TheTablesAheadCount", {1000, 0, 1000, 751, 0, 0}, Step::Wait, Step::GoOn},
      {"SpareMemoryGoesFirst",
       {1000, 0, 1000, 0, 700, 100},
       Step::ReleaseSpare,
       Step::ReleaseSpare},
      {"SpareWithinTheAllowanceStays", {1000, 0, 1000, 0, 700, 50}, Step::GoOn, Step::GoOn},
      // Beside the caller's largest table (a store of 1.3 times its bytes), a table of
      // about a third of its size may be read ahead, not more.
      {"BesideTheCallersTableAThird", {10000, 3000, 3900, 0, 13000, 0}, Step::GoOn, Step::GoOn},
      {"BesideTheCallersTableMore", {10000, 4000, 5200, 0, 13000, 0}, Step::Wait, Step::GoOn},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAheadMemory::next(c.holdings, false), c.readAhead) << c.name;
    EXPECT_EQ(ReadAheadMemory::next(c.holdings, true), c.askedFor) << c.name;
  }
}

// After the spare memory is released, the next step is never to release again, so a
// reader that follows the steps cannot go round in a circle.
TEST(ReadAheadMemory, AfterReleasingTheSpareMemoryTheAnswerIsGoOnOrWait) {
  for (std::size_t callers : {0u, 500u, 5000u}) {
    for (std::size_t building : {0u, 100u, 2000u}) {
      ReadAheadMemory::Holdings holdings{1000, 500, building, 300, callers, 10000};
      ASSERT_EQ(ReadAheadMemory::next(holdings, false), Step::ReleaseSpare);
      holdings.spare = 0;
      EXPECT_NE(ReadAheadMemory::next(holdings, false), Step::ReleaseSpare);
      EXPECT_EQ(ReadAheadMemory::next(holdings, true), Step::GoOn);
    }
  }
}

}  // namespace
}  // namespace orvanto::geometry
