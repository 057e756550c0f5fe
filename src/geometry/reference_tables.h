#pragma once

#include <string_view>

#include "geometry/boundary_line_checks.h"
#include "geometry/boundary_line_store.h"

namespace orvanto::geometry {

// Where the reconciler gets the reference lines of the original's area tables: a table at a
// time, in the order the mutation asks for them. A table line is searched forward from
// where the table handed out last ended; when the original does not hold it there, the
// answer is an empty table not in the original, and the next search starts where this one
// did. Whoever answers, the answers are a function of the original and the requests alone.
class ReferenceTables {
 public:
  struct Table {
    const BoundaryLineStore* referenceLines;  // empty when the original does not hold the table
    bool inOriginal;
    const TableChecks* checks;  // with checks, for a table in the original; else null
  };
  // The reference lines of the table with this table line, valid until the next call.
  // Throws what reading the original throws (FileError), InputError for a table too large
  // to index, and Cancelled.
  virtual Table load(std::string_view tableLine) = 0;

 protected:
  ~ReferenceTables() = default;
};

}  // namespace orvanto::geometry
