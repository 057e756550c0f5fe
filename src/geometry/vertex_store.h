#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "geometry/line_kinds.h"
#include "geometry/packed_text.h"
#include "platform/large_memory.h"

namespace orvanto::geometry {

// The texts of the reference lines of a table: one record per boundary line, its last
// attribute and then keyword, first and second coordinate of every vertex, each text
// packed (packed_text.h). Records lie in blocks that never move, so an address stays valid
// until clear(); the blocks are kept for reuse. The first block is small, so that a small
// table stays small; the others are large pages.
class VertexStore {
 public:
  using Address = std::uint64_t;

  // Where add() put a boundary line: its record, its first and its last vertex (both the
  // end of the record for a line without vertices).
  struct Record {
    Address line = 0;
    Address firstVertex = 0;
    Address lastVertex = 0;
  };

  void clear() noexcept;
  // Empties the store and gives its blocks back.
  void releaseMemory() noexcept;
  // The bytes of the blocks, kept ones included.
  std::size_t bytesHeld() const noexcept {
    std::size_t bytes = 0;
    for (const Block& block : m_blocks) bytes += block.size;
    return bytes;
  }

  Record add(std::string_view attribute, std::span<const Vertex> vertices);

  // The last attribute of the line at `line`.
  std::string_view attribute(Address line) const noexcept {
    const char* cursor = bytes(line);
    return packed::unpack(cursor);
  }

  // The vertex at `vertex`.
  Vertex vertex(Address vertex) const noexcept {
    const char* cursor = bytes(vertex);
    return readVertex(cursor);
  }

  // Whether the vertex at `vertex` has these coordinates. The second coordinate is only
  // unpacked when the first one is equal.
  bool hasCoordinates(Address vertex, std::string_view first,
                      std::string_view second) const noexcept {
    const char* cursor = bytes(vertex);
    packed::unpack(cursor);  // the keyword
    return packed::unpack(cursor) == first && packed::unpack(cursor) == second;
  }

  // The `count` vertices of the line at `line`, into `out`.
  void vertices(Address line, std::size_t count, std::vector<Vertex>& out) const {
    out.clear();
    const char* cursor = bytes(line);
    packed::unpack(cursor);  // the last attribute
    for (std::size_t k = 0; k < count; ++k) out.push_back(readVertex(cursor));
  }

 private:
  static constexpr unsigned kOffsetBits = 40;
  static constexpr Address kOffsetMask = (Address{1} << kOffsetBits) - 1;
  // The first block is small, so that a small table costs little; never larger than the
  // later blocks (builds that make those small, such as the fuzz build, make it small too).
  static constexpr std::size_t kFirstBlockSize =
      std::min(std::size_t{256} << 10, platform::kLargePage);
  static constexpr std::size_t kBlockSize = platform::kLargePage;

  struct Block {
    platform::LargeBlock<char> bytes;
    std::size_t size = 0;
  };

  static Vertex readVertex(const char*& cursor) noexcept {
    Vertex vertex;
    vertex.keyword = packed::unpack(cursor);
    vertex.first = packed::unpack(cursor);
    vertex.second = packed::unpack(cursor);
    return vertex;
  }
  const char* bytes(Address address) const noexcept {
    return m_blocks[address >> kOffsetBits].bytes.get() + (address & kOffsetMask);
  }
  Address addressOf(std::size_t offset) const noexcept {
    return (static_cast<Address>(m_current) << kOffsetBits) | offset;
  }
  void makeRoom(std::size_t bytes);

  std::vector<Block> m_blocks;
  std::size_t m_current = 0;  // the block being filled
  std::size_t m_used = 0;     // bytes used in it
};

}  // namespace orvanto::geometry
