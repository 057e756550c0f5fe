/*
 * Streams one JSON document to a line writer without building it in memory. The stack m_open holds
 * the containers still open and tells whether a comma, a line break or a key is due: key() lays
 * out an object's member, beginValue() an array's. Calls that break this structure, such as a
 * value in an object without its key, throw std::logic_error. m_done is set once the top-level
 * value is complete and bars a second one.
 */
#include "conversion/json_writer.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace orvanto::conversion {

namespace {

// Whether `text` can stand between quotes as it is: printable ASCII without quote or
// backslash. Most keys and texts of a report are such, and skip the library.
bool isPlain(std::string_view text) noexcept {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

void misuse(const char* what) { throw std::logic_error(std::string("JSON writer: ") + what); }

}  // namespace

// A negative depth counts as 0; cast unchanged, -1 would become the largest size and lift the
// limit altogether.
JsonWriter::JsonWriter(platform::LineWriter& out, int prettyDepth)
    : m_out(out), m_prettyDepth(prettyDepth < 0 ? 0 : static_cast<std::size_t>(prettyDepth)) {}

void JsonWriter::appendQuoted(std::string_view text, std::string& out) {
  if (isPlain(text)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  // The replace handler turns invalid UTF-8 into U+FFFD, where the library's default would throw
  // in the middle of the output.
  out += nlohmann::json(std::string(text))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonWriter::quoted(std::string_view text) {
  std::string out;
  appendQuoted(text, out);
  return out;
}

void JsonWriter::newLine(std::size_t level) {
  m_out.write("\n");
  for (std::size_t i = 0; i < level; ++i) m_out.write("  ");
}

// Writes what comes before a value: the comma and the layout of an array's member; in an
// object, the key has done that.
void JsonWriter::beginValue() {
  if (m_open.empty()) {
    if (m_done) misuse("a second value at the top level");
    return;
  }
  Container& container = m_open.back();
  if (container.object) {
    if (!container.awaitingValue) misuse("a value in an object without its key");
    container.awaitingValue = false;
    return;
  }
  if (!container.empty) m_out.write(",");
  container.empty = false;
  if (container.overLines) newLine(m_open.size());
}

void JsonWriter::key(std::string_view name) {
  if (m_open.empty() || !m_open.back().object) misuse("a key outside an object");
  Container& container = m_open.back();
  if (container.awaitingValue) misuse("a key after a key");
  if (!container.empty) m_out.write(",");
  container.empty = false;
  container.awaitingValue = true;
  const bool pretty = container.overLines;
  if (pretty) newLine(m_open.size());
  m_text.clear();
  appendQuoted(name, m_text);
  m_text += pretty ? ": " : ":";
  m_out.write(m_text);
}

void JsonWriter::begin(bool object) {
  // Comes before the push, as it has to deal with the parent container.
  beginValue();
  m_out.write(object ? "{" : "[");
  const std::size_t level = m_open.size() + 1;
  // An object inside another container stays on one line, with all it holds, whatever the depth.
  // With depth 2, an outer object and an array in it spread out, and each object in that array
  // takes a single line.
  const bool overLines =
      level <= m_prettyDepth && (m_open.empty() || (!object && m_open.back().overLines));
  m_open.push_back({object, overLines});
}

void JsonWriter::end(bool object) {
  if (m_open.empty() || m_open.back().object != object) {
    misuse(object ? "an object's end without its begin" : "an array's end without its begin");
  }
  if (m_open.back().awaitingValue) misuse("an object's end after a key");
  const bool empty = m_open.back().empty;
  const bool pretty = m_open.back().overLines;
  // Popped before the line break, so the closing bracket stands one level further left than the
  // members.
  m_open.pop_back();
  if (pretty && !empty) newLine(m_open.size());
  m_out.write(object ? "}" : "]");
  if (m_open.empty()) {
    m_done = true;
    m_out.write("\n");
  }
}

void JsonWriter::objectBegin() { begin(true); }
void JsonWriter::objectEnd() { end(true); }
void JsonWriter::arrayBegin() { begin(false); }
void JsonWriter::arrayEnd() { end(false); }

void JsonWriter::value(std::string_view text) {
  beginValue();
  m_text.clear();
  appendQuoted(text, m_text);
  m_out.write(m_text);
  if (m_open.empty()) m_done = true;
}

void JsonWriter::value(bool truth) {
  beginValue();
  m_out.write(truth ? "true" : "false");
  if (m_open.empty()) m_done = true;
}

void JsonWriter::value(double number) {
  beginValue();
  if (!std::isfinite(number)) {
    m_out.write("null");  // JSON has no infinities; the library writes null as well
  } else {
    char digits[32];
    // Gives the shortest digits that read back as the same double, whatever the locale: 0.5
    // becomes "0.5", 1.0 becomes "1".
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    m_out.write(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
  }
  if (m_open.empty()) m_done = true;
}

void JsonWriter::null() {
  beginValue();
  m_out.write("null");
  if (m_open.empty()) m_done = true;
}

// The text goes out unchecked, so it must be one complete JSON value, such as quoted() gives.
void JsonWriter::rawValue(std::string_view json) {
  beginValue();
  m_out.write(json);
  if (m_open.empty()) m_done = true;
}

// Does not call beginValue(): the comma, or the key waiting for its value, must be dealt with
// before. The longest number, -9223372036854775808, takes 20 characters, so to_chars() cannot run
// out of room.
void JsonWriter::writeInteger(std::int64_t number) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  m_out.write(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
  if (m_open.empty()) m_done = true;
}

void JsonWriter::writeInteger(std::uint64_t number) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  m_out.write(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
  if (m_open.empty()) m_done = true;
}

}  // namespace orvanto::conversion
