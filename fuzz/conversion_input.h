#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The layout of an input of the in-memory conversion target, shared by the target, its
// structure-aware mutator and the seed generator (make_conversion_seeds.py):
//
//   one option byte, the original file, a line "====", the mutation file.
//
// The separator is the first line that is exactly "====" by the line rules (LF or CR LF);
// without one, the whole rest is the original and the mutation is empty.
namespace orvanto::fuzz {

inline constexpr std::string_view kSeparatorLine = "====";

// The option byte. Bit 0: test mode (suffix " 0"); bits 1-3 and 4-6: the buffer size of
// the mutation's and the original's reader (kReaderBufferSizes); bit 7: a small writer
// buffer.
inline constexpr std::size_t kReaderBufferSizes[8] = {4096, 1, 2, 3, 7, 16, 64, 512};
inline constexpr std::size_t kSmallWriterBuffer = 5;
inline constexpr std::size_t kLargeWriterBuffer = 4096;

struct ConversionInput {
  std::uint8_t options = 0;
  std::string_view original;
  std::string_view mutation;

  bool testMode() const { return (options & 1) != 0; }
  std::size_t mutationBuffer() const { return kReaderBufferSizes[(options >> 1) & 7]; }
  std::size_t originalBuffer() const { return kReaderBufferSizes[(options >> 4) & 7]; }
  std::size_t writerBuffer() const {
    return (options & 0x80) != 0 ? kSmallWriterBuffer : kLargeWriterBuffer;
  }
};

// Splits `bytes` (after the option byte) at the separator line.
inline void splitAtSeparator(std::string_view bytes, std::string_view& original,
                             std::string_view& mutation) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line == kSeparatorLine) {
      original = bytes.substr(0, start);
      mutation = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
      return;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  original = bytes;
  mutation = {};
}

// False for an empty input.
inline bool parseConversionInput(const std::uint8_t* data, std::size_t size,
                                 ConversionInput& input) {
  if (size == 0) return false;
  input.options = data[0];
  splitAtSeparator(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                   input.original, input.mutation);
  return true;
}

}  // namespace orvanto::fuzz
