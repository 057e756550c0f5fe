#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanto::conversion {

// What a file given for conversion is, told from its first bytes, before anything is done
// with it. The specific kinds are tested first; a file with a NUL byte in its first bytes
// is none of the text files a transfer file can be.
enum class FileKind {
  TransferFile,  // none of the others: converted (an empty file too)
  ZipArchive,    // "PK\3\4" and the like: to be unpacked first
  Utf16,         // a UTF-16 byte-order mark
  Utf32,         // a UTF-32 byte-order mark
  Interlis2,     // "<?xml" or "<TRANSFER" at the start, after an optional UTF-8 mark
  Binary,        // a NUL byte among the first bytes
};

// How many of a file's first bytes kindOfFile() looks at.
inline constexpr std::size_t kKindBytes = std::size_t{64} << 10;

// The kind of a file whose first bytes (up to kKindBytes) are `head`.
FileKind kindOfFile(std::string_view head) noexcept;

// A file given for conversion that is not a transfer file: refused before anything is
// done with it.
class NotATransferFileError : public std::runtime_error {
 public:
  NotATransferFileError(FileKind kind, std::string path)
      : std::runtime_error(path + ": not an INTERLIS 1 transfer file"),
        m_kind(kind),
        m_path(std::move(path)) {}
  FileKind kind() const noexcept { return m_kind; }
  const std::string& path() const noexcept { return m_path; }

 private:
  FileKind m_kind;
  std::string m_path;
};

// The original row is empty: a conversion needs an original.
class NoOriginalChosenError : public std::runtime_error {
 public:
  NoOriginalChosenError() : std::runtime_error("no original file chosen") {}
};

}  // namespace orvanto::conversion
