/*
 * Runs kindOfFile() over a table of short byte strings and compares the kind it returns with the
 * expected one. A mismatch prints the case name and the loop goes on, so one run shows all failing
 * cases.
 */
#include "conversion/file_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanto::conversion {
namespace {

TEST(FileKind, IsToldFromTheFirstBytes) {
  using namespace std::string_literals;
  // Holds no NUL byte, so the cases that put bytes before or after it differ from the first case
  // by those bytes alone.
  const std::string transfer = "SCNT\r\nINTERLIS1\r\n////\r\nMTID INTERLIS1\r\nMODL X\r\n";
  struct Case {
    const char* name;
    std::string head;
    FileKind kind;
  };
  // The s suffix keeps the NUL bytes, where a plain literal would end at the first one. UTF-32
  // little-endian opens with the same FF FE as UTF-16, so the two zero bytes behind it must
  // decide. The last two cases fix the limit: a NUL at index kKindBytes - 1 counts, one at index
  // kKindBytes does not.
  const std::vector<Case> cases = {
      {"a transfer file", transfer, FileKind::TransferFile},
      {"an empty file", "", FileKind::TransferFile},
      {"text without a model line", "just a line\n", FileKind::TransferFile},
      {"high bytes are text", "OBJE 1 Z\xfcrich\n", FileKind::TransferFile},
      {"a zip archive", "PK\x03\x04\x14\x00"s + std::string(30, '\0'), FileKind::ZipArchive},
      {"an empty zip archive", "PK\x05\x06"s + std::string(18, '\0'), FileKind::ZipArchive},
      {"UTF-16 little-endian", "\xFF\xFES\0C\0N\0T\0"s, FileKind::Utf16},
      {"UTF-16 big-endian", "\xFE\xFF\0S\0C\0N\0T"s, FileKind::Utf16},
      {"UTF-32 little-endian", "\xFF\xFE\0\0S\0\0\0"s, FileKind::Utf32},
      {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0S"s, FileKind::Utf32},
      {"INTERLIS 2 with a declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TRANSFER>",
       FileKind::Interlis2},
      {"INTERLIS 2 with a UTF-8 mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", FileKind::Interlis2},
      {"INTERLIS 2 without a declaration",
       "<TRANSFER xmlns=\"http://www.interlis.ch/INTERLIS2.3\">", FileKind::Interlis2},
      {"XML further down is text", " <?xml", FileKind::TransferFile},
      {"a UTF-8 mark before a transfer file", "\xEF\xBB\xBF" + transfer, FileKind::TransferFile},
      {"a NUL byte at the start", "\0ELF"s, FileKind::Binary},
      {"a NUL byte inside", transfer + "OBJE\0"s, FileKind::Binary},
      {"a NUL byte at the last byte looked at", std::string(kKindBytes - 1, 'x') + "\0"s,
       FileKind::Binary},
      {"a NUL byte behind the bytes looked at", std::string(kKindBytes, 'x') + "\0"s,
       FileKind::TransferFile},
  };
  for (const Case& c : cases) EXPECT_EQ(kindOfFile(c.head), c.kind) << c.name;
}

}  // namespace
}  // namespace orvanto::conversion
