#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_writer.h"

namespace orvanto::conversion {

// Writes one JSON document as it goes, without holding it: the caller says what to write
// (begin and end of objects and arrays, keys, values), the writer adds the commas, the
// colons and the layout. Containers up to `prettyDepth` levels deep put each member on a
// line of its own, indented by two blanks a level; deeper ones are written on one line, so
// that a report holds one record a line. The document ends with a line end.
//
// Strings are UTF-8; a byte that is not part of UTF-8 becomes U+FFFD. Every begin must be
// paired with its end, and an object's members must each be a key followed by one value;
// a call out of turn throws std::logic_error.
class JsonWriter {
 public:
  explicit JsonWriter(platform::LineWriter& out, int prettyDepth = 2);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void objectBegin();
  void objectEnd();
  void arrayBegin();
  void arrayEnd();
  void key(std::string_view name);

  void value(std::string_view text);
  void value(const char* text) { value(std::string_view(text)); }
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(bool truth);
  template <std::integral Number>
  requires(!std::same_as<Number, bool>) void value(Number number) {
    beginValue();
    writeInteger(
        static_cast<std::conditional_t<std::is_signed_v<Number>, std::int64_t, std::uint64_t>>(
            number));
  }
  void value(double number);
  void null();
  // A value already in JSON form, written as it is (for text escaped once and used often).
  void rawValue(std::string_view json);

  // key(name), then value(v).
  template <typename Value>
  void attribute(std::string_view name, const Value& v) {
    key(name);
    value(v);
  }
  void nullAttribute(std::string_view name) {
    key(name);
    null();
  }

  // Whether the document is complete: one value written and every container closed.
  bool complete() const noexcept { return m_open.empty() && m_done; }

  // `text` as a JSON string, quotes included.
  static std::string quoted(std::string_view text);
  static void appendQuoted(std::string_view text, std::string& out);

 private:
  struct Container {
    bool object;
    bool overLines;  // each member on a line of its own
    bool empty = true;
    bool awaitingValue = false;  // an object's key has been written
  };

  void begin(bool object);
  void end(bool object);
  void beginValue();
  void newLine(std::size_t level);
  void writeInteger(std::int64_t number);
  void writeInteger(std::uint64_t number);

  platform::LineWriter& m_out;
  std::size_t m_prettyDepth;
  std::vector<Container> m_open;
  bool m_done = false;
  std::string m_text;  // scratch for escaped strings
};

}  // namespace orvanto::conversion
