// The indexed reconciliation against a plain one.
//
// The converter finds the counterpart of a boundary line through indexes and its end points
// through a hash table, and it copies vertex lines from its own copy of each boundary line.
// The plain converter (support/plain_converter.h) keeps the same rules plainly: every file
// held as a list of lines, every boundary line compared with every reference line in file
// order with the five tests, end points kept in a plain list that is searched from the front.
// Both convert many generated file pairs (support/case_generator.h), and their outputs must
// agree byte for byte.
//
// The generated tables are small but dense: few distinct coordinates, so that many lines
// share their vertex count and end points and several reference lines match one line;
// duplicated, reversed and rotated lines; rings with the same and with other last
// attributes; arc points with other coordinates; "@" attributes; vertex lines with odd
// blanks; stray lines, missing tables and files cut off anywhere.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/line_conversion.h"
#include "geometry/area_reconciler.h"
#include "geometry/boundary_line_reader.h"
#include "geometry/boundary_line_store.h"
#include "geometry/boundary_matching.h"
#include "geometry/input_error.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "support/case_generator.h"
#include "support/conversion_run.h"
#include "support/plain_converter.h"
#include "support/test_files.h"

namespace {

using orvanto::testing::CaseGenerator;
using orvanto::testing::coincide;
using orvanto::testing::Coverage;
using orvanto::testing::lastAttribute;
using orvanto::testing::LineList;
using orvanto::testing::PlainConverter;
using orvanto::testing::PlainLine;
using orvanto::testing::PlainMatch;
using orvanto::testing::readFile;
using orvanto::testing::ReportLog;
using orvanto::testing::scanAll;
using orvanto::testing::ScratchDir;
using orvanto::testing::startsWith;
using orvanto::testing::vertexTokens;

// The converter, in memory, on one thread and with the original's tables read ahead on a
// second one, tells its observer what the plain converter logged: every table, the outcome
// of every boundary line with its counterpart's line number and its new objects, every
// emptied table, also up to a failure; and writes the plain converter's bytes when it
// converts.
void ExpectSameReport(const std::string& original, const std::string& mutation,
                      const std::string& suffix, const PlainConverter& plain,
                      const std::optional<std::string>& expected, const std::string& what) {
  for (const auto threads : {orvanto::geometry::Threads::One, orvanto::geometry::Threads::Two}) {
    const std::string how =
        what + (threads == orvanto::geometry::Threads::One ? ", one thread" : ", two threads");
    auto originalReader = orvanto::platform::LineReader::fromBytes(original, 61);
    auto mutationReader = orvanto::platform::LineReader::fromBytes(mutation);
    std::string output;
    auto writer = orvanto::platform::LineWriter::intoString(output);
    ReportLog observer;
    bool converted = false;
    try {
      orvanto::conversion::convertLines(mutationReader, originalReader, writer, suffix, &observer,
                                        threads);
      writer.close();
      converted = true;
    } catch (const orvanto::geometry::InputError&) {
      // Reported up to the failure, as the plain converter logs it.
    }
    EXPECT_EQ(observer.log, plain.log()) << how;
    EXPECT_EQ(observer.renamed, plain.renamedLines()) << how;
    EXPECT_EQ(converted, expected.has_value()) << how;
    if (converted && expected) {
      EXPECT_TRUE(output == *expected) << how << ": outputs differ";
    }
  }
}

// Converts the pair with the converter and with the plain converter; both must fail, or
// both must write the same bytes.
void ExpectSameConversion(const std::string& original, const std::string& mutation,
                          const std::string& suffix, Coverage& coverage, const std::string& what) {
  const orvanto::testing::ConversionOutcome outcome =
      orvanto::testing::convert(original, mutation, suffix);

  PlainConverter plain(suffix, coverage);
  const std::optional<std::string> expected = plain.convert(original, mutation);
  ExpectSameReport(original, mutation, suffix, plain, expected, what);
  ASSERT_EQ(outcome.result.succeeded, expected.has_value()) << what << ": " << outcome.result.cause;
  if (!expected) {
    ++coverage.failures;
    EXPECT_EQ(outcome.output, mutation) << what;
    return;
  }
  const std::string& actual = outcome.output;
  if (actual == *expected) return;
  std::size_t at = 0;
  while (at < actual.size() && at < expected->size() && actual[at] == (*expected)[at]) ++at;
  const std::size_t from = at > 200 ? at - 200 : 0;
  ADD_FAILURE() << what << ": outputs differ at byte " << at << "\nconverter:\n"
                << actual.substr(from, 400) << "\nplain:\n"
                << expected->substr(from, 400);
}

void ExpectCovered(const Coverage& c) {
  EXPECT_GT(c.found, 0);
  EXPECT_GT(c.notFound, 0);
  EXPECT_GT(c.taken, 0);
  EXPECT_GT(c.splits, 0);
  EXPECT_GT(c.ties, 0);
  EXPECT_GT(c.arcPasses, 0);
  EXPECT_GT(c.ringTests, 0);
}

TEST(MatcherEquivalence, FreelyLaidOutFilesConvertToTheSameBytes) {
  Coverage coverage;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    CaseGenerator gen(seed);
    std::vector<std::string> original;
    std::vector<std::string> mutation;
    gen.freePair(original, mutation);
    const std::string suffix = seed % 3 == 0 ? " 0" : " @";
    ExpectSameConversion(gen.render(original, true), gen.render(mutation, true), suffix, coverage,
                         "seed " + std::to_string(seed));
    if (HasFailure()) return;
  }
  ExpectCovered(coverage);
  EXPECT_GT(coverage.failures, 0);
  EXPECT_GT(coverage.missingTables, 0);
}

