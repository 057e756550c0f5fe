/*
 * Tells what a file is from its leading bytes by testing signatures in a fixed order, the first
 * match winning; text that matches none, even an empty file, counts as a transfer file.
 */
#include "conversion/file_kind.h"

#include "text/byte_strings.h"

namespace orvanto::conversion {

FileKind kindOfFile(std::string_view head) noexcept {
  using text::startsWith;
  using namespace std::string_view_literals;
  if (startsWith(head, "PK\x03\x04"sv) || startsWith(head, "PK\x05\x06"sv) ||
      startsWith(head, "PK\x07\x08"sv)) {
    return FileKind::ZipArchive;
  }
  // UTF-32 first: its little-endian mark begins with UTF-16's.
  if (startsWith(head, "\xFF\xFE\x00\x00"sv) || startsWith(head, "\x00\x00\xFE\xFF"sv)) {
    return FileKind::Utf32;
  }
  if (startsWith(head, "\xFF\xFE"sv) || startsWith(head, "\xFE\xFF"sv)) return FileKind::Utf16;
  std::string_view text = head;
  if (startsWith(text, "\xEF\xBB\xBF"sv)) text.remove_prefix(3);
  if (startsWith(text, "<?xml"sv) || startsWith(text, "<TRANSFER"sv)) return FileKind::Interlis2;
  // Zip archives and UTF-16 text usually hold NUL bytes too, so this test comes after theirs.
  if (head.substr(0, kKindBytes).find('\0') != std::string_view::npos) return FileKind::Binary;
  return FileKind::TransferFile;
}

}  // namespace orvanto::conversion
