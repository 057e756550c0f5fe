// orvanto-bench-gen [--scale N] [--seed S] ORIGINAL MUTATION
//
// Writes a realistic pair of large transfer files for the benchmark (see pair_generator.h).
// On success it prints one line per file with its size and the size of its largest
// area-geometry table (from its TABL line to its ETAB line, line ends included), as
// key=value pairs for the benchmark script.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "pair_generator.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: orvanto-bench-gen [--scale N] [--seed S] ORIGINAL MUTATION\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t scale = 1;
  std::uint64_t seed = orvanto::bench::kDefaultSeed;
  std::vector<const char*> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--scale" || arg == "--seed") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      std::uint64_t number = 0;
      const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
      if (result.ec != std::errc() || result.ptr != value.data() + value.size()) return Usage();
      (arg == "--scale" ? scale : seed) = number;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.size() != 2 || scale == 0) return Usage();

  orvanto::bench::PairFigures figures;
  try {
    figures = orvanto::bench::generatePair(scale, seed, paths[0], paths[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvanto-bench-gen: %s\n", error.what());
    return 1;
  }
  for (const auto& [role, file] :
       {std::pair{"original", &figures.original}, std::pair{"mutation", &figures.mutation}}) {
    std::printf("%s bytes=%llu largest_area_table_bytes=%llu largest_area_table=%s\n", role,
                static_cast<unsigned long long>(file->bytes),
                static_cast<unsigned long long>(file->largestAreaTable),
                file->largestAreaTableName.c_str());
  }
  return 0;
}
