#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "geometry/reference_table_loader.h"
#include "platform/line_reader.h"
#include "support/catalogue_files.h"
#include "support/plain_converter.h"

// Whole files converted in memory (conversion::convertLines) on one thread and on two, and
// with the plain converter: the one-thread conversion is the reference, the others must
// write the same bytes and report the same.
namespace orvanto::testing {

// How long one conversion may take before the watchdog gives the test program up: far more
// than the largest generated pair takes under the sanitizers.
inline constexpr std::chrono::seconds kConversionTimeLimit{120};

// One conversion in memory.
struct InMemoryConversion {
  bool converted = false;  // false when it stopped with an InputError
  std::string output;      // the lines written, also up to a failure
  std::string log;         // the report, in the plain converter's words (ReportLog)
  int renamedLines = 0;
  ReportCounts counts;  // of the report's events
};

struct ConversionOptions {
  std::string suffix = " @";
  std::size_t originalBufferSize = platform::LineReader::kDefaultBufferSize;
  // Whether the plain converter judges too. It never does under ThreadSanitizer, which
  // makes its quadratic scan some fifty times slower: that run is there for the threads, and
  // the plain and the other sanitizer runs judge the same pairs.
  bool withPlainConverter = true;
};

// Whether expectSameConversions() asks the plain converter with these options in this build.
bool judgedByPlainConverter(const ConversionOptions& options);

// Converts `pair` with convertLines and `threads`, under the watchdog (kConversionTimeLimit,
// naming `what` when it fires).
InMemoryConversion convertInMemory(const FilePair& pair, geometry::Threads threads,
                                   const ConversionOptions& options, const std::string& what);

// Converts `pair` on one thread and on two, each under the watchdog, and with the plain
// converter when the options ask for it; expects the same bytes, the same report and the
// same count of renamed lines from each. Returns the conversion on one thread.
InMemoryConversion expectSameConversions(const FilePair& pair, const std::string& what,
                                         const ConversionOptions& options = {});

}  // namespace orvanto::testing
