#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/boundary_line_edits.h"
#include "support/catalogue_files.h"

namespace orvanto::testing {

// What cantonalPair() made.
struct CantonalPair {
  FilePair files;
  std::size_t boundaryLines = 0;                    // in the original's area-geometry tables
  std::array<std::size_t, kLineEditCount> edits{};  // by LineEdit
};

// Turns a transfer file of the federal model (`federalFile`, its bytes) into a pair of the
// cantonal models, as real cantonal files are laid out: every table of the catalogue in
// catalogue order, those the source lacks as empty "TABL"/"ETAB" pairs. The mutation is in
// the German model ("MODL DM01AVLV95FR24D"), the original in the French one (its model,
// topic and table lines renamed). The header lines before the model line, the line ends and
// every line inside the tables are the source's bytes, except in the mutation's
// area-geometry tables, where about `editShare` of the boundary lines are edited
// (BoundaryLineEditor, seeded with `seed`). Throws std::runtime_error for a topic or table
// that the catalogue does not have where the source has it.
CantonalPair cantonalPair(const std::string& federalFile, std::uint64_t seed,
                          double editShare = 0.04);

}  // namespace orvanto::testing