TEST(MatcherEquivalence, GermanModelFilesWithEveryTableConvertToTheSameBytes) {
  Coverage coverage;
  for (std::uint64_t seed = 1001; seed <= 1040; ++seed) {
    CaseGenerator gen(seed);
    std::vector<std::string> original;
    std::vector<std::string> mutation;
    gen.germanPair(original, mutation);
    ExpectSameConversion(gen.render(original, false), gen.render(mutation, false),
                         seed % 2 == 0 ? " 0" : " @", coverage, "seed " + std::to_string(seed));
    if (HasFailure()) return;
  }
  ExpectCovered(coverage);
}

// One table at a time, straight through the reconciler: the rewritten table is the plain
// converter's also when the read buffers are so small that a boundary line spans several
// refills; and the match of every boundary line (with the reference ring it takes) is the
// plain scan's.
TEST(MatcherEquivalence, EveryLineMatchesLikeThePlainScanWhateverTheReadBuffer) {
  Coverage coverage;
  const std::size_t bufferSizes[] = {3, 61, 4096,
                                     orvanto::platform::LineReader::kDefaultBufferSize};
  for (std::uint64_t seed = 2001; seed <= 2250; ++seed) {
    CaseGenerator gen(seed);
    std::vector<std::string> origBody;
    std::vector<std::string> mutBody;
    gen.areaTable(origBody, mutBody);
    origBody.insert(origBody.begin(), "TABL SurfaceCS_Geometrie");
    origBody.emplace_back("ETAB");
    mutBody.emplace_back("ETAB");
    const std::string originalBytes = gen.render(origBody, false);
    const std::string mutationBytes = gen.render(mutBody, false);
    const bool noSplit = seed % 5 == 0;
    const std::string what = "seed " + std::to_string(seed);

    PlainConverter plain(" @", coverage);
    LineList plainBackup(mutationBytes);
    LineList plainOriginal(originalBytes);
    std::string expected;
    if (!plain.rewriteTable("TABL SurfaceCS_Geometrie", plainBackup, plainOriginal, noSplit,
                            expected)) {
      continue;  // a boundary line without vertices: covered by the whole-file comparisons
    }

    ScratchDir dir;
    const std::string originalPath = dir.write("original.itf", originalBytes);
    const std::string mutationPath = dir.write("mutation.itf", mutationBytes);
    const std::size_t bufferSize = bufferSizes[seed % 4];
    for (const auto threads : {orvanto::geometry::Threads::One, orvanto::geometry::Threads::Two}) {
      orvanto::platform::LineReader original(originalPath, bufferSize);
      orvanto::platform::LineReader backup(mutationPath, bufferSize);
      orvanto::platform::LineWriter output(dir.file("output.itf"));
      orvanto::geometry::AreaReconciler reconciler(original, " @", nullptr, nullptr, threads);
      reconciler.reconcileTable("TABL SurfaceCS_Geometrie",
                                noSplit ? orvanto::geometry::SplitPolicy::Never
                                        : orvanto::geometry::SplitPolicy::AtEndPoints,
                                backup, output);
      output.close();
      ASSERT_EQ(readFile(dir.file("output.itf")), expected)
          << what << ", buffer " << bufferSize
          << (threads == orvanto::geometry::Threads::One ? ", one thread" : ", two threads");
    }

    // Match each boundary line once more: the converter's store and matcher reading the
    // files through the same buffers, the plain scan its own list of lines.
    const std::vector<PlainLine>& refs = plain.references();
    orvanto::geometry::BoundaryLineStore store;
    {
      orvanto::platform::LineReader original(originalPath, bufferSize);
      std::string tableLine;
      ASSERT_TRUE(original.readLine(tableLine));
      orvanto::geometry::BoundaryLineReader references(original);
      store.load(references);
    }
    ASSERT_EQ(store.referenceLineCount(), refs.size()) << what;
    orvanto::platform::LineReader backup(mutationPath, bufferSize);
    orvanto::geometry::BoundaryLineReader lines(backup);
    orvanto::geometry::MutationLine line;
    orvanto::geometry::BoundaryLineMatcher matcher;
    LineList plainLines(mutationBytes);
    std::string plainLine;
    while (const orvanto::geometry::BoundaryLine* read = lines.next()) {
      do {
        ASSERT_TRUE(plainLines.read(plainLine)) << what;
      } while (!startsWith(plainLine, "OBJE"));
      PlainLine current;
      current.lastAttr = lastAttribute(plainLine);
      while (plainLines.read(plainLine) && plainLine != "ELIN") {
        current.vertices.push_back(vertexTokens(plainLine));
      }
      current.closed = coincide(current.vertices.front(), current.vertices.back());
      ASSERT_EQ(read->vertices.size(), current.vertices.size()) << what;
      line.assign(*read);
      const PlainMatch want = scanAll(refs, current);
      const orvanto::geometry::Match got = matcher.match(store, line);
      ASSERT_EQ(got.found, want.found) << what;
      ASSERT_EQ(got.takesRing, want.take) << what;
      if (want.take) {
        ASSERT_EQ(got.ring, want.takeIndex) << what;
      }
      // What the report tells: which reference line, and whether by the ring test.
      if (want.found) {
        ASSERT_EQ(got.reference, want.index) << what;
        ASSERT_EQ(got.byRingTest, want.byRingTest) << what;
      }
    }
    // The reader ended with the table: no boundary line is left.
    while (plainLines.read(plainLine) && plainLine != "ETAB") {
      ASSERT_FALSE(startsWith(plainLine, "OBJE")) << what;
    }
  }
  ExpectCovered(coverage);
}

