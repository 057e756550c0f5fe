/*
 * Runs the byte-string helpers over tables of inputs: prefix, suffix and substring tests first,
 * then trimming on both sides or on the right. The rows concentrate on edges such as empty text, a
 * part longer than the text, embedded NUL and bytes above 0x7F.
 */
#include "text/byte_strings.h"

#include <gtest/gtest.h>

#include <string_view>

namespace orvanto::text {
namespace {

using namespace std::string_view_literals;

TEST(ByteStrings, StartsWithEndsWithAndContainsCompareBytesExactly) {
  struct Case {
    std::string_view text;
    std::string_view part;
    bool starts;
    bool ends;
    bool contained;
  };
  // The sv suffix matters in the NUL rows: a view made from a plain literal would end at the first
  // NUL, and "OBJE\0 1" would shrink to "OBJE". An empty part starts, ends and is contained in any
  // text.
  const Case cases[] = {
      {"TABL SurfaceCS_Geometrie", "TABL", true, false, true},
      {" TABL x", "TABL", false, false, true},  // a leading blank defeats the prefix
      {"app.rc", ".rc", false, true, true},
      {"app.rc.csv", ".rc", false, false, true},
      {"app.RC", ".rc", false, false, false},  // case-sensitive
      {"app.rc.csv", ".rc.csv", false, true, true},
      {"rc", ".rc", false, false, false},  // shorter than the part
      {"", "", true, true, true},
      {"x", "", true, true, true},
      {"OBJE\0 1"sv, "OBJE\0"sv, true, false, true},  // NUL is an ordinary byte
      {"OBJE\0 1"sv, "OBJE 1", false, false, false},
      {"\xe4\xff", "\xff", false, true, true},
      {"LANGUAGE LANG_GERMAN, SUBLANG", "LANG_GERMAN", false, false, true},
  };
  for (const Case& c : cases) {
    // Names the pair in a failure message, as the three checks below look alike for every row.
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" / \"" << c.part << '"');
    EXPECT_EQ(startsWith(c.text, c.part), c.starts);
    EXPECT_EQ(endsWith(c.text, c.part), c.ends);
    EXPECT_EQ(contains(c.text, c.part), c.contained);
  }
}

TEST(ByteStrings, TrimRemovesBlanksTabsAndLineEndsOnly) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
    std::string_view trimmedRight;
  };
  // Vertical tab and form feed are trimmed too. A NUL at either end stops the trimming, so the
  // blanks next to it stay.
  const Case cases[] = {
      {"  TABL Point_particulier \t\r\n", "TABL Point_particulier", "  TABL Point_particulier"},
      {"\v\fIDS_A\f\v", "IDS_A", "\v\fIDS_A"},
      {"no white", "no white", "no white"},
      {" \t\r\n\v\f", "", ""},
      {"", "", ""},
      {"a b", "a b", "a b"},                    // inner blanks stay
      {"\xa0x\xa0", "\xa0x\xa0", "\xa0x\xa0"},  // a high byte is no white space
      {"\0 x \0"sv, "\0 x \0"sv, "\0 x \0"sv},  // neither is NUL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim(c.text), c.trimmed) << '"' << c.text << '"';
    EXPECT_EQ(trimRight(c.text), c.trimmedRight) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace orvanto::text
