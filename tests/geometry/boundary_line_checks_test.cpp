/*
 * Runs small table bodies through BoundaryLineReader into BoundaryLineChecks and compares the
 * findings with lists written by hand or worked out another way. The helper check() drains the
 * reader, turns the findings into "Kind@line" texts and takes the extent after the last line, so a
 * whole result is compared at once. The last test computes its expectations with wholeMetres(), so
 * it relies on the first test having pinned that function down.
 */
#include "geometry/boundary_line_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/line_reader.h"

namespace orvanto::geometry {
namespace {

// The fraction is cut off, not rounded: "1200000.925" gives 1200000 and "-12.5" gives -12, towards
// zero. At least one digit is needed on either side of the point, so "5." and ".5" are numbers
// while "." and "-" are not.
TEST(Coordinates, AreReadInWholeMetresOnlyWhenWrittenAsPlainNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const std::vector<Case> cases = {
      {"2600000.000", 2600000.0},
      {"1200000.925", 1200000.0},
      {"-12.5", -12.0},
      {"+7", 7.0},
      {"0", 0.0},
      {"5.", 5.0},
      {".5", 0.0},
      {"123456789012345678901234", 123456789012345678901234.0},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1e5", std::nullopt},
      {"12,5", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"1.2.3", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> value = wholeMetres(c.text);
    // Once both sides agree on having a value, the test of value alone also covers dereferencing
    // c.value.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.value) << c.text;
    }
  }
  EXPECT_EQ(coordinateSystemOf({2600000, 1200000}), CoordinateSystem::Lv95);
  EXPECT_EQ(coordinateSystemOf({600000, 200000}), CoordinateSystem::Lv03);
  EXPECT_EQ(coordinateSystemOf({2480000, 1310000}), CoordinateSystem::Lv95);  // borders
  EXPECT_EQ(coordinateSystemOf({100, 100}), CoordinateSystem::Unknown);
  // An LV95 easting with an LV03 northing belongs to neither system: both coordinates must fit the
  // same one.
  EXPECT_EQ(coordinateSystemOf({2600000, 200000}), CoordinateSystem::Unknown);
}

// The findings of the boundary lines of a table body, with their lines, and the extent.
struct Checked {
  std::vector<std::string> findings;
  BoundaryLineChecks::Extent extent;
};

Checked check(const std::string& body, std::optional<CoordinateBox> range) {
  auto lines = platform::LineReader::fromBytes(body, 5);
  BoundaryLineReader reader(lines);
  BoundaryLineChecks checks(range);
  std::vector<Finding> findings;
  while (const BoundaryLine* line = reader.next()) checks.check(*line, findings);
  Checked out;
  // Indexed by the numeric value of the finding's kind, so the names must stay in the order of the
  // enumerators, and a new kind needs a name here.
  const char* names[] = {"NotANumber",   "OutOfRange",     "SingleVertex",
                         "ControlBytes", "UndefinedBytes", "Utf8Sequence"};
  for (const Finding& finding : findings) {
    out.findings.push_back(std::string(names[static_cast<int>(finding.kind)]) + "@" +
                           std::to_string(finding.line));
  }
  out.extent = checks.extent();
  return out;
}

TEST(BoundaryLineChecks, NameEachLineThatNeedsALook) {
  const std::string body =
      "OBJE 1 a\n"                          // 1
      "STPT 2600000.000 1200000.000\n"      // 2
      "LIPT 2600010.000 1200010.000\n"      // 3
      "ELIN\n"                              // 4
      "OBJE 2 Z\xc3\xbcrich\n"              // 5: UTF-8
      "STPT 2600000.000 1200000,5\n"        // 6: not a number
      "LIPT 600000.000 200000.000\n"        // 7: out of the LV95 range
      "ARCP 2600005.000\x01 1200005.000\n"  // 8: a control byte, so not a number either
      "LIPT 2600020.000 1199990.000\n"      // 9
      "ELIN\n"                              // 10
      "OBJE 3 single\x81\n"                 // 11: undefined byte, one vertex
      "STPT 2600030.000 1200030.000\n"      // 12
      "ELIN\n";
  const Checked checked = check(body, kLv95Range);
  EXPECT_EQ(
      checked.findings,
      (std::vector<std::string>{"Utf8Sequence@5", "NotANumber@6", "OutOfRange@7", "ControlBytes@8",
                                "NotANumber@8", "UndefinedBytes@11", "SingleVertex@11"}));
  ASSERT_FALSE(checked.extent.empty);
  EXPECT_EQ(checked.extent.firstLine, 2);
  EXPECT_DOUBLE_EQ(checked.extent.box.minEast, 600000.0);
  EXPECT_DOUBLE_EQ(checked.extent.box.maxEast, 2600030.0);
  EXPECT_DOUBLE_EQ(checked.extent.box.minNorth, 200000.0);
  EXPECT_DOUBLE_EQ(checked.extent.box.maxNorth, 1200030.0);

  // Without a model range nothing is out of range.
  EXPECT_EQ(check(body, std::nullopt).findings.size(), checked.findings.size() - 1);
}

// Every vertex of a line without counterpart is checked, most of them the quick way (eight
// bytes at once): the findings and what the coordinates cover are those that reading
// every coordinate byte by byte gives.
TEST(BoundaryLineChecks, FindWhatReadingEveryCoordinateByteByByteFinds) {
  // Chosen around the eight-byte step: eight digits, nine digits, eight digits and then a point.
  // "1/2" and "9:5" hold the characters just before '0' and just after '9' in ASCII, which a digit
  // test off by one would let through.
  const std::vector<std::string> coordinates = {
      "2600000.000",
      "1200000",
      "2600000.",
      ".5",
      "0",
      "7",
      "-12.5",
      "+3",
      "12345678",
      "123456789",
      "99999999.9",
      "1.2.3",
      "1e5",
      "12,5",
      "-",
      ".",
      "--1",
      "1/2",
      "0007",
      "2600000.0000000001",
      "9:5",
      "2600\xff.5",
      "1200000.123456789012",
  };
  std::string body;
  std::vector<std::string> expected;
  std::int64_t number = 0;
  // Starts inside out, so the first value replaces both bounds. Only the east bounds are filled in
  // and compared.
  CoordinateBox box{1e18, -1e18, 1e18, -1e18};
  for (const std::string& east : coordinates) {
    body += "OBJE 1 a\n";
    ++number;
    bool first = true;
    for (const std::string& north : coordinates) {
      body += "LIPT " + east + " " + north + "\n";
      ++number;
      const std::optional<double> e = wholeMetres(east);
      const std::optional<double> n = wholeMetres(north);
      // (0xff is a letter in Windows-1252: the line is text, its coordinate no number.)
      if (!e || !n) {
        // A vertex gives one NotANumber even when both coordinates are bad, and it is not tested
        // against the range.
        expected.push_back("NotANumber@" + std::to_string(number));
        continue;
      }
      if (!kLv95Range.contains({*e, *n}))
        expected.push_back("OutOfRange@" + std::to_string(number));
      // The vertices of one object share their easting, so the first readable one is enough to
      // widen the box.
      if (std::exchange(first, false)) {
        box.minEast = std::min(box.minEast, *e);
        box.maxEast = std::max(box.maxEast, *e);
      }
    }
    body += "ELIN\n";
    ++number;
  }
  const Checked checked = check(body, kLv95Range);
  EXPECT_EQ(checked.findings, expected);
  EXPECT_DOUBLE_EQ(checked.extent.box.minEast, box.minEast);
  EXPECT_DOUBLE_EQ(checked.extent.box.maxEast, box.maxEast);
}

}  // namespace
}  // namespace orvanto::geometry