// The reconciler reads a window of boundary lines ahead of the one it matches: tables of
// lengths on and around the window's size and its half, ended by "ETAB" or cut off by the
// end of the file inside the window (and inside a boundary line), rewrite like the plain
// converter's; a line without vertices anywhere in the window fails the table.
TEST(MatcherEquivalence, TablesAroundTheReadAheadWindowRewriteLikeThePlainScan) {
  Coverage coverage;
  constexpr std::size_t w = orvanto::geometry::AreaReconciler::kWindow;
  const std::size_t lengths[] = {0, 1,     w / 2 - 1, w / 2, w / 2 + 1, w - 1,
                                 w, w + 1, 2 * w - 1, 2 * w, 2 * w + 1, 3 * w + w / 2};
  int failed = 0;
  for (const std::size_t length : lengths) {
    for (std::uint64_t seed = 3001; seed <= 3012; ++seed) {
      const bool cutOff = seed % 2 == 0;
      CaseGenerator gen(seed * 100 + length);
      std::vector<std::string> origBody;
      std::vector<std::string> mutBody;
      gen.areaTable(origBody, mutBody, static_cast<int>(length));
      origBody.insert(origBody.begin(), "TABL SurfaceCS_Geometrie");
      origBody.emplace_back("ETAB");
      if (!cutOff) {
        mutBody.insert(mutBody.end(), {"ETAB", "ETOP"});
      } else if (!mutBody.empty() && mutBody.back() == "ELIN") {
        mutBody.pop_back();  // the file ends inside the last boundary line
      }
      if (seed % 4 == 1 && length > 0) {
        // A boundary line without vertices before the object line of line `length` / 2 +
        // seed % 3, somewhere in the first window or a later one.
        std::size_t objects = 0;
        for (std::size_t i = 0; i < mutBody.size(); ++i) {
          if (startsWith(mutBody[i], "OBJE") && objects++ == length / 2 + seed % 3) {
            mutBody.insert(mutBody.begin() + static_cast<std::ptrdiff_t>(i), {"OBJE 77 x", "ELIN"});
            break;
          }
        }
      }
      const std::string originalBytes = gen.render(origBody, false);
      const std::string mutationBytes = gen.render(mutBody, false);
      const std::string what = "length " + std::to_string(length) + ", seed " +
                               std::to_string(seed) + (cutOff ? ", cut off" : "");

      PlainConverter plain(" @", coverage);
      LineList plainBackup(mutationBytes);
      LineList plainOriginal(originalBytes);
      std::string expected;
      const bool converts = plain.rewriteTable("TABL SurfaceCS_Geometrie", plainBackup,
                                               plainOriginal, false, expected);

      ScratchDir dir;
      const std::string originalPath = dir.write("original.itf", originalBytes);
      const std::string mutationPath = dir.write("mutation.itf", mutationBytes);
      const std::size_t bufferSize = seed % 3 == 0 ? 5 : 4096;
      orvanto::platform::LineReader original(originalPath, bufferSize);
      orvanto::platform::LineReader backup(mutationPath, bufferSize);
      orvanto::platform::LineWriter output(dir.file("output.itf"));
      orvanto::geometry::AreaReconciler reconciler(original, " @");
      if (!converts) {
        // The lines before the one without vertices are written as the plain converter
        // writes them, however far ahead that line was read.
        ++failed;
        EXPECT_THROW(
            reconciler.reconcileTable("TABL SurfaceCS_Geometrie",
                                      orvanto::geometry::SplitPolicy::AtEndPoints, backup, output),
            orvanto::geometry::InputError)
            << what;
        output.close();
        EXPECT_EQ(readFile(dir.file("output.itf")), expected) << what;
        continue;
      }
      reconciler.reconcileTable("TABL SurfaceCS_Geometrie",
                                orvanto::geometry::SplitPolicy::AtEndPoints, backup, output);
      output.close();
      ASSERT_EQ(readFile(dir.file("output.itf")), expected) << what;
      // The reconciler reads no further than the plain converter: up to the table's
      // "ETAB" (the "ETOP" after it, or a line after a stray "ETAB", is left for the line
      // loop).
      std::string rest;
      std::string plainRest;
      const bool plainMore = plainBackup.read(plainRest);
      EXPECT_EQ(backup.readLine(rest), plainMore) << what;
      EXPECT_EQ(rest, plainRest) << what;
    }
  }
  ExpectCovered(coverage);
  EXPECT_GT(failed, 0);
}

}  // namespace
