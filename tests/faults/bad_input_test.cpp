// Inputs that no survey program writes: the run never crashes or hangs on them. Each gives
// either a converted file or the failure report with the files as they were.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <random>

#include "faults/fault_support.h"
#include "text/text_catalogue.h"

namespace orvanto::faulttest {
namespace {

using testing::crlf;
using testing::lf;

// The file as the line conventions copy it: every line (ended by LF, or the last bytes of
// the file) written with CR LF, one CR before an LF dropped, every other byte kept.
std::string copiedLines(const std::string& bytes) {
  std::string out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!last && !line.empty() && line.back() == '\r') line.pop_back();
    out += line + "\r\n";
    start = end + 1;
  }
  return out;
}

// Random bytes, NUL, CR and LF included, but without "T" and "M", so that no line starts
// a table or names a model: the whole file is copied line by line.
std::string garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    do {
      byte = static_cast<char>(random() & 0xff);
    } while (byte == 'T' || byte == 'M');
  }
  return bytes;
}

constexpr const char* kArea = "TABL SurfaceCS_Geometrie";

// Some 70 KB of plain header lines, LF-ended: NUL bytes behind them are ordinary bytes,
// where in the first 64 KiB they would make the file a binary one.
const std::string& textHead() {
  static const std::string head = [] {
    std::string lines;
    for (int i = 0; i < 2000; ++i)
      lines += "COMM a plain line of the header, number " + std::to_string(i) + "\n";
    return lines;
  }();
  return head;
}

struct BadInput {
  const char* name;
  std::function<FilePair()> make;
  // The converted mutation file; nothing when the run must fail.
  std::function<std::optional<std::string>(const FilePair&)> expected;
  // For a failure: what the cause must contain besides the path, in German and French.
  std::string causeGerman = {};
  std::string causeFrench = {};
};
void PrintTo(const BadInput& value, std::ostream* os) { *os << value.name; }

std::optional<std::string> fails(const FilePair&) { return std::nullopt; }

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, ConvertCompletelyOrFailWithTheFilesAsTheyWere) {
  const BadInput& input = GetParam();
  const FilePair pair = input.make();
  const std::optional<std::string> expected = input.expected(pair);
  const RunFolder folder(pair);
  const ConversionRun run = runConversion(folder);

  EXPECT_TRUE(sameBytes(readBytes(folder.original), pair.original));
  if (expected) {
    ASSERT_TRUE(run.result.succeeded) << run.result.cause;
    EXPECT_TRUE(sameBytes(readBytes(folder.backup), pair.mutation));
    const std::string converted = readBytes(folder.mutation);
    EXPECT_TRUE(sameBytes(converted, *expected));
  } else {
    EXPECT_FALSE(run.result.succeeded);
    EXPECT_NE(run.result.cause.find(folder.mutation), std::string::npos) << run.result.cause;
    const std::string& causePart =
        text::uiLanguage() == text::Language::French ? input.causeFrench : input.causeGerman;
    EXPECT_NE(run.result.cause.find(causePart), std::string::npos) << run.result.cause;
    EXPECT_TRUE(sameFiles(snapshot(folder.dir.path().string()),
                          {{"m.itf", pair.mutation}, {"o.itf", pair.original}}));
  }
}

// A line of 100 MiB without line end, once as a plain last line and once as the single
// vertex of a boundary line whose table the end of the file cuts off.
constexpr std::size_t kHugeLine = std::size_t{100} << 20;

