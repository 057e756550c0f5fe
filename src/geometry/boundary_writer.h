#pragma once

#include <cstdint>
#include <string_view>

#include "geometry/boundary_store.h"
#include "platform/line_writer.h"

namespace orvanto::geometry {

// Splits boundary lines of the mutation where an inner vertex is an end point of a
// reference line: the current line ends there and a new object, with a new number, starts.
class BoundaryLineWriter {
 public:
  static constexpr std::int64_t kFirstObjectNo = 999999;

  std::int64_t m_nNextObjectNo = kFirstObjectNo;  // set once per run, grows with every split
  bool m_bNoSplit = false;                        // set for each area-geometry table

  // `line` is inner vertex `vertex` of the store's current boundary line, as read again
  // after the seek (the same text, so its coordinates are those already split off in the
  // store); `objeLine` the current OBJE line as written. Returns true when it has written
  // the vertex line with the split (without the final line end); false when it has
  // written nothing.
  bool SplitAtEndPoint(platform::LineWriter& output, std::string_view line,
                       const BoundaryLineStore& store, std::size_t vertex,
                       std::string_view objeLine);
};

}  // namespace orvanto::geometry
