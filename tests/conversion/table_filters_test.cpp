#include "conversion/table_filters.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanto::conversion {
namespace {

// A catalogue that has met the model line of `model` and then the topic lines in model
// order, so that its topic cursor stands at `topicCursor` (0: no model line met).
ModelCatalogue catalogueAt(Model model, std::size_t topicCursor) {
  ModelCatalogue catalogue;
  if (model == Model::Unknown) return catalogue;
  const bool german = model == Model::German;
  catalogue.translateLine(model == Model::Vd ? "MODL MD01MOVD"
                          : german           ? kTopicLines[0].german
                                             : kTopicLines[0].french);
  for (std::size_t topic = 1; topic < topicCursor; ++topic) {
    catalogue.translateLine(german ? kTopicLines[topic].german : kTopicLines[topic].french);
  }
  EXPECT_EQ(catalogue.model(), model);
  EXPECT_TRUE(catalogue.isInTopic(topicCursor - 1)) << topicCursor;
  EXPECT_FALSE(catalogue.hasMetTopic(topicCursor)) << topicCursor;
  return catalogue;
}

struct AreaCase {
  std::string line;
  Model model;
  std::size_t topicCursor;
  std::string table;  // the name of the table found; empty: none
  bool splits;
};

const AreaCase kAreaCases[] = {
    // The twelve tables and whether their lines are cut at end points.
    {"TABL SurfaceCS_Geometrie", Model::French, 5, "SurfaceCS_Geometrie", true},
    {"TABL Nom_local_Geometrie", Model::French, 8, "Nom_local_Geometrie", true},
    {"TABL Bien_fondsProj_Geometrie", Model::French, 9, "Bien_fondsProj_Geometrie", true},
    {"TABL DDPProj_Geometrie", Model::French, 9, "DDPProj_Geometrie", false},
    {"TABL MineProj_Geometrie", Model::French, 9, "MineProj_Geometrie", false},
    {"TABL Bien_fonds_Geometrie", Model::French, 9, "Bien_fonds_Geometrie", true},
    {"TABL DDP_Geometrie", Model::French, 9, "DDP_Geometrie", false},
    {"TABL Mine_Geometrie", Model::French, 9, "Mine_Geometrie", false},
    {"TABL Element_surfacique_Geometrie", Model::French, 6, "Element_surfacique_Geometrie", false},
    {"TABL Limite_commune_Geometrie", Model::French, 12, "Limite_commune_Geometrie", true},
    {"TABL Geometrie_plan_Geometrie", Model::French, 16, "Geometrie_plan_Geometrie", true},
    {"TABL Niveau_tolerance_Geometrie", Model::French, 16, "Niveau_tolerance_Geometrie", true},
    // The name must begin right after "TABL " but need not end the line.
    {"TABL SurfaceCS_Geometrie ", Model::French, 5, "SurfaceCS_Geometrie", true},
    {"TABL SurfaceCS_GeometrieXY", Model::French, 5, "SurfaceCS_Geometrie", true},
    {"TABL  SurfaceCS_Geometrie", Model::French, 5, "", false},
    {"TABL surfaceCS_Geometrie", Model::French, 5, "", false},
    // Similar names: the projected land cover is not one of the twelve; the projected
    // building right is a table of its own, not taken for "DDP_Geometrie".
    {"TABL SurfaceCSProj_Geometrie", Model::French, 5, "", false},
    {"TABL SurfaceCS", Model::French, 5, "", false},
    {"TABL Surface_vide_Geometrie", Model::French, 7, "", false},
    // An untranslated German table (the cursor of a German file has stopped).
    {"TABL BoFlaeche_Geometrie", Model::German, 5, "", false},
    {"TABL Liegenschaft_Geometrie", Model::German, 9, "", false},
    // VD model: the surface elements of the single objects (topic cursor 6) are not an
    // area-geometry table, those met elsewhere are.
    {"TABL Element_surfacique_Geometrie", Model::Vd, 6, "", false},
    {"TABL Element_surfacique_Geometrie", Model::Vd, 10, "Element_surfacique_Geometrie", false},
    {"TABL Element_surfacique_Geometrie", Model::French, 6, "Element_surfacique_Geometrie", false},
    {"TABL DDP_Geometrie", Model::Vd, 6, "DDP_Geometrie", false},
    // No model line met: the names alone decide.
    {"TABL Bien_fonds_Geometrie", Model::Unknown, 0, "Bien_fonds_Geometrie", true},
};

TEST(FindAreaTable, PicksTheTwelveTablesAndTellsWhichAreSplit) {
  for (const auto& c : kAreaCases) {
    const std::optional<AreaTable> table =
        findAreaTable(c.line, catalogueAt(c.model, c.topicCursor));
    ASSERT_EQ(table.has_value(), !c.table.empty())
        << '"' << c.line << "\", topic cursor " << c.topicCursor;
    if (table) {
      EXPECT_EQ(table->name, c.table) << c.line;
      EXPECT_EQ(table->splits, c.splits) << c.line;
    }
  }
}

struct EmptyCase {
  std::string line;
  Model model;
  std::size_t topicCursor;
  bool emptied;
};

TEST(IsEmptiedPointTable, EmptiesThePointTablesBeforeTheNomenclature) {
  const EmptyCase cases[] = {
      {"TABL Point_particulier", Model::French, 5, true},
      {"TABL PosPoint_particulier", Model::French, 5, true},
      {"TABL Point_particulier", Model::French, 6, true},
      {"TABL Point_particulier", Model::French, 7, true},
      {"TABL Point_particulier", Model::German, 6, true},
      // From the nomenclature on the tables keep their contents.
      {"TABL Point_particulier", Model::French, 8, false},
      {"TABL PosPoint_particulier", Model::French, 10, false},
      // White space around the line does not matter, inside it does.
      {"TABL Point_particulier  ", Model::French, 5, true},
      {" \tTABL PosPoint_particulier\r", Model::French, 5, true},
      {"TABL  Point_particulier", Model::French, 5, false},
      {"TABL Point_particulierPos", Model::French, 5, false},
      {"TABL point_particulier", Model::French, 5, false},
      // An untranslated German name is not emptied.
      {"TABL Einzelpunkt", Model::German, 5, false},
      {"TABL Einzelpunkt", Model::Unknown, 0, false},
      // Nothing is emptied in a VD-model file; a file without a known model empties them all.
      {"TABL Point_particulier", Model::Vd, 5, false},
      {"TABL Point_particulier", Model::Unknown, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isEmptiedPointTable(c.line, catalogueAt(c.model, c.topicCursor)), c.emptied)
        << '"' << c.line << "\", topic cursor " << c.topicCursor;
  }
}

}  // namespace
}  // namespace orvanto::conversion
