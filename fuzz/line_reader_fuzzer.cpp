// The line reader against a plain model of the line conventions, with small buffers so
// that lines run across refills and grow the buffer, and with seeks back to the start of
// every line read (as the area reconciliation does).

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/line_reader.h"

namespace {

using orvanto::fuzz::Scratch;

struct Line {
  std::int64_t start;
  std::string text;
};

// The lines as the conventions define them, with their start offsets.
std::vector<Line> modelLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view text = bytes.substr(start, end - start);
    if (!last && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back({static_cast<std::int64_t>(start), std::string(text)});
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the buffer size (1 to 64 bytes), the second the order of the
  // seeks; the rest is the file.
  const std::size_t bufferSize = 1 + (data[0] & 63);
  const std::uint8_t stride = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const Scratch& scratch = Scratch::get();
  const std::string path = scratch.file("lines.txt");
  orvanto::fuzz::writeBytes(path, bytes);
  const std::vector<Line> expected = modelLines(bytes);

  orvanto::platform::LineReader reader(path, bufferSize);
  std::string_view view;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    FUZZ_CHECK(reader.tell() == expected[i].start, "line " + std::to_string(i));
    FUZZ_CHECK(reader.readLine(view), "line " + std::to_string(i) + " missing");
    FUZZ_CHECK(view == expected[i].text, "line " + std::to_string(i) + " differs");
  }
  FUZZ_CHECK(!reader.readLine(view) && view.empty(), "a line after the last one");
  FUZZ_CHECK(reader.tell() == static_cast<std::int64_t>(bytes.size()), "end position");
  FUZZ_CHECK(!reader.readLine(view) && view.empty(), "a line after the end");

  // Back to lines already read, in an order the input chooses, each read again with the
  // copying form and the one after it with the view.
  std::string copy;
  for (std::size_t k = 0; k < expected.size() && k < 64; ++k) {
    const std::size_t i = (k * (stride | 1u) + stride) % expected.size();
    reader.seek(expected[i].start);
    FUZZ_CHECK(reader.readLine(copy) && copy == expected[i].text, "line " + std::to_string(i));
    if (i + 1 < expected.size()) {
      FUZZ_CHECK(reader.readLine(view) && view == expected[i + 1].text,
                 "line after " + std::to_string(i));
    } else {
      FUZZ_CHECK(!reader.readLine(view) && view.empty(), "a line after the last one");
    }
  }
  reader.close();
  return 0;
}
