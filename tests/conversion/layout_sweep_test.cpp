// A seeded sweep of table layouts (support/table_layouts.h, sweepLayout): each pair converted
// on two threads under a watchdog and compared with one thread, and where the tables are
// small enough for its quadratic scan, with the plain converter.
//
// The test runs the first kSweepLayouts seeds in kSweepParts parts, each a test of its own
// with one block of seeds, so that a part stays far within the time limit of a test also
// under the sanitizers. For a long run
// set ORVANTO_LAYOUT_SWEEP=N: the parts then run the first N seeds, and each tells how many
// layouts it converted, of how many bytes, in how many seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/table_layouts.h"
#include "support/thread_equivalence.h"

namespace orvanto::testing {
namespace {

constexpr std::uint64_t kSweepLayouts = 300;
constexpr std::uint64_t kSweepParts = 6;
// The largest tables that the plain converter is asked to judge.
constexpr std::size_t kPlainScale = 1000;

// The number of seeds to run: ORVANTO_LAYOUT_SWEEP when it is set to a number.
std::uint64_t sweepSeeds(bool& longRun) {
  const char* value = std::getenv("ORVANTO_LAYOUT_SWEEP");
  longRun = value != nullptr && *value != '\0';
  if (!longRun) return kSweepLayouts;
  char* end = nullptr;
  const unsigned long long count = std::strtoull(value, &end, 10);
  return *end == '\0' ? count : kSweepLayouts;
}

class TableLayoutSweep : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(TableLayoutSweep, ConvertsAlikeOnOneAndTwoThreads) {
  bool longRun = false;
  const std::uint64_t seeds = sweepSeeds(longRun);
  const auto started = std::chrono::steady_clock::now();
  std::uint64_t layouts = 0;
  std::uint64_t judgedByPlain = 0;
  std::uint64_t bytes = 0;
  std::uint64_t largest = 0;
  ReportCounts counts;
  const std::uint64_t first = seeds * GetParam() / kSweepParts + 1;
  const std::uint64_t last = seeds * (GetParam() + 1) / kSweepParts;
  for (std::uint64_t seed = first; seed <= last; ++seed) {
    const SweepLayout layout = sweepLayout(seed);
    const FilePair pair = generatePair(layout.shape(), seed);
    ConversionOptions options;
    options.suffix = layout.testMode ? " 0" : " @";
    if (layout.originalBufferSize != 0) options.originalBufferSize = layout.originalBufferSize;
    options.withPlainConverter = layout.scale <= kPlainScale;
    counts += expectSameConversions(pair, layout.describe(), options).counts;
    ++layouts;
    judgedByPlain += judgedByPlainConverter(options);
    bytes += pair.original.size() + pair.mutation.size();
    largest = std::max<std::uint64_t>(largest, pair.original.size());
    if (HasFailure()) return;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (longRun) {
    std::printf(
        "[ sweep    ] seeds %llu to %llu: %llu layouts (%llu judged by the plain converter), "
        "%.1f MB in all, largest original %.1f MB, %.1f s\n",
        static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
        static_cast<unsigned long long>(layouts), static_cast<unsigned long long>(judgedByPlain),
        static_cast<double>(bytes) / 1e6, static_cast<double>(largest) / 1e6, seconds);
  } else {
    // Each part of the share that the test runs by default meets every outcome of a boundary
    // line and tables that the original lacks.
    EXPECT_GT(counts.identical, 0u);
    EXPECT_GT(counts.marked, 0u);
    EXPECT_GT(counts.ringsReplaced, 0u);
    EXPECT_GT(counts.splitLines, 0u);
    EXPECT_GT(counts.tablesMissing, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Part, TableLayoutSweep, ::testing::Range<std::uint64_t>(0, kSweepParts));

}  // namespace
}  // namespace orvanto::testing
