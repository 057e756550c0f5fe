// The real transfer files of tests/fixtures/real-files, made into pairs of the cantonal
// models as real cantonal files are laid out (every table of the catalogue, several area
// tables empty or tiny, a few percent of the boundary lines edited), converted on one
// thread, on two, and with the plain converter.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "conversion/conversion_report.h"
#include "conversion/line_conversion.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "support/cantonal_pair.h"
#include "support/test_files.h"
#include "support/thread_equivalence.h"

namespace orvanto::testing {
namespace {

std::string realFile(const std::string& name) {
  return readFile(std::string(ORVANTO_REAL_FILES_DIR) + "/" + name);
}

// How often each table line stands in `bytes`.
std::map<std::string, std::size_t> tableLineCounts(const std::string& bytes) {
  std::map<std::string, std::size_t> counts;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("TABL ", 0) == 0 || line.rfind("MODL ", 0) == 0) ++counts[line];
    at = end + 1;
  }
  return counts;
}

// The lines of a file other than its model, topic and table lines and their ends, with
// their line ends.
std::string contentLines(const std::string& bytes) {
  std::string content;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    const std::string_view line(bytes.data() + at, end - at);
    const std::string_view keyword = line.substr(0, 4);
    if (keyword != "MODL" && keyword != "TOPI" && keyword != "ETOP" && keyword != "TABL" &&
        keyword != "ETAB") {
      content += line;
    }
    at = end;
  }
  return content;
}

// The pair on which the conversion on two threads of a landed version never ended (the
// loader's worker waited in a busy loop): it converts on two threads, under the watchdog,
// to the bytes of one thread and of the plain converter, and gives no warning about the
// input besides what its edits do.
TEST(RegressionPair, TheTwoThreadHangConvertsAlikeOnOneAndTwoThreads) {
  const std::string folder = std::string(ORVANTO_REGRESSIONS_DIR) + "/two-thread-hang";
  FilePair pair{readFile(folder + "/original.itf"), readFile(folder + "/mutation.itf")};
  const InMemoryConversion converted = expectSameConversions(pair, "the two-thread hang pair");
  EXPECT_TRUE(converted.converted);
  EXPECT_GT(converted.counts.identical, 5000u);
}

class RealFilePair : public ::testing::TestWithParam<const char*> {};

// What the pair helper makes: both files with every table of the catalogue in catalogue
// order and the source's line ends, the original's tables the source's bytes, the
// mutation's area tables edited.
TEST_P(RealFilePair, IsLaidOutAsACantonalPair) {
  const std::string federal = realFile(GetParam());
  const CantonalPair pair = cantonalPair(federal, 1);
  const std::string lineEnd = federal.find("\r\n") != std::string::npos ? "\r\n" : "\n";

  // The model line and every table line of the catalogue, as often as the catalogue names
  // it, and nothing else.
  for (const bool german : {true, false}) {
    std::map<std::string, std::size_t> expected;
    ++expected[german ? "MODL DM01AVLV95FR24D" : "MODL MD01MOMN95FR24F"];
    for (std::size_t t = 0; t < conversion::kTableCount; ++t) ++expected[tableLine(t, german)];
    EXPECT_EQ(tableLineCounts(german ? pair.files.mutation : pair.files.original), expected);
  }
  for (const std::string* file : {&pair.files.original, &pair.files.mutation}) {
    EXPECT_EQ(file->substr(0, 4), "SCNT");
    EXPECT_EQ(file->substr(file->size() - 4 - lineEnd.size()), "ENDE" + lineEnd);
  }
  EXPECT_GT(pair.boundaryLines, 500u);

  // A few percent edited, in every way the editor knows.
  std::size_t edits = 0;
  for (const std::size_t count : pair.edits) edits += count;
  EXPECT_GT(edits, pair.boundaryLines / 100);
  EXPECT_LT(edits, pair.boundaryLines / 10);
  // The original holds the source's lines as they are, in the source's order; so does the
  // mutation but for the edits.
  EXPECT_TRUE(contentLines(pair.files.original) == contentLines(federal));
  EXPECT_FALSE(contentLines(pair.files.mutation) == contentLines(federal));
}

// The pair converts on two threads to the bytes of one thread and of the plain converter,
// and tells the same report, whatever the edits.
TEST_P(RealFilePair, ConvertsAlikeOnOneAndTwoThreadsAndLikeThePlainConverter) {
  const std::string federal = realFile(GetParam());
  ReportCounts counts;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    const CantonalPair pair = cantonalPair(federal, seed);
    ConversionOptions options;
    options.suffix = seed % 2 == 0 ? " 0" : " @";
    counts +=
        expectSameConversions(
            pair.files,
            std::string(GetParam()) + " as a cantonal pair, seed " + std::to_string(seed), options)
            .counts;
    if (HasFailure()) return;
  }
  // The edits give every outcome of a boundary line.
  EXPECT_GT(counts.identical, 0u);
  EXPECT_GT(counts.marked, 0u);
  EXPECT_GT(counts.ringsReplaced, 0u);
  EXPECT_GT(counts.splitLines, 0u);
  EXPECT_EQ(counts.tablesMissing, 0u);
}

// Well-formed real files give none of the warnings about the input: the checks do not cry
// wolf. What the edits do (rings to check, lines undefined already) may be said.
TEST_P(RealFilePair, GiveNoWarningAboutTheInput) {
  const std::string federal = realFile(GetParam());
  for (std::uint64_t seed = 1; seed <= 2; ++seed) {
    const CantonalPair pair = cantonalPair(federal, seed);
    for (const auto threads : {geometry::Threads::One, geometry::Threads::Two}) {
      conversion::ConversionReport report;
      auto original = platform::LineReader::fromBytes(pair.files.original);
      auto mutation = platform::LineReader::fromBytes(pair.files.mutation);
      std::string output;
      auto writer = platform::LineWriter::intoString(output);
      conversion::convertLines(mutation, original, writer, " @", &report, threads);
      for (const text::WarningCounts& warnings : report.summary().warnings) {
        EXPECT_TRUE(warnings.code == text::WarningCode::RingsReplaced ||
                    warnings.code == text::WarningCode::AlreadyUndefined)
            << GetParam() << ", seed " << seed << ": " << text::warningCodeName(warnings.code)
            << " at line " << warnings.first.line;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    RealFiles, RealFilePair, ::testing::Values("bern-dm01-lv95.itf", "solothurn-dm01-lv95.itf"),
    [](const ::testing::TestParamInfo<const char*>& info) {
      return std::string(info.param).substr(0, std::string(info.param).find('-'));
    });

}  // namespace
}  // namespace orvanto::testing
