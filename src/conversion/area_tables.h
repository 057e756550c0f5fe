#pragma once

#include <array>
#include <string_view>

namespace orvanto::conversion {

// An area-geometry table: its name, as it stands after "TABL ", and whether the boundary
// lines of the mutation's table are cut at the end points of the original's.
struct AreaTable {
  std::string_view name;
  bool splits;
};

// The twelve area-geometry tables, in the order the table filter tries them. The names are
// those of the French model; in a German-model file the line translation has given the
// table lines these names by the time the filter sees them.
inline constexpr std::array<AreaTable, 12> kAreaTables{{
    {"SurfaceCS_Geometrie", true},
    {"Nom_local_Geometrie", true},
    {"Bien_fondsProj_Geometrie", true},
    {"DDPProj_Geometrie", false},
    {"MineProj_Geometrie", false},
    {"Bien_fonds_Geometrie", true},
    {"DDP_Geometrie", false},
    {"Mine_Geometrie", false},
    {"Element_surfacique_Geometrie", false},
    {"Limite_commune_Geometrie", true},
    {"Geometrie_plan_Geometrie", true},
    {"Niveau_tolerance_Geometrie", true},
}};

}  // namespace orvanto::conversion
