#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/model_catalogue.h"
#include "support/catalogue_files.h"

// Generated pairs of the cantonal models in the layouts of real files: every table of the
// catalogue, the area-geometry tables of any size from empty to tens of megabytes, and the
// original's tables in file order or not. For the tests of the original's tables read ahead,
// whose work depends on the sizes and the order of the tables more than on their lines.
namespace orvanto::testing {

// How a generated pair is laid out.
struct PairShape {
  // By catalogue index: the boundary lines of an area-geometry table in the original, the
  // rows of any other table (the same rows in both files).
  std::array<std::size_t, conversion::kTableCount> sizes{};
  // Area-geometry tables that the original lacks (catalogue indexes).
  std::vector<std::size_t> missingFromOriginal;
  // The original's tables in file order (catalogue indexes, each once); empty for catalogue
  // order. A topic line stands before every table whose topic differs from the one before.
  std::vector<std::size_t> originalOrder;
  double ringShare = 0.2;   // of the boundary lines: rings, the others open lines
  double editShare = 0.04;  // of the boundary lines: edited in the mutation
  bool crlf = true;         // CR LF line ends, otherwise LF
};

// A shape with every table empty, in catalogue order.
PairShape emptyShape();

// Sets the sizes of the thirteen area-geometry tables of the catalogue (areaTableIndexes()),
// in catalogue order.
void setAreaSizes(PairShape& shape, const std::vector<std::size_t>& sizes);

// The pair of `shape`: a German-model mutation with every table of the catalogue in
// catalogue order, a French-model original laid out as the shape says. The boundary lines
// meet at the nodes of a grid, some with an arc, and rings stand between them; the mutation's
// area-geometry tables are the original's with edits (BoundaryLineEditor). The same shape and
// seed give the same bytes.
FilePair generatePair(const PairShape& shape, std::uint64_t seed);

// The bytes of each table of the original, between its table line and its "ETAB" (by
// catalogue index; 0 for a table that the original lacks).
std::array<std::size_t, conversion::kTableCount> originalTableBytes(const FilePair& pair);

// One layout of the seeded sweep: the thirteen area-geometry tables empty, of one line,
// equal, growing, shrinking or of random sizes up to `scale` lines; the other tables empty
// or full; the original's area tables in file order, shuffled among their places, or one
// of them moved to the end, and some of them missing.
struct SweepLayout {
  enum class AreaSizes { Empty, OneLine, Equal, Growing, Shrinking, Random };
  enum class Order { FileOrder, Shuffled, OneMovedBack };

  std::uint64_t seed = 0;
  AreaSizes areaSizes = AreaSizes::Equal;
  std::size_t scale = 0;  // boundary lines of the largest area-geometry table
  bool othersFull = false;
  Order order = Order::FileOrder;
  std::size_t missing = 0;  // area-geometry tables the original lacks
  double ringShare = 0.2;
  double editShare = 0.04;
  bool crlf = true;
  bool testMode = false;               // suffix " 0" instead of " @"
  std::size_t originalBufferSize = 0;  // the original reader's buffer; 0 for the default

  // The shape, drawn from the seed where the layout leaves it open.
  PairShape shape() const;
  // One line that names the layout, for failures and the watchdog.
  std::string describe() const;
};

// The layout of sweep seed `seed`: most are small (up to a few hundred kilobytes), every
// tenth up to a few megabytes, every hundredth tens of megabytes.
SweepLayout sweepLayout(std::uint64_t seed);

}  // namespace orvanto::testing
