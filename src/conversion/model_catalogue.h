#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace orvanto::conversion {

// One line of the catalogue in the German and in the French version of the cantonal
// survey model: the keyword, one blank, the name.
struct ModelLine {
  std::string_view german;
  std::string_view french;
};

inline constexpr std::size_t kTopicCount = 22;  // the model line and the 21 topic lines
inline constexpr std::size_t kTableCount = 195;

// The model line (index 0) and the topic lines (1 to 21), in model order.
extern const std::array<ModelLine, kTopicCount> kTopicLines;
// The table lines, in model order. A name that stands at several places of the model
// maps to the French line of its own row.
extern const std::array<ModelLine, kTableCount> kTableLines;

// The data model of a transfer file, as its model line names it.
enum class Model {
  Unknown,  // no model line met (yet)
  German,   // "MODL DM01AVLV95FR24D"
  French,   // "MODL MD01MOMN95FR24F"
  Vd,       // a model line beginning with "MODL MD01MOVD"
};

// Walks the catalogue while the lines of a transfer file pass by: finds out the file's
// model, renames the model, topic and table lines of a German-model file to those of the
// French model, and counts the topics met.
//
// The lines are matched by position, never looked up: a line is renamed only when it is
// the next line of the model that the catalogue awaits, so that a name standing at several
// places of the model is renamed according to its place. A line of the model that is
// missing, or comes out of order, leaves the catalogue waiting for it: the lines that
// follow in the same list are no longer matched, while the other list goes on.
class ModelCatalogue {
 public:
  // Topics that the table filters ask about, by their index in kTopicLines.
  static constexpr std::size_t kSingleObjectsTopic = 5;  // "TOPI Objets_divers"
  static constexpr std::size_t kNomenclatureTopic = 7;   // "TOPI Nomenclature"

  // Returns the line to use in place of `line`: its French counterpart when it is the next
  // line that a German-model file is expected to have, otherwise `line` itself. A model
  // line is recognised by its beginning (the German one is replaced whole, so that
  // anything after the model name is dropped), and only while no model is known; topic
  // and table lines must equal the awaited line exactly. In a French-model or VD-model
  // file the French topic lines are counted. The result views `line` or the catalogue.
  std::string_view translateLine(std::string_view line);

  Model model() const noexcept { return m_model; }

  // Whether the topic line with index `topic` has been met (index 0: the model line).
  bool hasMetTopic(std::size_t topic) const noexcept { return m_nextTopic > topic; }

  // Whether the topic line with index `topic` is the last one met, that is, whether the
  // file is in that topic as far as the catalogue can tell.
  bool isInTopic(std::size_t topic) const noexcept { return m_nextTopic == topic + 1; }

 private:
  void meetModel(Model model) noexcept;

  Model m_model = Model::Unknown;
  std::size_t m_nextTopic = 0;  // 0 until a model line is met; then the topic line awaited
  std::size_t m_nextTable = 0;  // the German table line awaited
};

}  // namespace orvanto::conversion
