/*
 * Serves table names from one constant array; CYrTranslator::s() returns a copy of what
 * catalogueText() finds.
 */
#include <array>

#include "text/text_catalogue.h"

namespace orvanto::text {

namespace {

constexpr std::array<std::string_view, 12> kAreaTables{
    "SurfaceCS_Geometrie",
    "Nom_local_Geometrie",
    "Bien_fondsProj_Geometrie",
    "DDPProj_Geometrie",
    "MineProj_Geometrie",
    "Bien_fonds_Geometrie",
    "DDP_Geometrie",
    "Mine_Geometrie",
    "Element_surfacique_Geometrie",
    "Limite_commune_Geometrie",
    "Geometrie_plan_Geometrie",
    "Niveau_tolerance_Geometrie",
};

}  // namespace

std::string_view catalogueText(Language, unsigned number) {
  if (number < kTextFirstAreaTable || number > kTextLastAreaTable) return {};
  // The order of the array is the numbering: 13 gives entry 0, 24 gives entry 11. The check above
  // keeps the subtraction from wrapping.
  return kAreaTables[number - kTextFirstAreaTable];
}

std::string CYrTranslator::s(unsigned number) const {
  return std::string(catalogueText(uiLanguage(), number));
}

}  // namespace orvanto::text
