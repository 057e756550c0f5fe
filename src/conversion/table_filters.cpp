#include "conversion/table_filters.h"

#include <array>

#include "geometry/byte_strings.h"
#include "text/text_catalogue.h"

namespace orvanto::conversion {

namespace {

// For texts 13 to 24 in order: whether the boundary lines of that table are never split.
constexpr std::array<bool, 12> kNoSplit{false, false, false, true,  true,  false,
                                        true,  true,  true,  false, false, false};
constexpr unsigned kElementSurfacique = 21;
constexpr std::size_t kTopicObjetsDivers = 6;  // topic cursor inside the topic with index 5
constexpr std::size_t kTopicNomenclature = 8;  // topic cursor once the nomenclature is met

}  // namespace

bool IsAreaGeometryTable(std::string_view line, const ModelCatalogue& catalogue, bool& m_bNoSplit) {
  const text::CYrTranslator texts;
  m_bNoSplit = false;
  for (unsigned n = text::kTextFirstAreaTable; n <= text::kTextLastAreaTable; ++n) {
    const std::string name = texts.s(n);
    // The name must first occur right after "TABL "; it need not end the line.
    if (line.find(name) != 5) continue;
    if (n == kElementSurfacique && catalogue.m_bModelVD &&
        catalogue.m_nTopicCursor == kTopicObjetsDivers) {
      return false;
    }
    m_bNoSplit = kNoSplit[n - text::kTextFirstAreaTable];
    return true;
  }
  return false;
}

bool ShouldEmptyTable(std::string_view line, const ModelCatalogue& catalogue) {
  if (catalogue.m_bModelVD) return false;
  const std::string_view trimmed = geometry::trim(line);
  return (trimmed == catalogue.m_strTableFR[ModelCatalogue::kPointTable] ||
          trimmed == catalogue.m_strTableFR[ModelCatalogue::kPointPosTable]) &&
         catalogue.m_nTopicCursor < kTopicNomenclature;
}

}  // namespace orvanto::conversion
