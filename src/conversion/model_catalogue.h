#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace orvanto::conversion {

// The model, topic and table lines of the German and the French version of the cantonal
// survey model, walked with two cursors while the lines of a transfer file pass by.
class ModelCatalogue {
 public:
  static constexpr std::size_t kTopicCount = 22;  // model line + 21 topic lines
  static constexpr std::size_t kTableCount = 195;

  // Positions (0-based) of "TABL Point_particulier" and "TABL PosPoint_particulier" in the
  // French table list: the tables that are emptied before the nomenclature topic.
  static constexpr std::size_t kPointTable = 46;
  static constexpr std::size_t kPointPosTable = 47;

  ModelCatalogue() { Reset(); }

  // Sets the state of the start of a run: no model known, cursors at the start.
  void Reset();

  // Returns the line to use in place of `line`: its French counterpart when it is the next
  // expected model, topic or table line of a German-model file, otherwise `line` itself.
  // The result views `line` or the constant catalogue.
  std::string_view TranslateLine(std::string_view line);

  std::array<std::string_view, kTopicCount> m_strTopicDE{};
  std::array<std::string_view, kTopicCount> m_strTopicFR{};
  std::array<std::string_view, kTableCount> m_strTableDE{};
  std::array<std::string_view, kTableCount> m_strTableFR{};
  std::size_t m_nTopicCursor = 0;  // 0 until a model line is met; then the next topic index
  std::size_t m_nTableCursor = 0;  // index of the next expected German table line
  std::size_t m_nLastTopic = 21;   // highest index at which the topic cursor is compared
  bool m_bModelDE = false;
  bool m_bModelFR = false;
  bool m_bModelVD = false;
};

}  // namespace orvanto::conversion
