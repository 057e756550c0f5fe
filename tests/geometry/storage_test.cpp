// The storage helpers of the boundary-line store: the chunked array, the hash index and
// the vertex store with its packed texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/chunked_array.h"
#include "geometry/hash_index.h"
#include "geometry/vertex_store.h"

namespace orvanto::geometry {
namespace {

TEST(ChunkedArray, GrowsAcrossChunksWithoutMovingAndIsReusedAfterClear) {
  ChunkedArray<std::uint32_t> array;
  const std::uint32_t count = 1'200'000;  // more than two chunks of 2 MiB
  array.append(7);
  const std::uint32_t* first = &array[0];
  for (std::uint32_t i = 1; i < count; ++i) array.append(i * 3);
  EXPECT_EQ(&array[0], first);
  ASSERT_EQ(array.size(), count);
  for (std::uint32_t i : {1u, 524'287u, 524'288u, 1'048'576u, count - 1}) {
    EXPECT_EQ(array[i], i * 3) << i;
  }
  EXPECT_EQ(array[0], 7u);

  array.clear();
  EXPECT_EQ(array.size(), 0u);
  for (std::uint32_t i = 0; i < 600'000; ++i) array.append(i);
  EXPECT_EQ(&array[0], first);
  EXPECT_EQ(array[599'999], 599'999u);
}

// The memory an array counts: its first chunk, in ordinary pages, as far as it was ever
// filled (whole pages), every later chunk whole; after clear() as much as before, since the
// pages stay; nothing once the memory is given back.
TEST(ChunkedArray, CountsItsMemoryAsFarAsItWasFilled) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kChunk = platform::kLargePage;
  constexpr std::size_t kPerChunk = kChunk / sizeof(std::uint32_t);
  ChunkedArray<std::uint32_t> array;
  EXPECT_EQ(array.bytesHeld(), 0u);
  struct Step {
    std::size_t appendTo;  // elements after appending (0: clear first)
    std::size_t expected;
  };
  const std::vector<Step> steps = {
      {1, kPage},      {1024, kPage},       {1025, 2 * kPage},
      {0, 2 * kPage},  // cleared: the pages written stay
      {10, 2 * kPage}, {kPerChunk, kChunk}, {kPerChunk + 1, 2 * kChunk},
  };
  for (const Step& step : steps) {
    if (step.appendTo == 0) array.clear();
    while (array.size() < step.appendTo) array.append(1);
    EXPECT_EQ(array.bytesHeld(), step.expected) << step.appendTo;
  }
  array.releaseMemory();
  EXPECT_EQ(array.bytesHeld(), 0u);
  array.append(1);
  EXPECT_EQ(array.bytesHeld(), kPage);
}

TEST(HashIndex, FindsEveryEntryThroughCollisionsAndGrowth) {
  // Keys are numbers; many share a hash (and so a tag), so that `same` decides.
  std::vector<std::uint64_t> keys;
  auto hashOf = [](std::uint64_t key) { return (key % 97) * 0x9e3779b97f4a7c15ULL; };
  HashIndex index;
  EXPECT_EQ(index.find(hashOf(1), [](std::uint32_t) { return true; }), HashIndex::kNone);
  index.prefetchSlot(hashOf(1));  // nothing to fetch yet
  for (std::uint64_t key = 0; key < 5000; ++key) {
    keys.push_back(key * 11);
    index.insert(hashOf(keys.back()), static_cast<std::uint32_t>(key));
  }
  auto find = [&](std::uint64_t key) {
    return index.find(hashOf(key), [&](std::uint32_t entry) { return keys[entry] == key; });
  };
  for (std::uint32_t entry : {0u, 1u, 96u, 97u, 2047u, 4999u}) {
    EXPECT_EQ(find(keys[entry]), entry);
  }
  EXPECT_EQ(find(12), HashIndex::kNone);

  index.clear();
  keys.clear();
  EXPECT_EQ(find(0), HashIndex::kNone);
  keys.push_back(5);
  index.insert(hashOf(5), 0);
  EXPECT_EQ(find(5), 0u);
  EXPECT_EQ(find(0), HashIndex::kNone);
}

std::string joined(const Vertex& vertex) {
  return std::string(vertex.keyword) + "|" + std::string(vertex.first) + "|" +
         std::string(vertex.second);
}

TEST(VertexStore, GivesBackEveryTextOfEveryRecord) {
  // Lengths around those that take one more length byte; and once a text longer than a
  // block.
  const std::string texts[] = {"",
                               "1",
                               std::string(127, 'a'),
                               std::string(128, 'b'),
                               std::string(16383, 'c'),
                               std::string(16384, 'd')};
  const std::string huge(3u << 20, 'e');
  struct Added {
    VertexStore::Record record;
    std::string attribute;
    std::vector<Vertex> vertices;
  };
  VertexStore store;
  for (int round = 0; round < 2; ++round) {  // the second round reuses the blocks
    store.clear();
    std::vector<Added> added;
    for (int i = 0; i < 1200; ++i) {
      const std::string& a = texts[static_cast<std::size_t>(i) % 6];
      const std::string& b = i == 600 ? huge : texts[static_cast<std::size_t>(i * 5 + round) % 6];
      std::vector<Vertex> vertices{{"STPT", a, b}, {"ARCP", b, "2"}, {"LIPT", "3", a}};
      vertices.resize(static_cast<std::size_t>(i) % 4);
      added.push_back({store.add(b, vertices), b, vertices});
    }
    for (const Added& a : added) {
      EXPECT_EQ(store.attribute(a.record.line), a.attribute);
      std::vector<Vertex> read;
      store.vertices(a.record.line, a.vertices.size(), read);
      ASSERT_EQ(read.size(), a.vertices.size());
      for (std::size_t k = 0; k < read.size(); ++k) {
        EXPECT_EQ(joined(read[k]), joined(a.vertices[k]));
      }
      if (!a.vertices.empty()) {
        EXPECT_EQ(joined(store.vertex(a.record.firstVertex)), joined(a.vertices.front()));
        EXPECT_EQ(joined(store.vertex(a.record.lastVertex)), joined(a.vertices.back()));
        EXPECT_TRUE(store.hasCoordinates(a.record.lastVertex, a.vertices.back().first,
                                         a.vertices.back().second));
        EXPECT_FALSE(store.hasCoordinates(a.record.lastVertex, a.vertices.back().first, "x"));
      }
    }
  }
}

}  // namespace
}  // namespace orvanto::geometry
