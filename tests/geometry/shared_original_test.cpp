// The original's tables read once for several conversions answer every sequence of requests
// exactly as the loader of one conversion does: the same tables found or missing, with the
// same lines and line numbers, within any memory budget (every table held, some, none).
#include "geometry/shared_original.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/input_error.h"
#include "geometry/reference_table_loader.h"
#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "platform/line_reader.h"
#include "support/test_files.h"
#include "text/byte_strings.h"

namespace orvanto::geometry {
namespace {

using testing::ScratchDir;

bool isGeometryTable(std::string_view tableLine) { return text::endsWith(tableLine, "_Geometrie"); }

const std::vector<std::string> kNames = {"TABL SurfaceCS_Geometrie", "TABL Nom_local_Geometrie",
                                         "TABL Bien_fonds_Geometrie", "TABL DDP_Geometrie",
                                         "TABL Mine_Geometrie"};

// What a table handed out holds: "missing", or each reference line's last attribute with
// the line number of its object line.
std::string describe(const ReferenceTables::Table& table) {
  if (!table.inOriginal) return "missing";
  std::string out;
  const BoundaryLineStore& store = *table.referenceLines;
  for (std::size_t i = 0; i < store.referenceLineCount(); ++i) {
    if (!out.empty()) out += ",";
    out += std::string(store.lastAttribute(store.referenceLine(i))) + "@" +
           std::to_string(store.objectLineNumber(i)) + "#" +
           std::string(store.objectIdentifier(i));
  }
  if (table.checks != nullptr) out += " checked:" + std::to_string(table.checks->tableLineInside);
  return out;
}

// Each request's answer, or "fails" where it throws.
std::vector<std::string> answers(ReferenceTables& tables, const std::vector<std::string>& requests) {
  std::vector<std::string> out;
  for (const std::string& request : requests) {
    try {
      out.push_back(describe(tables.load(request)));
    } catch (const InputError&) {
      out.push_back("too large");
    } catch (const platform::FileError&) {
      out.push_back("fails");
    }
  }
  return out;
}

constexpr auto kKept = BoundaryLineStore::LineNumbers::Kept;

std::vector<std::string> byTheLoader(const std::string& original,
                                     const std::vector<std::string>& requests) {
  auto reader = platform::LineReader::fromBytes(original, 64);
  ReferenceTableLoader loader(reader, &isGeometryTable, kKept, Threads::One, nullptr,
                              OriginalChecks{});
  return answers(loader, requests);
}

std::vector<std::string> byTheSharedTables(const std::string& original,
                                           const std::vector<std::string>& requests,
                                           std::uint64_t budget) {
  auto reader = platform::LineReader::fromBytes(original, 64);
  const SharedOriginal shared(reader, {&isGeometryTable, kKept, OriginalChecks{}, budget});
  auto own = platform::LineReader::fromBytes(original, 64);
  SharedReferenceTables tables(shared, own);
  return answers(tables, requests);
}

// An original of seeded random tables: area tables (some named twice, some without their
// "ETAB", some empty), other tables between them, and lines outside any table.
std::string randomOriginal(std::mt19937& random) {
  std::vector<std::string> lines = {"SCNT", "MODL M", "TOPI T"};
  const int tables = std::uniform_int_distribution<int>(0, 9)(random);
  int object = 1;
  for (int t = 0; t < tables; ++t) {
    const bool other = std::uniform_int_distribution<int>(0, 4)(random) == 0;
    lines.push_back(other ? "TABL Other" : kNames[random() % kNames.size()]);
    const int count = std::uniform_int_distribution<int>(0, 4)(random);
    for (int k = 0; k < count; ++k, ++object) {
      const std::string x = std::to_string(object);
      lines.insert(lines.end(), {"OBJE " + x + " a" + x, "STPT " + x + ".0 1.0",
                                 "LIPT " + x + ".5 2.0", "ELIN"});
    }
    if (std::uniform_int_distribution<int>(0, 5)(random) != 0) lines.push_back("ETAB");
  }
  lines.insert(lines.end(), {"ETOP", "EMOD", "ENDE"});
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

TEST(SharedOriginal, AnswersEveryRequestAsTheLoaderOfOneConversion) {
  std::mt19937 random(11);
  for (int round = 0; round < 1500; ++round) {
    const std::string original = randomOriginal(random);
    std::vector<std::string> requests;
    const int count = std::uniform_int_distribution<int>(1, 7)(random);
    for (int r = 0; r < count; ++r) requests.push_back(kNames[random() % kNames.size()]);
    const std::vector<std::string> expected = byTheLoader(original, requests);
    // Every table held, none held, and a budget that some tables fit in.
    for (const std::uint64_t budget : {std::uint64_t{1} << 40, std::uint64_t{0},
                                       std::uint64_t{random() % 20000}}) {
      ASSERT_EQ(byTheSharedTables(original, requests, budget), expected)
          << "round " << round << ", budget " << budget << "\n"
          << original;
    }
  }
}

// Several conversions share one original: each has its own place, and a table beyond the
// budget is loaded into each one's own store.
TEST(SharedOriginal, ServesSeveralConversionsEachFromItsOwnPlace) {
  const std::string original = "TABL SurfaceCS_Geometrie\r\nOBJE 1 a\r\nSTPT 1 1\r\nLIPT 2 2\r\n"
                               "ELIN\r\nETAB\r\nTABL DDP_Geometrie\r\nOBJE 2 d\r\nSTPT 3 3\r\n"
                               "LIPT 4 4\r\nELIN\r\nETAB\r\n";
  for (const std::uint64_t budget : {std::uint64_t{1} << 40, std::uint64_t{0}}) {
    auto reader = platform::LineReader::fromBytes(original);
    const SharedOriginal shared(reader, {&isGeometryTable, kKept, std::nullopt, budget});
    EXPECT_EQ(shared.tables().size(), 2u);
    EXPECT_EQ(shared.bytesHeld() > 0, budget > 0);
    auto firstReader = platform::LineReader::fromBytes(original);
    auto secondReader = platform::LineReader::fromBytes(original);
    SharedReferenceTables first(shared, firstReader);
    SharedReferenceTables second(shared, secondReader);
    EXPECT_EQ(describe(first.load(kNames[3])), "d@8#2");
    EXPECT_EQ(describe(second.load(kNames[0])), "a@2#1");
    EXPECT_EQ(describe(first.load(kNames[0])), "missing");
    EXPECT_EQ(describe(second.load(kNames[3])), "d@8#2");
  }
}

// A read error ends the reading of the original: the tables before it are served, and
// any request that a line-by-line search would have met the error with fails.
TEST(SharedOriginal, KeepsAReadErrorForTheRequestsThatNeedThatPart) {
  std::vector<std::string> lines = {kNames[0], "OBJE 1 a", "STPT 1.0 1.0", "LIPT 2.0 2.0", "ELIN",
                                    "ETAB"};
  for (int i = 0; i < 200; ++i) lines.push_back("TABL Filler_" + std::to_string(i));
  for (const std::string& line :
       {kNames[2], std::string("OBJE 2 c"), std::string("STPT 3.0 3.0"),
        std::string("LIPT 4.0 4.0"), std::string("ELIN"), std::string("ETAB")}) {
    lines.push_back(line);
  }
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  ScratchDir dir;
  const std::string path = dir.write("original.itf", bytes);
  auto reads = std::make_shared<int>(0);
  platform::faults::Plan plan;
  plan.onRead = [path, reads](const std::string& read, std::size_t) {
    return read == path && ++*reads >= 5 ? EIO : 0;
  };
  const platform::faults::ScopedPlan scoped(plan);
  platform::LineReader original(path, 64);
  const SharedOriginal shared(original, {&isGeometryTable, kKept, std::nullopt, 1 << 20});
  EXPECT_TRUE(shared.endFailure());
  auto reader = platform::LineReader::fromBytes(bytes, 64);
  SharedReferenceTables tables(shared, reader);
  EXPECT_EQ(answers(tables, {kNames[0], kNames[2]}), (std::vector<std::string>{"a@2#1", "fails"}));
  SharedReferenceTables others(shared, reader);
  EXPECT_EQ(answers(others, {kNames[1]}), (std::vector<std::string>{"fails"}));
}

}  // namespace
}  // namespace orvanto::geometry
