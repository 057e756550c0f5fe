// orvanto-bench-small [--lines N] [--tables K] [--seed S] MUTATION SMALL
//
// Writes SMALL: a mutation of a few parcels cut out of the large generated MUTATION, as a
// surveyor receives one: the same header, model, topic and table lines, every table empty
// but K of the area-geometry tables (chosen by the seed among those with boundary lines),
// each of which keeps a run of its boundary lines, N lines in all (default 300 in 3
// tables), starting at a place the seed chooses.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/model_catalogue.h"
#include "conversion/table_filters.h"
#include "geometry/line_kinds.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"

namespace {

using orvanto::geometry::LineKind;

int usage() {
  std::fprintf(stderr,
               "usage: orvanto-bench-small [--lines N] [--tables K] [--seed S] MUTATION SMALL\n");
  return 2;
}

// The boundary lines of each area table of the file: their count, in file order.
std::vector<std::uint64_t> areaTableLines(const std::string& path) {
  orvanto::platform::LineReader reader(path);
  orvanto::conversion::ModelCatalogue catalogue;
  std::vector<std::uint64_t> counts;
  bool inArea = false;
  std::string_view line;
  while (reader.readLine(line)) {
    const LineKind kind = orvanto::geometry::classifyLine(line);
    const std::string_view translated = catalogue.translateLine(line);
    if (kind == LineKind::Table) {
      inArea = orvanto::conversion::findAreaTable(translated, catalogue).has_value();
      if (inArea) counts.push_back(0);
    } else if (kind == LineKind::EndOfTable) {
      inArea = false;
    } else if (inArea && kind == LineKind::Object) {
      ++counts.back();
    }
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t lines = 300;
  std::uint64_t tables = 3;
  std::uint64_t seed = 1;
  std::vector<const char*> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--lines" || arg == "--tables" || arg == "--seed") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      std::uint64_t number = 0;
      const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
      if (result.ec != std::errc() || result.ptr != value.data() + value.size()) return usage();
      (arg == "--lines" ? lines : arg == "--tables" ? tables : seed) = number;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.size() != 2 || tables == 0) return usage();
  try {
    // Which tables keep lines, and from where.
    const std::vector<std::uint64_t> counts = areaTableLines(paths[0]);
    std::vector<std::size_t> filled;
    for (std::size_t t = 0; t < counts.size(); ++t) {
      if (counts[t] > 0) filled.push_back(t);
    }
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> keepFrom(counts.size(), 0);
    std::vector<std::uint64_t> keepCount(counts.size(), 0);
    for (std::uint64_t k = 0; k < tables && !filled.empty(); ++k) {
      const std::size_t pick = random() % filled.size();
      const std::size_t table = filled[pick];
      filled.erase(filled.begin() + static_cast<std::ptrdiff_t>(pick));
      const std::uint64_t share = lines / tables + (k < lines % tables ? 1 : 0);
      keepCount[table] = std::min(share, counts[table]);
      keepFrom[table] = random() % (counts[table] - keepCount[table] + 1);
    }

    orvanto::platform::LineReader reader(paths[0]);
    orvanto::platform::LineWriter writer(paths[1]);
    orvanto::conversion::ModelCatalogue catalogue;
    bool inTable = false;
    std::size_t area = 0;  // the next area table
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t current = kNone;  // the area table being read, or none
    std::uint64_t object = 0;     // boundary lines seen in the current area table
    bool keeping = false;
    std::string_view line;
    while (reader.readLine(line)) {
      const LineKind kind = orvanto::geometry::classifyLine(line);
      const std::string_view translated = catalogue.translateLine(line);
      if (kind == LineKind::Table) {
        inTable = true;
        current = orvanto::conversion::findAreaTable(translated, catalogue) ? area++ : kNone;
        object = 0;
        keeping = false;
        writer.writeLine(line);
        continue;
      }
      if (kind == LineKind::EndOfTable) inTable = false;
      if (!inTable) {
        writer.writeLine(line);
        continue;
      }
      if (current != kNone && kind == LineKind::Object) {
        keeping = object >= keepFrom[current] && object < keepFrom[current] + keepCount[current];
        ++object;
      }
      if (current != kNone && keeping) writer.writeLine(line);
    }
    writer.close();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvanto-bench-small: %s\n", error.what());
    return 1;
  }
  return 0;
}
