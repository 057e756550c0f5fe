// Named layouts of the tables of a pair, the shapes real cantonal files have and the edges of
// the memory that the original's tables read ahead may take: each pair converted on one
// thread, on two (under a watchdog) and with the plain converter, all to the same bytes and
// the same report.
//
// The read-ahead holds at most 8 tables besides the one in use, and all its stores together
// about 1.75 times the bytes of the largest table read so far, a store taking about 1.3 times
// its table's bytes. So a large table in use leaves room for one of about a third of its
// size; tables of a few bytes take mostly the pages of their stores.
#include "support/table_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/thread_equivalence.h"

namespace orvanto::testing {
namespace {

constexpr std::size_t kAreaTables = 13;  // in catalogue order, one name in two topics
constexpr std::size_t kLarge = 1500;     // boundary lines of a large table, some 220 kB
// Boundary lines of a table whose store takes several large pages (2 MiB each) of memory.
constexpr std::size_t kHuge = 15000;

// The name of a case with the bytes of the original's area tables, in catalogue order.
std::string describe(const std::string& name, const FilePair& pair) {
  const auto bytes = originalTableBytes(pair);
  std::string text = name + " (area tables of the original, bytes:";
  for (const std::size_t t : areaTableIndexes()) {
    text += ' ';
    text += std::to_string(bytes[t]);
  }
  return text + ")";
}

struct LayoutCase {
  std::string name;
  PairShape shape;
};

PairShape withAreaSizes(const std::vector<std::size_t>& sizes, double ringShare = 0.2) {
  PairShape shape = emptyShape();
  setAreaSizes(shape, sizes);
  shape.ringShare = ringShare;
  return shape;
}

// Converts each case's pair (seeded with the case's place) and returns what the reports on
// one thread told, in the order of the cases.
std::vector<ReportCounts> expectAlike(const std::vector<LayoutCase>& cases,
                                      bool withPlainConverter = true) {
  std::vector<ReportCounts> reports;
  std::uint64_t seed = 0;
  for (const LayoutCase& c : cases) {
    const FilePair pair = generatePair(c.shape, ++seed);
    ConversionOptions options;
    options.withPlainConverter = withPlainConverter;
    reports.push_back(expectSameConversions(pair, describe(c.name, pair), options).counts);
  }
  return reports;
}

TEST(TableLayouts, TheWholeCatalogueWithEmptyAndOneLineAreaTables) {
  std::vector<LayoutCase> cases{
      {"every table empty", withAreaSizes(std::vector<std::size_t>(kAreaTables, 0))},
      {"every area table one line", withAreaSizes(std::vector<std::size_t>(kAreaTables, 1))},
      {"every area table one ring", withAreaSizes(std::vector<std::size_t>(kAreaTables, 1), 1.0)},
      {"empty and one-line area tables in turn",
       withAreaSizes({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, 0.5)},
      {"only the first and the last area table of one line",
       withAreaSizes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0.5)},
  };
  LayoutCase full{"every area table empty, the other tables full",
                  withAreaSizes(std::vector<std::size_t>(kAreaTables, 0))};
  for (std::size_t t = 0; t < conversion::kTableCount; ++t) {
    if (!isAreaTable(t)) full.shape.sizes[t] = 1 + t % 7;
  }
  cases.push_back(full);

  const std::vector<ReportCounts> reports = expectAlike(cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Every area table taken over, each found in the original.
    EXPECT_EQ(reports[i].tablesFound, kAreaTables) << cases[i].name;
    EXPECT_EQ(reports[i].tablesMissing, 0u) << cases[i].name;
  }
}

TEST(TableLayouts, ALargeTableBehindSmallOrEmptyOnes) {
  std::vector<LayoutCase> cases;
  for (const std::size_t large : {std::size_t{12}, std::size_t{6}}) {
    for (const std::size_t small : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
      std::vector<std::size_t> sizes(kAreaTables, 0);
      for (std::size_t i = 0; i < large; ++i) sizes[i] = small;
      sizes[large] = 2 * kLarge;
      cases.push_back({"area table " + std::to_string(large + 1) + " large behind tables of " +
                           std::to_string(small) + " lines",
                       withAreaSizes(sizes)});
    }
  }
  expectAlike(cases);
}

TEST(TableLayouts, AnAreaTableMissingFromTheOriginal) {
  std::vector<LayoutCase> cases;
  for (std::size_t i = 0; i < kAreaTables; ++i) {
    PairShape shape = withAreaSizes(std::vector<std::size_t>(kAreaTables, 40));
    shape.missingFromOriginal = {areaTableIndexes()[i]};
    cases.push_back({"area table " + std::to_string(i + 1) + " missing from the original", shape});
  }
  PairShape large = withAreaSizes({kLarge, 0, kLarge / 3, 1, kLarge, 0, 0, 40, 40, 1, 1, 0, 1});
  large.missingFromOriginal = {areaTableIndexes()[2], areaTableIndexes()[3]};
  cases.push_back({"two area tables missing between large ones", large});

  const std::vector<ReportCounts> reports = expectAlike(cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_GE(reports[i].tablesMissing, 1u) << cases[i].name;
  }
}

TEST(TableLayouts, TablesInAnotherOrderInTheOriginal) {
  const std::vector<std::size_t>& areas = areaTableIndexes();
  // The original's tables in catalogue order, but the area tables placed as `placed` says.
  auto reordered = [&areas](const std::vector<std::size_t>& placed, PairShape shape) {
    std::size_t next = 0;
    for (std::size_t t = 0; t < conversion::kTableCount; ++t) {
      shape.originalOrder.push_back(isAreaTable(t) ? placed[next++] : t);
    }
    return shape;
  };
  const PairShape sizes = withAreaSizes({40, 1, 40, 0, 40, 40, 1, 40, 40, 0, 40, 40, 40});

  std::vector<std::size_t> reversed(areas.rbegin(), areas.rend());
  std::vector<std::size_t> swapped = areas;
  for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
  PairShape firstLast = sizes;
  for (std::size_t t = 0; t < conversion::kTableCount; ++t) {
    if (t != areas.front()) firstLast.originalOrder.push_back(t);
  }
  firstLast.originalOrder.push_back(areas.front());
  PairShape allReversed = sizes;
  for (std::size_t t = conversion::kTableCount; t-- > 0;) allReversed.originalOrder.push_back(t);
  PairShape largeReversed = reordered(
      reversed, withAreaSizes({kLarge, 1, kLarge / 3, 0, kLarge, 1, 1, 1, 1, 1, 1, kLarge, 1}));

  const std::vector<LayoutCase> cases{
      {"area tables in reverse order", reordered(reversed, sizes)},
      {"neighbouring area tables swapped", reordered(swapped, sizes)},
      {"the first area table at the end", firstLast},
      {"every table in reverse order", allReversed},
      {"large and small area tables in reverse order", largeReversed},
  };
  const std::vector<ReportCounts> reports = expectAlike(cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A table that lies behind the one found before it is not found.
    EXPECT_GE(reports[i].tablesMissing, 1u) << cases[i].name;
  }
}

// A large table, then one of about a third of it (the room the rule leaves beside the large
// one in use) and one as large, with the second one's size on both sides of the edge.
TEST(TableLayouts, ALargeTableThenOneOfAThirdOfItThenOneAsLarge) {
  auto shape = [](std::size_t large, double third, double ringShare) {
    const auto share = static_cast<std::size_t>(third * static_cast<double>(large));
    return withAreaSizes({large, share, large, share, large, 0, 0, 0, 0, 0, 0, 0, 0}, ringShare);
  };
  std::vector<LayoutCase> cases;
  for (const double third : {0.25, 0.30, 0.33, 0.36, 0.40, 0.50}) {
    cases.push_back({"tables of " + std::to_string(kLarge) + " and " +
                         std::to_string(third).substr(0, 4) + " times that many lines",
                     shape(kLarge, third, 0.25)});
  }
  cases.push_back({"the same of rings only", shape(kLarge, 0.33, 1.0)});
  cases.push_back({"the same without rings", shape(kLarge, 0.33, 0.0)});
  expectAlike(cases);

  // Stores of several large pages: too large for the plain converter's quadratic scan.
  std::vector<LayoutCase> huge;
  for (const double third : {0.30, 0.36}) {
    huge.push_back({"tables of " + std::to_string(kHuge) + " and " +
                        std::to_string(third).substr(0, 4) + " times that many lines",
                    shape(kHuge, third, 0.25)});
  }
  expectAlike(huge, false);
}

// The read-ahead stops at 8 tables: 12 small ones behind a large one.
TEST(TableLayouts, MoreThanEightTablesBehindALargeOne) {
  std::vector<LayoutCase> cases;
  for (const std::size_t small : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
    std::vector<std::size_t> sizes(kAreaTables, small);
    sizes[0] = kLarge;
    cases.push_back({"12 tables of " + std::to_string(small) + " lines behind a large one",
                     withAreaSizes(sizes, 0.5)});
  }
  expectAlike(cases);
}

// Tables of a few bytes, whose stores are mostly pages, beside large ones.
TEST(TableLayouts, TablesOfAFewBytesBesideLargeOnes) {
  expectAlike({
      {"one-line tables round a large one",
       withAreaSizes({1, 1, 1, 1, 1, 1, kLarge, 1, 1, 1, 1, 1, 1}, 0.5)},
      {"a one-line table, then large ones, then one-line ones",
       withAreaSizes({1, kLarge, kLarge, kLarge, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0.3)},
      {"one-ring tables between large ones",
       withAreaSizes({kLarge, 1, kLarge, 1, kLarge, 1, kLarge, 1, 1, 1, 1, 1, 1}, 1.0)},
  });
}

// Every area table large, growing or shrinking: each one read ahead waits for the one in use.
TEST(TableLayouts, EqualGrowingAndShrinkingTables) {
  std::vector<std::size_t> growing(kAreaTables);
  std::vector<std::size_t> shrinking(kAreaTables);
  for (std::size_t i = 0; i < kAreaTables; ++i) {
    growing[i] = kLarge * (i + 1) / kAreaTables;
    shrinking[i] = kLarge * (kAreaTables - i) / kAreaTables;
  }
  expectAlike({
      {"13 equal large tables", withAreaSizes(std::vector<std::size_t>(kAreaTables, kLarge))},
      {"growing tables", withAreaSizes(growing)},
      {"shrinking tables", withAreaSizes(shrinking)},
  });
}

// The generated pair of the report of the hang: every table of the catalogue, the area tables
// with 20 000 boundary lines each (some 3 MB a table), the others empty. Too large for the
// plain converter's quadratic scan.
TEST(TableLayouts, ThirteenAreaTablesOfTwentyThousandLines) {
  expectAlike({{"13 area tables of 20000 lines",
                withAreaSizes(std::vector<std::size_t>(kAreaTables, 20000))}},
              false);
}

}  // namespace
}  // namespace orvanto::testing
