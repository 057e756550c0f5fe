#pragma once

#include <cstdint>
#include <string>

// A realistic pair of large transfer files, for the benchmark and for the tests that end a
// run from outside: the original in the French cantonal model, the mutation in the German
// cantonal model, both with every topic and table of the model in model order (empty
// tables as TABL/ETAB pairs), so that the mutation's model, topic and table lines are all
// renamed on the way. All sizes are multiplied by the scale (scale 1: about 75 MiB each).
// The same scale and seed give the same bytes on every platform.
namespace orvanto::bench {

struct FileFigures {
  std::uint64_t bytes = 0;
  // The largest area-geometry table, from its TABL line to its ETAB line, line ends included.
  std::uint64_t largestAreaTable = 0;
  std::string largestAreaTableName;
};

struct PairFigures {
  FileFigures original;
  FileFigures mutation;
};

inline constexpr std::uint64_t kDefaultSeed = 20240611;

// Writes the pair; throws std::runtime_error when a file cannot be written.
PairFigures generatePair(std::uint64_t scale, std::uint64_t seed, const std::string& originalPath,
                         const std::string& mutationPath);

}  // namespace orvanto::bench
