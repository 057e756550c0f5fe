/*
 * Converts a pair of files in memory, once with one thread and once with two, and compares the
 * results. convertInMemory() runs each conversion on the watchdog's thread and collects output,
 * report and counters in one InMemoryConversion. expectSameConversions() takes the one-thread run
 * as the yardstick: first the two-thread run must match it, then it must itself match the plain
 * converter, where judgedByPlainConverter() allows that. A mismatch therefore shows whether the
 * threads or the conversion itself differ.
 */
#include "support/thread_equivalence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "conversion/line_conversion.h"
#include "geometry/input_error.h"
#include "platform/line_writer.h"
#include "support/watchdog.h"

namespace orvanto::testing {

namespace {

// Where two texts first differ, with some text before and after in both.
std::string firstDifference(const std::string& expected, const std::string& actual,
                            const char* expectedName, const char* actualName) {
  std::size_t at = 0;
  const std::size_t common = std::min(expected.size(), actual.size());
  while (at < common && expected[at] == actual[at]) ++at;
  // The window opens 200 bytes before the difference and spans up to 400: a difference at byte
  // 1000 shows bytes 800 to 1199, one at byte 150 starts at 0. When one text is the beginning of
  // the other, `at` is the shorter length, so `from` never lies past the end of either and
  // substr() does not throw out_of_range.
  const std::size_t from = at > 200 ? at - 200 : 0;
  return "first difference at byte " + std::to_string(at) + " of " +
         std::to_string(expected.size()) + " and " + std::to_string(actual.size()) + "\n" +
         expectedName + ":\n" + expected.substr(from, 400) + "\n" + actualName + ":\n" +
         actual.substr(from, 400);
}

// Whether the build runs under ThreadSanitizer (GCC and Clang tell it in their own ways).
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

const char* threadName(geometry::Threads threads) {
  return threads == geometry::Threads::One ? "one thread" : "two threads";
}

}  // namespace

bool judgedByPlainConverter(const ConversionOptions& options) {
  return options.withPlainConverter && !kThreadSanitizer;
}

InMemoryConversion convertInMemory(const FilePair& pair, geometry::Threads threads,
                                   const ConversionOptions& options, const std::string& what) {
  InMemoryConversion run;
  // The lambda may capture locals by reference because runWithin() comes back only after joining
  // its thread.
  runWithin(kConversionTimeLimit, what + ", " + threadName(threads), [&] {
    auto original = platform::LineReader::fromBytes(pair.original, options.originalBufferSize);
    auto mutation = platform::LineReader::fromBytes(pair.mutation);
    auto writer = platform::LineWriter::intoString(run.output);
    ReportLog observer;
    // An InputError is a result to compare, so it ends here with `converted` still false; any
    // other exception passes through runWithin() to the caller.
    try {
      conversion::convertLines(mutation, original, writer, options.suffix, &observer, threads);
      run.converted = true;
    } catch (const geometry::InputError&) {
      // Reported and written up to the failure.
    }
    writer.close();
    run.log = std::move(observer.log);
    run.renamedLines = observer.renamed;
    run.counts = observer.counts;
  });
  return run;
}

InMemoryConversion expectSameConversions(const FilePair& pair, const std::string& what,
                                         const ConversionOptions& options) {
  const InMemoryConversion one = convertInMemory(pair, geometry::Threads::One, options, what);
  const InMemoryConversion two = convertInMemory(pair, geometry::Threads::Two, options, what);
  EXPECT_EQ(two.converted, one.converted) << what;
  // Compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both texts; the streamed
  // firstDifference() is evaluated only on failure.
  EXPECT_TRUE(two.output == one.output)
      << what << ": two threads wrote other bytes than one thread; "
      << firstDifference(one.output, two.output, "one thread", "two threads");
  EXPECT_TRUE(two.log == one.log) << what << ": two threads reported otherwise than one thread; "
                                  << firstDifference(one.log, two.log, "one thread", "two threads");
  EXPECT_EQ(two.renamedLines, one.renamedLines) << what;

  if (judgedByPlainConverter(options)) {
    Coverage coverage;
    coverage.detailed = false;
    PlainConverter plain(options.suffix, coverage);
    const std::optional<std::string> expected = plain.convert(pair.original, pair.mutation);
    EXPECT_EQ(one.converted, expected.has_value()) << what;
    // Bytes are compared only when both conversions succeeded, as a failed plain conversion yields
    // no text; the reports are compared either way.
    if (expected && one.converted) {
      EXPECT_TRUE(one.output == *expected)
          << what << ": the converter wrote other bytes than the plain converter; "
          << firstDifference(*expected, one.output, "plain converter", "converter");
    }
    EXPECT_TRUE(one.log == plain.log())
        << what << ": the converter reported otherwise than the plain converter; "
        << firstDifference(plain.log(), one.log, "plain converter", "converter");
    EXPECT_EQ(one.renamedLines, plain.renamedLines()) << what;
  }
  return one;
}

}  // namespace orvanto::testing
