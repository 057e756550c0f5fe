#pragma once

#include <array>
#include <cstddef>

#include "conversion/model_catalogue.h"

namespace orvanto::testing {

// The topic of each table of the catalogue (conversion::kTableLines): the index of the first
// table of topics 1 to 21 (index 0 stands for the model line and holds no tables).
inline constexpr std::array<std::size_t, conversion::kTopicCount> kTopicFirstTable{
    0,   0,   9,   18,  27,  48,  64,  71,  81,  102, 114,
    118, 127, 132, 137, 138, 144, 147, 150, 162, 175, 186};

// One past the index of the last table of `topic` (1 to 21).
constexpr std::size_t topicTablesEnd(std::size_t topic) {
  return topic + 1 < conversion::kTopicCount ? kTopicFirstTable[topic + 1]
                                             : conversion::kTableCount;
}

}  // namespace orvanto::testing
