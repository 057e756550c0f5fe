/*
 * Checks the text that a JsonWriter makes and the calls that it refuses. Three of the tests hand
 * `written` a callback, which drives a writer over a string, and compare the text it returns with
 * a literal or with the nlohmann library's own output. The last test builds its writers itself,
 * because its call sequences are meant to throw and leave no finished document.
 */
#include "conversion/json_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/line_writer.h"

namespace orvanto::conversion {
namespace {

// The text that `write` makes of a document, with containers pretty up to `prettyDepth`.
std::string written(const std::function<void(JsonWriter&)>& write, int prettyDepth = 2) {
  // Declared outside the inner block so that it outlives the line writer and the JSON writer,
  // which are both gone when it is returned.
  std::string text;
  {
    auto out = platform::LineWriter::intoString(text);
    JsonWriter json(out, prettyDepth);
    write(json);
    // A non-fatal check: ASSERT_TRUE cannot stand in a function that returns a value, and the
    // caller still gets the text to compare.
    EXPECT_TRUE(json.complete());
    out.close();
  }
  return text;
}

TEST(JsonWriter, LaysOutTheTopLevelAndItsArraysOnLinesAndRecordsOnOneLine) {
  const std::string text = written([](JsonWriter& json) {
    json.objectBegin();
    json.attribute("name", "m17.itf");
    json.attribute("testMode", false);
    json.key("records");
    json.arrayBegin();
    // Two records, so that the comma between them and its absence after the last are both seen.
    for (int i = 0; i < 2; ++i) {
      json.objectBegin();
      json.attribute("line", i);
      json.nullAttribute("reference");
      json.key("newObjects");
      json.arrayBegin();
      json.value(std::int64_t{999999});
      json.value(1000000u);
      json.arrayEnd();
      json.objectEnd();
    }
    json.arrayEnd();
    json.key("empty");
    json.arrayBegin();
    json.arrayEnd();
    json.key("nothing");
    json.objectBegin();
    json.objectEnd();
    // At the same depth as "records", yet expected on one line: under the top level only an array
    // with elements is spread out.
    json.key("range");
    json.objectBegin();
    json.attribute("first", 999999);
    json.attribute("last", 1000000);
    json.objectEnd();
    json.objectEnd();
  });
  EXPECT_EQ(text,
            "{\n"
            "  \"name\": \"m17.itf\",\n"
            "  \"testMode\": false,\n"
            "  \"records\": [\n"
            "    {\"line\":0,\"reference\":null,\"newObjects\":[999999,1000000]},\n"
            "    {\"line\":1,\"reference\":null,\"newObjects\":[999999,1000000]}\n"
            "  ],\n"
            "  \"empty\": [],\n"
            "  \"nothing\": {},\n"
            "  \"range\": {\"first\":999999,\"last\":1000000}\n"
            "}\n");
  // Independent of the layout above: the library's parser must accept the text too.
  EXPECT_TRUE(nlohmann::json::accept(text));
}

// Strings the fast path leaves alone and strings it hands to the library: both come out
// as the library writes them, bytes that are not UTF-8 as U+FFFD.
TEST(JsonWriter, EscapesStringsAsTheLibraryDoes) {
  // The NUL entry gives its length, 3 + 1 + 4 = 8, since a plain literal would end at the NUL. The
  // blank after \x01 ends the escape, which would otherwise take the D and E of DEL as hex digits.
  const std::vector<std::string> texts = {
      "",
      "OBJE 17 @",
      "quote \" and backslash \\",
      "tab\tCR\rLF\ncontrol\x01 DEL\x7f",
      "Z\xc3\xbcrich",  // UTF-8
      "Z\xfcrich",      // not UTF-8
      std::string("nul\0byte", 8),
      "/slash/",
  };
  for (const std::string& text : texts) {
    // An indent of -1 gives compact text, and false keeps UTF-8 unescaped. Without the replace
    // handler, dump would throw on the entry that is not UTF-8.
    const std::string library =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    EXPECT_EQ(JsonWriter::quoted(text), library);
    EXPECT_EQ(written(
                  [&](JsonWriter& json) {
                    json.arrayBegin();
                    json.value(text);
                    json.arrayEnd();
                  },
                  0),
              "[" + library + "]\n");
  }
}

TEST(JsonWriter, WritesNumbersAndRawValues) {
  const std::string text = written(
      [](JsonWriter& json) {
        json.arrayBegin();
        // The lowest signed and the highest unsigned value: neither fits the other's type, so a
        // conversion between the two would show.
        json.value(std::numeric_limits<std::int64_t>::min());
        json.value(std::numeric_limits<std::uint64_t>::max());
        // This and -0.5 are exact in binary, so their decimal text has no rounding. Ten digits
        // also reveal a writer that stops at six.
        json.value(2600000.125);
        json.value(-0.5);
        // JSON has no infinity; null is expected in its place.
        json.value(std::numeric_limits<double>::infinity());
        json.rawValue("{\"a\":1}");
        json.value(true);
        json.arrayEnd();
      },
      0);
  EXPECT_EQ(text,
            "[-9223372036854775808,18446744073709551615,2600000.125,-0.5,null,{\"a\":1},true]\n");
}

TEST(JsonWriter, RefusesCallsOutOfTurn) {
  // In each entry the last call is the one out of turn; those before it only bring the writer to
  // that state.
  const std::vector<std::pair<const char*, std::function<void(JsonWriter&)>>> misuses = {
      {"a value without its key",
       [](JsonWriter& json) {
         json.objectBegin();
         json.value(1);
       }},
      {"a key in an array",
       [](JsonWriter& json) {
         json.arrayBegin();
         json.key("k");
       }},
      {"a key after a key",
       [](JsonWriter& json) {
         json.objectBegin();
         json.key("a");
         json.key("b");
       }},
      {"an end after a key",
       [](JsonWriter& json) {
         json.objectBegin();
         json.key("a");
         json.objectEnd();
       }},
      {"the wrong end",
       [](JsonWriter& json) {
         json.objectBegin();
         json.arrayEnd();
       }},
      {"an end without a begin", [](JsonWriter& json) { json.arrayEnd(); }},
      {"two documents",
       [](JsonWriter& json) {
         json.arrayBegin();
         json.arrayEnd();
         json.arrayBegin();
       }},
  };
  for (const auto& [name, misuse] : misuses) {
    // A new string and writer for each case, so that the state one misuse leaves behind cannot
    // cause the next throw.
    std::string text;
    auto out = platform::LineWriter::intoString(text);
    JsonWriter json(out);
    EXPECT_THROW(misuse(json), std::logic_error) << name;
  }
}

}  // namespace
}  // namespace orvanto::conversion
