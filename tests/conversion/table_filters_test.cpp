#include "conversion/table_filters.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_catalogue.h"

namespace orvanto::conversion {
namespace {

enum class Model { None, German, French, Vd };

ModelCatalogue catalogueAt(Model model, std::size_t topicCursor) {
  ModelCatalogue catalogue;
  catalogue.m_bModelDE = model == Model::German;
  catalogue.m_bModelFR = model == Model::French;
  catalogue.m_bModelVD = model == Model::Vd;
  catalogue.m_nTopicCursor = topicCursor;
  return catalogue;
}

struct AreaCase {
  std::string line;
  Model model;
  std::size_t topicCursor;
  bool area;
  bool noSplit;
};

const AreaCase kAreaCases[] = {
    // The twelve tables and whether their lines may be split.
    {"TABL SurfaceCS_Geometrie", Model::French, 5, true, false},
    {"TABL Nom_local_Geometrie", Model::French, 8, true, false},
    {"TABL Bien_fondsProj_Geometrie", Model::French, 9, true, false},
    {"TABL DDPProj_Geometrie", Model::French, 9, true, true},
    {"TABL MineProj_Geometrie", Model::French, 9, true, true},
    {"TABL Bien_fonds_Geometrie", Model::French, 9, true, false},
    {"TABL DDP_Geometrie", Model::French, 9, true, true},
    {"TABL Mine_Geometrie", Model::French, 9, true, true},
    {"TABL Element_surfacique_Geometrie", Model::French, 6, true, true},
    {"TABL Limite_commune_Geometrie", Model::French, 12, true, false},
    {"TABL Geometrie_plan_Geometrie", Model::French, 16, true, false},
    {"TABL Niveau_tolerance_Geometrie", Model::French, 16, true, false},
    // The name must begin right after "TABL " but need not end the line.
    {"TABL SurfaceCS_Geometrie ", Model::French, 5, true, false},
    {"TABL SurfaceCS_GeometrieXY", Model::French, 5, true, false},
    {"TABL  SurfaceCS_Geometrie", Model::French, 5, false, false},
    {"TABL surfaceCS_Geometrie", Model::French, 5, false, false},
    // Similar names: the projected land cover is not one of the twelve; the projected
    // building right is text 16 and not taken for "DDP_Geometrie".
    {"TABL SurfaceCSProj_Geometrie", Model::French, 5, false, false},
    {"TABL SurfaceCS", Model::French, 5, false, false},
    {"TABL Surface_vide_Geometrie", Model::French, 7, false, false},
    // An untranslated German table (the cursor of a German file has stopped).
    {"TABL BoFlaeche_Geometrie", Model::German, 5, false, false},
    {"TABL Liegenschaft_Geometrie", Model::German, 9, false, false},
    // VD model: the surface elements of the single objects (topic cursor 6) are not an
    // area-geometry table, those met elsewhere are.
    {"TABL Element_surfacique_Geometrie", Model::Vd, 6, false, false},
    {"TABL Element_surfacique_Geometrie", Model::Vd, 10, true, true},
    {"TABL Element_surfacique_Geometrie", Model::French, 6, true, true},
    {"TABL DDP_Geometrie", Model::Vd, 6, true, true},
    // No model line met: the names alone decide.
    {"TABL Bien_fonds_Geometrie", Model::None, 0, true, false},
};

TEST(IsAreaGeometryTable, PicksTheTwelveTablesAndTellsWhichMayBeSplit) {
  for (text::Language language : {text::Language::German, text::Language::French}) {
    text::setUiLanguage(language);
    for (const auto& c : kAreaCases) {
      const ModelCatalogue catalogue = catalogueAt(c.model, c.topicCursor);
      for (bool before : {false, true}) {
        bool noSplit = before;
        EXPECT_EQ(IsAreaGeometryTable(c.line, catalogue, noSplit), c.area)
            << '"' << c.line << "\", topic cursor " << c.topicCursor;
        EXPECT_EQ(noSplit, c.noSplit) << '"' << c.line << "\", flag before " << before;
      }
    }
  }
  text::setUiLanguage(text::Language::German);
}

struct EmptyCase {
  std::string line;
  Model model;
  std::size_t topicCursor;
  bool emptied;
};

TEST(ShouldEmptyTable, EmptiesThePointTablesBeforeTheNomenclature) {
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
      {"TABL Einzelpunkt", Model::None, 0, false},
      // Nothing is emptied in a VD-model file; a file without a known model empties them all.
      {"TABL Point_particulier", Model::Vd, 5, false},
      {"TABL Point_particulier", Model::None, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShouldEmptyTable(c.line, catalogueAt(c.model, c.topicCursor)), c.emptied)
        << '"' << c.line << "\", topic cursor " << c.topicCursor;
  }
}

}  // namespace
}  // namespace orvanto::conversion
