#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// A plain model of what the conversion writes for a mutation file, given the original
// file: the rules of the transfer files applied line by line, with the boundary lines of
// an original table held in a list and scanned in file order for every boundary line of
// the mutation. No index, no buffer, no file: slow and simple on purpose. The conversion
// fuzz target compares the converter's output with it line by line.
namespace orvanto::fuzz {

struct ExpectedLine {
  std::string_view text;  // without the line end; views the input or ExpectedConversion
  std::string_view rule;  // which rule wrote the line, for the report of a difference
};

// How often the deep rules were taken: the fuzz target sums these up for its statistics.
struct ModelCounts {
  std::size_t areaTables = 0;      // area-geometry tables of the mutation
  std::size_t tablesNotFound = 0;  // ... of which the original does not hold
  std::size_t referenceLines = 0;  // boundary lines of the original's tables
  std::size_t boundaryLines = 0;   // boundary lines of the mutation's area tables
  std::size_t kept = 0;            // ... with a counterpart: OBJE line kept
  std::size_t reversed = 0;        // ... whose counterpart runs the other way
  std::size_t ringsTaken = 0;      // ... written with a reference ring's vertices
  std::size_t marked = 0;          // ... without counterpart: last attribute replaced
  std::size_t splits = 0;          // new objects begun at an end point
  std::size_t emptiedTables = 0;
  std::size_t renamedLines = 0;
};

struct ExpectedConversion {
  std::vector<ExpectedLine> lines;
  std::deque<std::string> madeLines;  // the lines that are not input lines as read
  // The conversion refuses the input: a boundary line of an area-geometry table without
  // vertex lines; its OBJE line as read.
  bool refused = false;
  std::string refusedObjectLine;
  ModelCounts counts;
};

// `suffix` replaces the last attribute of a boundary line without counterpart (" @", " 0").
// The expected lines view `original`, `mutation` and `suffix`: they must outlive them.
ExpectedConversion expectConversion(std::string_view original, std::string_view mutation,
                                    std::string_view suffix);

}  // namespace orvanto::fuzz
