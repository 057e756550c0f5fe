#include "text/windows_1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanto::text {
namespace {

struct Case {
  std::string line;
  bool control;
  bool undefined;
  bool utf8;
};

// Plain lines of every length around the eight-byte steps, and each kind of unusual byte
// before, inside and after them.
TEST(UnusualBytes, AreFoundWhereverTheyStand) {
  const std::string plain = "STPT 2600000.000 1200000.000";
  std::vector<Case> cases = {
      {"", false, false, false},
      {"OBJE 17 Z\xfcrich \xe4\xf6 \x80 \xa0", false, false, false},  // Windows-1252 text
      {"tab\there, CR\r inside", false, false, false},
      {std::string("nul\0byte", 8), true, false, false},
      {"escape \x1b[0m", true, false, false},
      {"undefined \x81", false, true, false},
      {"\x8d\x8f\x90\x9d", false, true, false},
      {"Z\xc3\xbcrich", false, false, true},      // two-byte UTF-8
      {"\xe2\x80\x93 dash", false, false, true},  // three bytes
      {"\xf0\x9f\x98\x80", false, false, true},   // four bytes
      {"\xc3\x81", false, false, true},           // UTF-8 whose second byte is undefined alone
      {"\xc3 broken", false, false, false},       // a lead byte without its continuation
      {"\xe2\x80", false, false, false},          // cut short at the end
      {"\xc0\xaf overlong", false, false, false},
      {"\x01 and \x81 and \xc3\xa9", true, true, true},
  };
  for (std::size_t length = 0; length <= plain.size(); ++length) {
    std::string line = plain.substr(0, length);
    cases.push_back({line, false, false, false});
    line.insert(line.begin(), '\x9d');
    cases.push_back({line, false, true, false});
    line.back() = '\x02';
    cases.push_back({line, true, length > 0, false});
  }
  for (const Case& c : cases) {
    const UnusualBytes found = findUnusualBytes(c.line);
    EXPECT_EQ(found.control, c.control) << c.line;
    EXPECT_EQ(found.undefined, c.undefined) << c.line;
    EXPECT_EQ(found.utf8, c.utf8) << c.line;
    EXPECT_EQ(found.any(), c.control || c.undefined || c.utf8) << c.line;
  }
}

}  // namespace
}  // namespace orvanto::text