INSTANTIATE_TEST_SUITE_P(
    Faults, BadInputs,
    ::testing::Values(
        BadInput{"EmptyFiles",
                 [] {
                   return FilePair{"", ""};
                 },
                 [](const FilePair&) { return std::string(); }},
        BadInput{
            "EmptyOriginal",
            [] {
              return FilePair{"", lf({kArea, "OBJE 5 x", "STPT 1 2", "LIPT 3 4", "ELIN", "ETAB"})};
            },
            [](const FilePair&) {
              return crlf({kArea, "OBJE 5 @", "STPT 1 2", "LIPT 3 4", "ELIN", "ETAB"});
            }},
        // Garbage behind a plain head: copied line by line.
        BadInput{
            "BinaryGarbage",
            [] {
              return FilePair{textHead() + garbage(1 << 16, 7), textHead() + garbage(1 << 18, 11)};
            },
            [](const FilePair& pair) { return copiedLines(pair.mutation); }},
        // Garbage from the first byte on is no transfer file: refused.
        BadInput{"BinaryFromTheStart",
                 [] {
                   return FilePair{textHead(), garbage(1 << 18, 11)};
                 },
                 fails, "Null-Bytes", "octets nuls"},
        // NUL bytes behind the head are ordinary bytes: in the table name, in object and
        // vertex lines.
        BadInput{"NulBytes",
                 [] {
                   using namespace std::string_literals;
                   const std::string table = kArea + "\0x"s;
                   return FilePair{
                       textHead() +
                           lf({table, "OBJE 1\0 7"s, "STPT 1\0 2"s, "LIPT 3 4\0"s, "ELIN", "ETAB"}),
                       textHead() + lf({"\0\0\0"s, table, "OBJE 9\0 8"s, "STPT 3 4\0"s,
                                        "LIPT 1\0 2"s, "ELIN", "OBJE 7 \0"s, "STPT 5 5"s,
                                        "LIPT 6\0 6"s, "ELIN", "ETAB", "\0"s})};
                 },
                 [](const FilePair&) -> std::optional<std::string> {
                   using namespace std::string_literals;
                   return copiedLines(textHead()) +
                          crlf({"\0\0\0"s, kArea + "\0x"s, "OBJE 9\0 8"s, "STPT 3 4\0"s,
                                "LIPT 1\0 2"s, "ELIN", "OBJE 7 @", "STPT 5 5"s, "LIPT 6\0 6"s,
                                "ELIN", "ETAB", "\0"s});
                 }},
        BadInput{"HugeLineWithoutLineEnd",
                 [] {
                   return FilePair{"", "MODL MD01MOMN95FR24F\n" + std::string(kHugeLine, 'x')};
                 },
                 [](const FilePair& pair) {
                   return pair.mutation.substr(0, 20) + "\r\n" + pair.mutation.substr(21) + "\r\n";
                 }},
        BadInput{"HugeVertexLineWithoutLineEnd",
                 [] {
                   return FilePair{
                       lf({kArea, "OBJE 1 1", "STPT 1 1", "ELIN", "ETAB"}),
                       lf({kArea, "OBJE 2 2"}) + "LIPT 1 " + std::string(kHugeLine, '7')};
                 },
                 [](const FilePair& pair) {
                   // The vertex line as read, then the missing "ELIN" read as an empty line.
                   return crlf({kArea, "OBJE 2 @"}) + pair.mutation.substr(34) + "\r\n\r\nETAB\r\n";
                 }},
        // CR alone ends no line: the whole file is one line.
        BadInput{"CarriageReturnLineEnds",
                 [] {
                   return FilePair{"", "MODL MD01MOMN95FR24F\rTOPI Points_fixesCategorie1\r" +
                                           std::string(kArea) + "\rOBJE 1 1\rSTPT 1 1\rETAB\r"};
                 },
                 [](const FilePair& pair) { return pair.mutation + "\r\n"; }},
        BadInput{"CarriageReturnLineEndsStartingWithAnAreaTable",
                 [] {
                   return FilePair{"", std::string(kArea) + "\rOBJE 1 1\rSTPT 1 1\rELIN\rETAB\r"};
                 },
                 [](const FilePair& pair) { return pair.mutation + "\r\nETAB\r\n"; }},
        BadInput{"AreaTableWithAnObjectLineOnly",
                 [] {
                   return FilePair{"", lf({kArea, "OBJE 4 4"})};
                 },
                 fails, "die Grenzlinie \"OBJE 4 4\" hat keine St\u00fctzpunkte",
                 "la ligne de limite \"OBJE 4 4\" n'a aucun sommet"},
        BadInput{"BoundaryLineWithoutVertices",
                 [] {
                   return FilePair{"", lf({kArea, "OBJE 4 4", "ELIN", "ETAB"})};
                 },
                 fails, "die Grenzlinie \"OBJE 4 4\" hat keine St\u00fctzpunkte",
                 "la ligne de limite \"OBJE 4 4\" n'a aucun sommet"},
        // In the original such a line is taken as a reference line without vertices.
        BadInput{"OriginalBoundaryLineWithoutVertices",
                 [] {
                   return FilePair{lf({kArea, "OBJE 4 4", "ELIN", "OBJE 5 5"}),
                                   lf({kArea, "OBJE 6 6", "STPT 1 1", "LIPT 2 2", "ELIN", "ETAB"})};
                 },
                 [](const FilePair&) {
                   return crlf({kArea, "OBJE 6 @", "STPT 1 1", "LIPT 2 2", "ELIN", "ETAB"});
                 }},
        // Vertex lines of a keyword alone have two empty coordinates; in the original they
        // make an empty end point, at which a mutation line with such an inner vertex is
        // split.
        BadInput{"VertexLinesWithoutCoordinates",
                 [] {
                   return FilePair{lf({kArea, "OBJE 2 b", "STPT", "LIPT 5 5", "ELIN", "ETAB"}),
                                   lf({kArea, "OBJE 1 a", "STPT 7 7", "LIPT", "LIPT 8 8", "ELIN",
                                       "OBJE 3 c", "STPT", "LIPT ", "ELIN", "ETAB"})};
                 },
                 [](const FilePair&) {
                   return crlf({kArea, "OBJE 1 @", "STPT 7 7", "LIPT", "ELIN", "OBJE 9999991 @",
                                "STPT", "LIPT 8 8", "ELIN", "OBJE 3 @", "STPT", "LIPT ", "ELIN",
                                "ETAB"});
                 }},
        // Thousands of table lines in a row: the first opens the table, the others are
        // stray lines inside it.
        BadInput{"ThousandsOfAreaTableLines",
                 [] {
                   std::string mutation;
                   for (int i = 0; i < 20000; ++i) mutation += std::string(kArea) + "\n";
                   return FilePair{lf({kArea, "OBJE 1 1", "STPT 1 1", "LIPT 2 2", "ELIN", "ETAB"}),
                                   mutation};
                 },
                 [](const FilePair&) {
                   return crlf({kArea, "ETAB"});
                 }},
        // Thousands of complete tables: the original holds the first half of them, in
        // order, so each of those is found behind the one before.
        BadInput{"ThousandsOfAreaTables",
                 [] {
                   FilePair pair;
                   for (int i = 0; i < 10000; ++i) {
                     const std::string n = std::to_string(i);
                     const std::string table = lf({kArea, "OBJE " + n + " a", "STPT " + n + " 0",
                                                   "LIPT " + n + " 1", "ELIN", "ETAB"});
                     if (i < 5000) pair.original += table;
                     pair.mutation += table;
                   }
                   return pair;
                 },
                 [](const FilePair&) {
                   std::string out;
                   for (int i = 0; i < 10000; ++i) {
                     const std::string n = std::to_string(i);
                     out += crlf({kArea, "OBJE " + n + (i < 5000 ? " a" : " @"), "STPT " + n + " 0",
                                  "LIPT " + n + " 1", "ELIN", "ETAB"});
                   }
                   return out;
                 }},
        // Thousands of area tables that the original does not hold, ahead of a large
        // original's tables: each search reads the original to its end and goes back.
        BadInput{"ThousandsOfAreaTablesMissingFromTheOriginal",
                 [] {
                   FilePair pair = samplePair(std::size_t{4} << 20, 100);
                   std::string tables;
                   for (int i = 0; i < 5000; ++i) {
                     tables += lf({"TABL Nom_local_Geometrie", "OBJE 1 a", "STPT 1 0", "LIPT 1 1",
                                   "ELIN", "ETAB"});
                   }
                   pair.mutation.insert(0, tables);
                   return pair;
                 },
                 [](const FilePair&) {
                   std::string out;
                   for (int i = 0; i < 5000; ++i) {
                     out += crlf({"TABL Nom_local_Geometrie", "OBJE 1 @", "STPT 1 0", "LIPT 1 1",
                                  "ELIN", "ETAB"});
                   }
                   return out + convertedClean(samplePair(std::size_t{4} << 20, 100));
                 }},
        BadInput{"ThousandsOfEmptiedTablesWithoutEnd",
                 [] {
                   std::string mutation = "MODL MD01MOMN95FR24F\n";
                   for (int i = 0; i < 20000; ++i) mutation += "TABL Point_particulier\nOBJE 1\n";
                   return FilePair{"", mutation};
                 },
                 [](const FilePair&) {
                   return crlf({"MODL MD01MOMN95FR24F", "TABL Point_particulier", ""});
                 }}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

}  // namespace
}  // namespace orvanto::faulttest
