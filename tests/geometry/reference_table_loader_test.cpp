#include "geometry/reference_table_loader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "platform/line_reader.h"
#include "support/test_files.h"
#include "text/byte_strings.h"

namespace orvanto::geometry {
namespace {

using testing::ScratchDir;

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The area-geometry tables of these tests: every table whose name ends so.
bool isGeometryTable(std::string_view tableLine) { return text::endsWith(tableLine, "_Geometrie"); }

constexpr std::string_view kA = "TABL SurfaceCS_Geometrie";
constexpr std::string_view kB = "TABL Nom_local_Geometrie";
constexpr std::string_view kC = "TABL Bien_fonds_Geometrie";
constexpr std::string_view kD = "TABL DDP_Geometrie";
constexpr std::string_view kMissing = "TABL Mine_Geometrie";

// What load() handed out: "missing", or the last attributes of the reference lines.
std::string describe(const ReferenceTableLoader::Table& table) {
  if (!table.inOriginal) return "missing";
  std::string out;
  const BoundaryLineStore& store = *table.referenceLines;
  for (std::size_t i = 0; i < store.referenceLineCount(); ++i) {
    if (!out.empty()) out += ",";
    out += store.lastAttribute(store.referenceLine(i));
  }
  return out;
}

std::vector<std::string> loadInTurn(platform::LineReader& original, Threads threads,
                                    const std::vector<std::string_view>& requests) {
  ReferenceTableLoader loader(original, &isGeometryTable, BoundaryLineStore::LineNumbers::Dropped,
                              threads);
  std::vector<std::string> out;
  for (const std::string_view tableLine : requests) out.push_back(describe(loader.load(tableLine)));
  return out;
}

struct Requests {
  const char* name;
  std::vector<std::string_view> tables;
  std::vector<std::string> expected;
};

class ReferenceTableLoading : public ::testing::TestWithParam<Threads> {};

// Three area tables with a table between them that is never asked for: the tables are
// found searching forward from the end of the table handed out last, and a table that is
// not there leaves the original where it stood. Reading ahead on a second thread changes
// none of it, whichever table it has read ahead.
TEST_P(ReferenceTableLoading, FindsTablesForwardFromTheLastOneHandedOut) {
  const std::string original = crlf({"SCNT",          "TOPI Couverture_du_sol",
                                     std::string(kA), "OBJE 1 a",
                                     "STPT 1.0 1.0",  "LIPT 2.0 2.0",
                                     "ELIN",          "ETAB",
                                     "TABL Other",    "OBJE 9 other",
                                     "STPT 1.0 1.0",  "LIPT 2.0 2.0",
                                     "ELIN",          "ETAB",
                                     std::string(kB), "OBJE 2 b1",
                                     "STPT 3.0 3.0",  "LIPT 4.0 4.0",
                                     "ELIN",          "OBJE 3 b2",
                                     "STPT 4.0 4.0",  "LIPT 5.0 5.0",
                                     "ELIN",          "ETAB",
                                     std::string(kC), "OBJE 4 c",
                                     "STPT 6.0 6.0",  "LIPT 7.0 7.0",
                                     "ELIN",          "ETAB",
                                     "ETOP",          "EMOD",
                                     "ENDE"});
  const std::vector<Requests> cases = {
      {"InFileOrder", {kA, kB, kC}, {"a", "b1,b2", "c"}},
      {"SkippingTheFirst", {kB, kC}, {"b1,b2", "c"}},
      {"SkippingTheMiddle", {kA, kC}, {"a", "c"}},
      {"OnlyForward", {kC, kA, kB}, {"c", "missing", "missing"}},
      {"MissingTablesLeaveThePlace",
       {kMissing, kA, kMissing, kC, kMissing},
       {"missing", "a", "missing", "c", "missing"}},
      {"TheSameTableTwice", {kB, kB, kC}, {"b1,b2", "missing", "c"}},
      {"TheLastTableTwice", {kC, kC}, {"c", "missing"}},
  };
  for (const Requests& requests : cases) {
    auto reader = platform::LineReader::fromBytes(original, 16);
    EXPECT_EQ(loadInTurn(reader, GetParam(), requests.tables), requests.expected) << requests.name;
  }
}

// A table line inside the body of a table (its "ETAB" missing) is found when the table
// around it is skipped, and is part of that table's lines when that table is asked for,
// whatever was read ahead. (After the first table handed out, the next one is read ahead
// on the second thread before the next request.)
TEST_P(ReferenceTableLoading, FindsATableLineInsideAnotherTableLikeAnyLine) {
  const std::string original = crlf(
      {std::string(kD), "OBJE 1 d",     "STPT 1.0 1.0", "LIPT 2.0 2.0", "ELIN", "ETAB",
       std::string(kA), "OBJE 2 a",     "STPT 1.0 1.0", "LIPT 2.0 2.0", "ELIN", std::string(kB),
       "OBJE 3 b",      "STPT 3.0 3.0", "LIPT 4.0 4.0", "ELIN",         "ETAB", std::string(kC),
       "OBJE 4 c",      "STPT 5.0 5.0", "LIPT 6.0 6.0", "ELIN",         "ETAB"});
  const std::vector<Requests> cases = {
      {"TheInnerOne", {kB, kC}, {"b", "c"}},
      {"TheInnerOneAfterAnother", {kD, kB, kC}, {"d", "b", "c"}},
      {"TheOuterOneHoldsIt", {kA, kB, kC}, {"a,b", "missing", "c"}},
      {"TheOuterOneAfterAMissingOne",
       {kD, kMissing, kA, kB, kC},
       {"d", "missing", "a,b", "missing", "c"}},
      {"TheLastOnly", {kD, kC}, {"d", "c"}},
  };
  for (const Requests& requests : cases) {
    auto reader = platform::LineReader::fromBytes(original, 16);
    EXPECT_EQ(loadInTurn(reader, GetParam(), requests.tables), requests.expected) << requests.name;
  }
}

// Reading ahead meets a read error behind the last table asked for: it fails nothing, as
// the original is not read there without reading ahead; a table behind the error fails,
// with or without reading ahead.
TEST_P(ReferenceTableLoading, AReadErrorAheadFailsOnlyATableThatNeedsIt) {
  std::vector<std::string> lines = {std::string(kA), "OBJE 1 a", "STPT 1.0 1.0",
                                    "LIPT 2.0 2.0",  "ELIN",     "ETAB"};
  for (int i = 0; i < 200; ++i) lines.push_back("TABL Filler_" + std::to_string(i));
  for (const char* line : {kC.data(), "OBJE 2 c", "STPT 3.0 3.0", "LIPT 4.0 4.0", "ELIN", "ETAB"}) {
    lines.emplace_back(line);
  }
  ScratchDir dir;
  const std::string path = dir.write("original.itf", crlf(lines));
  // The first refills of 64 bytes hold table A; every read from the fifth on fails.
  auto reads = std::make_shared<int>(0);
  platform::faults::Plan plan;
  plan.onRead = [path, reads](const std::string& read, std::size_t) {
    return read == path && ++*reads >= 5 ? EIO : 0;
  };
  const platform::faults::ScopedPlan scoped(plan);
  {
    platform::LineReader original(path, 64);
    EXPECT_EQ(loadInTurn(original, GetParam(), {kA}), std::vector<std::string>{"a"});
  }
  *reads = 0;
  {
    platform::LineReader original(path, 64);
    ReferenceTableLoader loader(original, &isGeometryTable, BoundaryLineStore::LineNumbers::Dropped,
                                GetParam());
    EXPECT_EQ(describe(loader.load(kA)), "a");
    EXPECT_THROW(loader.load(kC), platform::FileError);
  }
}

// A loader that ends while it reads a large table ahead stops at once, and what it handed
// out before is whole.
TEST_P(ReferenceTableLoading, EndsWhileReadingALargeTableAhead) {
  std::vector<std::string> lines = {std::string(kA), "OBJE 1 a", "STPT 1.0 1.0", "LIPT 2.0 2.0",
                                    "ELIN",          "ETAB",     std::string(kB)};
  for (int i = 0; i < 50000; ++i) {
    const std::string x = std::to_string(i);
    lines.insert(lines.end(),
                 {"OBJE " + x + " b", "STPT " + x + ".0 1.0", "LIPT " + x + ".0 2.0", "ELIN"});
  }
  lines.emplace_back("ETAB");
  const std::string original = crlf(lines);
  for (int run = 0; run < 5; ++run) {
    auto reader = platform::LineReader::fromBytes(original);
    ReferenceTableLoader loader(reader, &isGeometryTable, BoundaryLineStore::LineNumbers::Kept,
                                GetParam());
    const ReferenceTableLoader::Table table = loader.load(kA);
    EXPECT_EQ(describe(table), "a");
    EXPECT_EQ(table.referenceLines->objectLineNumber(0), 2);
  }
}

// A table of `count` boundary lines, each with the last attribute `name` + its number.
std::vector<std::string> table(std::string_view tableLine, std::string_view name, int count) {
  std::vector<std::string> lines = {std::string(tableLine)};
  for (int i = 0; i < count; ++i) {
    const std::string x = std::to_string(i);
    lines.insert(lines.end(), {"OBJE " + x + " " + std::string(name) + x, "STPT " + x + ".0 1.0",
                               "LIPT " + x + ".0 2.0", "ELIN"});
  }
  lines.emplace_back("ETAB");
  return lines;
}

std::string joined(std::string_view name, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += (i == 0 ? "" : ",") + std::string(name) + std::to_string(i);
  return out;
}

// More tables than are read ahead at once, so that the search goes on behind the last one
// read ahead; tables far ahead asked for first, in turn, and one of them twice.
TEST_P(ReferenceTableLoading, FindsTablesBehindAsManyAsAreReadAhead) {
  std::vector<std::string> lines;
  std::vector<std::string> names;
  for (int t = 0; t < 14; ++t) {
    names.push_back("TABL T" + std::to_string(t) + "_Geometrie");
    const std::vector<std::string> body = table(names.back(), "t" + std::to_string(t) + "_", 2);
    lines.insert(lines.end(), body.begin(), body.end());
    lines.emplace_back("TABL Between_" + std::to_string(t));
  }
  const std::string original = crlf(lines);
  auto expected = [](int t) { return joined("t" + std::to_string(t) + "_", 2); };
  std::vector<Requests> cases = {
      {"TheLast", {names[13], names[0]}, {expected(13), "missing"}},
      {"OneBehindTheReadingAhead",
       {names[0], names[10], names[12]},
       {expected(0), expected(10), expected(12)}},
      {"AMissingOneThenTheFirst",
       {kMissing, names[0], names[13]},
       {"missing", expected(0), expected(13)}},
      {"EveryOther", {}, {}},
      {"Backwards", {names[9], names[3]}, {expected(9), "missing"}},
  };
  for (int t = 0; t < 14; t += 2) {
    cases[3].tables.push_back(names[static_cast<std::size_t>(t)]);
    cases[3].expected.push_back(expected(t));
  }
  for (const Requests& requests : cases) {
    auto reader = platform::LineReader::fromBytes(original, 64);
    EXPECT_EQ(loadInTurn(reader, GetParam(), requests.tables), requests.expected) << requests.name;
  }
}

// While the caller holds a table, the tables read ahead may take little memory: the worker
// waits with a large table until the caller gives its table back. When the caller then
// asks for a table that is not there, the tables read ahead and passed over give up their
// memory so that the search can go on; asked for afterwards, they are read again.
TEST_P(ReferenceTableLoading, TablesGivenUpForMemoryAreReadAgainWhenAskedFor) {
  std::vector<std::string> lines;
  for (const auto& part :
       {table(kA, "a", 1), table(kB, "b", 2), table(kC, "c", 3), table(kD, "d", 3000)}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  const std::string original = crlf(lines);
  const std::vector<Requests> cases = {
      {"AfterAMissingOne",
       {kA, kMissing, kB, kC, kD},
       {"a0", "missing", "b0,b1", "c0,c1,c2", joined("d", 3000)}},
      {"SkippingTheSmallOnes", {kA, kD}, {"a0", joined("d", 3000)}},
      {"TheLargeOneFirst", {kD, kA}, {joined("d", 3000), "missing"}},
  };
  for (const Requests& requests : cases) {
    auto reader = platform::LineReader::fromBytes(original, 256);
    EXPECT_EQ(loadInTurn(reader, GetParam(), requests.tables), requests.expected) << requests.name;
  }
}

// A table of `count` rings (closed boundary lines), each with the last attribute `name` +
// its number.
std::vector<std::string> rings(std::string_view tableLine, std::string_view name, int count) {
  std::vector<std::string> lines = {std::string(tableLine)};
  for (int i = 0; i < count; ++i) {
    const std::string x = std::to_string(i);
    lines.insert(lines.end(),
                 {"OBJE " + x + " " + std::string(name) + x, "STPT " + x + ".0 1.0",
                  "LIPT " + x + ".0 2.0", "LIPT " + x + ".5 2.0", "STPT " + x + ".0 1.0", "ELIN"});
  }
  lines.emplace_back("ETAB");
  return lines;
}

// A store given back after it held rings, then tables read ahead beyond the memory allowed
// while the caller holds a table: the shape on which reading ahead once spun for ever. Each
// table is handed out whole, in turn.
TEST_P(ReferenceTableLoading, TablesReadAheadAfterATableOfRings) {
  std::vector<std::string> lines;
  for (const auto& part : {rings(kA, "a", 12), table(kB, "b", 3000), table(kC, "c", 2000),
                           rings(kD, "d", 3000), table(kMissing, "m", 1)}) {
    lines.insert(lines.end(), part.begin(), part.end());
  }
  const std::string original = crlf(lines);
  for (int run = 0; run < 3; ++run) {
    auto reader = platform::LineReader::fromBytes(original, 512);
    EXPECT_EQ(loadInTurn(reader, GetParam(), {kA, kB, kC, kD, kMissing}),
              (std::vector<std::string>{joined("a", 12), joined("b", 3000), joined("c", 2000),
                                        joined("d", 3000), "m0"}));
  }
}

// A cancelled run stops waiting for a table that needs a long search of the original, and
// every later request stops the same way.
TEST_P(ReferenceTableLoading, ACancelledRunStopsWaitingForATable) {
  std::vector<std::string> lines = {"TABL Filler"};
  for (int i = 0; i < 200000; ++i) lines.push_back("OBJE " + std::to_string(i) + " filler");
  lines.emplace_back("ETAB");
  for (const auto& line : table(kC, "c", 2)) lines.push_back(line);
  const std::string original = crlf(lines);
  auto reader = platform::LineReader::fromBytes(original);
  platform::CancelToken cancel;
  ReferenceTableLoader loader(reader, &isGeometryTable, BoundaryLineStore::LineNumbers::Dropped,
                              GetParam(), &cancel);
  cancel.request();
  EXPECT_THROW(loader.load(kC), platform::Cancelled);
  EXPECT_THROW(loader.load(kD), platform::Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Threads, ReferenceTableLoading,
                         ::testing::Values(Threads::One, Threads::Two),
                         [](const ::testing::TestParamInfo<Threads>& info) {
                           return info.param == Threads::One ? std::string("OneThread")
                                                             : std::string("TwoThreads");
                         });

}  // namespace
}  // namespace orvanto::geometry
