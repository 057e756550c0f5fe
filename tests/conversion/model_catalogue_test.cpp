#include "conversion/model_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvanto::conversion {
namespace {

// (line read, line expected back) in file order.
using Steps = std::vector<std::pair<std::string, std::string>>;

void expectTranslation(ModelCatalogue& catalogue, const Steps& steps) {
  for (const auto& [line, expected] : steps) {
    EXPECT_EQ(catalogue.TranslateLine(line), expected) << "for the line \"" << line << "\"";
  }
}

// The topics of the German model with their French names, in model order.
const Steps kGermanTopics{
    {"TOPI FixpunkteKategorie1", "TOPI Points_fixesCategorie1"},
    {"TOPI FixpunkteKategorie2", "TOPI Points_fixesCategorie2"},
    {"TOPI FixpunkteKategorie3", "TOPI Points_fixesCategorie3"},
    {"TOPI Bodenbedeckung", "TOPI Couverture_du_sol"},
    {"TOPI Einzelobjekte", "TOPI Objets_divers"},
    {"TOPI Hoehen", "TOPI Altimetrie"},
    {"TOPI Nomenklatur", "TOPI Nomenclature"},
    {"TOPI Liegenschaften", "TOPI Biens_fonds"},
    {"TOPI Rohrleitungen", "TOPI Conduites"},
    {"TOPI Nummerierungsbereiche", "TOPI Domaines_numerotation"},
    {"TOPI Gemeindegrenzen", "TOPI Limites_commune"},
    {"TOPI Bezirksgrenzen", "TOPI Limites_district"},
    {"TOPI Kantonsgrenzen", "TOPI Limites_canton"},
    {"TOPI Landesgrenzen", "TOPI Limites_nationales"},
    {"TOPI Planeinteilungen", "TOPI Repartitions_plans"},
    {"TOPI TSEinteilung", "TOPI RepartitionNT"},
    {"TOPI Rutschgebiete", "TOPI Zones_glissement"},
    {"TOPI PLZOrtschaft", "TOPI NPA_Localite"},
    {"TOPI Gebaeudeadressen", "TOPI Adresses_des_batiments"},
    {"TOPI Planrahmen", "TOPI Bords_de_plan"},
    {"TOPI Dienstbarkeiten", "TOPI Servitudes"},
};

struct ModelLineCase {
  std::string line;
  std::string expected;
  bool de, fr, vd;
};

TEST(TranslateLine, RecognisesTheThreeModelLinesByTheirBeginning) {
  const ModelLineCase cases[] = {
      {"MODL DM01AVLV95FR24D", "MODL MD01MOMN95FR24F", true, false, false},
      // Anything after the German model name is dropped.
      {"MODL DM01AVLV95FR24D Version 2", "MODL MD01MOMN95FR24F", true, false, false},
      {"MODL DM01AVLV95FR24Dx", "MODL MD01MOMN95FR24F", true, false, false},
      {"MODL MD01MOMN95FR24F", "MODL MD01MOMN95FR24F", false, true, false},
      {"MODL MD01MOMN95FR24F extra", "MODL MD01MOMN95FR24F extra", false, true, false},
      {"MODL MD01MOVD", "MODL MD01MOVD", false, false, true},
      {"MODL MD01MOVD_MN95", "MODL MD01MOVD_MN95", false, false, true},
  };
  for (const auto& c : cases) {
    ModelCatalogue catalogue;
    EXPECT_EQ(catalogue.TranslateLine(c.line), c.expected);
    EXPECT_EQ(catalogue.m_nTopicCursor, 1u) << c.line;
    EXPECT_EQ(catalogue.m_bModelDE, c.de) << c.line;
    EXPECT_EQ(catalogue.m_bModelFR, c.fr) << c.line;
    EXPECT_EQ(catalogue.m_bModelVD, c.vd) << c.line;
  }
}

TEST(TranslateLine, OtherLinesLeaveTheModelUnknownAndTheSearchGoesOn) {
  ModelCatalogue catalogue;
  expectTranslation(catalogue, {
                                   {"SCNT", "SCNT"},
                                   {"MODL DM01AVCH24LV95D", "MODL DM01AVCH24LV95D"},
                                   {" MODL DM01AVLV95FR24D", " MODL DM01AVLV95FR24D"},
                                   {"modl DM01AVLV95FR24D", "modl DM01AVLV95FR24D"},
                                   {"MODL DM01AVLV95FR24", "MODL DM01AVLV95FR24"},
                                   {"TOPI FixpunkteKategorie1", "TOPI FixpunkteKategorie1"},
                                   {"TABL LFP1Nachfuehrung", "TABL LFP1Nachfuehrung"},
                               });
  EXPECT_EQ(catalogue.m_nTopicCursor, 0u);
  EXPECT_EQ(catalogue.m_nTableCursor, 0u);
  EXPECT_FALSE(catalogue.m_bModelDE || catalogue.m_bModelFR || catalogue.m_bModelVD);

  // A model line met later is still recognised; a second one is not.
  expectTranslation(catalogue, {
                                   {"MODL DM01AVLV95FR24D", "MODL MD01MOMN95FR24F"},
                                   {"MODL MD01MOMN95FR24F", "MODL MD01MOMN95FR24F"},
                                   {"MODL DM01AVLV95FR24D", "MODL DM01AVLV95FR24D"},
                               });
  EXPECT_TRUE(catalogue.m_bModelDE);
  EXPECT_FALSE(catalogue.m_bModelFR);
}

TEST(TranslateLine, RenamesEveryGermanTopicInOrderAndNoneAfterTheLast) {
  ModelCatalogue catalogue;
  catalogue.TranslateLine("MODL DM01AVLV95FR24D");
  expectTranslation(catalogue, kGermanTopics);
  EXPECT_EQ(catalogue.m_nTopicCursor, 22u);
  // Past the end of the list nothing is compared any more.
  expectTranslation(catalogue, {{"TOPI Dienstbarkeiten", "TOPI Dienstbarkeiten"},
                                {"TOPI FixpunkteKategorie1", "TOPI FixpunkteKategorie1"}});
  EXPECT_EQ(catalogue.m_nTopicCursor, 22u);
}

TEST(TranslateLine, RenamesTablesByTheirPlaceNotByTheirName) {
  ModelCatalogue catalogue;
  expectTranslation(catalogue,
                    {
                        {"MODL DM01AVLV95FR24D", "MODL MD01MOMN95FR24F"},
                        {"TOPI FixpunkteKategorie1", "TOPI Points_fixesCategorie1"},
                        {"TABL LFP1Nachfuehrung", "TABL Mise_a_jourPFP1"},
                        {"OBJE 1 2 3", "OBJE 1 2 3"},
                        {"ETAB", "ETAB"},
                        {"TABL LFP1Nachfuehrung_Perimeter", "TABL Mise_a_jourPFP1_Perimetre"},
                    });
  EXPECT_EQ(catalogue.m_nTableCursor, 2u);

  // Let the cursor stand before "TABL BoFlaeche_Geometrie" (position 39) and walk from
  // there through the land cover and the single objects: names that stand twice in the
  // model ("Einzelpunkt", "Objektname", "Flaechenelement") get the French name of their place.
  catalogue.m_nTableCursor = 38;
  expectTranslation(catalogue,
                    {
                        {"TABL BoFlaeche_Geometrie", "TABL SurfaceCS_Geometrie"},
                        {"TABL BoFlaeche", "TABL SurfaceCS"},
                        {"TABL Gebaeudenummer", "TABL Numero_de_batiment"},
                        {"TABL GebaeudenummerPos", "TABL PosNumero_de_batiment"},
                        {"TABL KlasseBB", "TABL Classification_Csol"},
                        {"TABL Objektname", "TABL Nom_objet"},
                        {"TABL ObjektnamePos", "TABL PosNom_objet"},
                        {"TABL BoFlaecheSymbol", "TABL SymboleSurfaceCS"},
                        {"TABL Einzelpunkt", "TABL Point_particulier"},
                        {"TABL EinzelpunktPos", "TABL PosPoint_particulier"},
                        {"TABL EONachfuehrung", "TABL Mise_a_jourOD"},
                        {"TABL EONachfuehrung_Perimeter", "TABL Mise_a_jourOD_Perimetre"},
                        {"TABL Einzelobjekt", "TABL Objet_divers"},
                        {"TABL Flaechenelement", "TABL Element_surfacique"},
                        {"TABL Flaechenelement_Geometrie", "TABL Element_surfacique_Geometrie"},
                        {"TABL BeschrKlasseGebU", "TABL Descr_Clas_Bats"},
                        {"TABL FlaechenelementSymbol", "TABL SymboleElement_surf"},
                        {"TABL Linienelement", "TABL Element_lineaire"},
                        {"TABL LinienelementSymbol", "TABL SymboleElement_lineaire"},
                        {"TABL Punktelement", "TABL Element_ponctuel"},
                        {"TABL Objektname", "TABL Nom_Objet"},
                        {"TABL ObjektnamePos", "TABL PosNom_Objet"},
                        {"TABL Objektnummer", "TABL Numero_Objet"},
                        {"TABL ObjektnummerPos", "TABL PosNumero_Objet"},
                        {"TABL Einzelpunkt", "TABL Point_particulier"},
                        {"TABL EinzelpunktPos", "TABL PosPoint_particulier"},
                        {"TABL HONachfuehrung", "TABL Mise_a_jourAL"},
                    });
  EXPECT_EQ(catalogue.m_nTableCursor, 65u);

  // The third "Einzelpunkt", in the pipelines topic, and the last table of the list.
  catalogue.m_nTableCursor = 110;
  expectTranslation(catalogue, {
                                   {"TABL Signalpunkt", "TABL Signal"},
                                   {"TABL SignalpunktPos", "TABL PosSignal"},
                                   {"TABL Einzelpunkt", "TABL Point_particulier"},
                                   {"TABL EinzelpunktPos", "TABL PosPoint_particulier"},
                                   {"TABL Nummerierungsbereich", "TABL Domaine_numerotation"},
                               });
  catalogue.m_nTableCursor = 193;
  expectTranslation(catalogue, {
                                   {"TABL DBLinie", "TABL Servitude_Ligne"},
                                   {"TABL DBPunkt", "TABL Servitude_Point"},
                                   {"TABL DBPunkt", "TABL DBPunkt"},  // past the end
                               });
  EXPECT_EQ(catalogue.m_nTableCursor, 195u);
}

TEST(TranslateLine, AMissingTableMakesTheTableCursorWaitWhileTopicsGoOn) {
  ModelCatalogue catalogue;
  expectTranslation(catalogue,
                    {
                        {"MODL DM01AVLV95FR24D", "MODL MD01MOMN95FR24F"},
                        {"TOPI FixpunkteKategorie1", "TOPI Points_fixesCategorie1"},
                        {"TABL LFP1Nachfuehrung", "TABL Mise_a_jourPFP1"},
                        // "TABL LFP1Nachfuehrung_Perimeter" is missing:
                        {"TABL LFP1", "TABL LFP1"},
                        {"TABL LFP1Pos", "TABL LFP1Pos"},
                        {"TOPI FixpunkteKategorie2", "TOPI Points_fixesCategorie2"},
                        {"TABL LFP2Nachfuehrung", "TABL LFP2Nachfuehrung"},
                        // The awaited line still matches when it comes.
                        {"TABL LFP1Nachfuehrung_Perimeter", "TABL Mise_a_jourPFP1_Perimetre"},
                        {"TABL LFP1", "TABL PFP1"},
                    });
  EXPECT_EQ(catalogue.m_nTopicCursor, 3u);
  EXPECT_EQ(catalogue.m_nTableCursor, 3u);
}

TEST(TranslateLine, ATopicLineWithATrailingBlankStopsTheTopicRenaming) {
  ModelCatalogue catalogue;
  expectTranslation(catalogue,
                    {
                        {"MODL DM01AVLV95FR24D", "MODL MD01MOMN95FR24F"},
                        {"TOPI FixpunkteKategorie1 ", "TOPI FixpunkteKategorie1 "},
                        {"TABL LFP1Nachfuehrung", "TABL Mise_a_jourPFP1"},
                        {"TOPI FixpunkteKategorie2", "TOPI FixpunkteKategorie2"},
                        {"TOPI Bodenbedeckung", "TOPI Bodenbedeckung"},
                        {"TABL LFP1Nachfuehrung_Perimeter ", "TABL LFP1Nachfuehrung_Perimeter "},
                        {"TABL LFP1Nachfuehrung_Perimeter", "TABL Mise_a_jourPFP1_Perimetre"},
                    });
  EXPECT_EQ(catalogue.m_nTopicCursor, 1u);
}

TEST(TranslateLine, FrenchAndVdModelsChangeNothingButCountTheFrenchTopics) {
  for (const std::string model : {"MODL MD01MOMN95FR24F", "MODL MD01MOVD"}) {
    ModelCatalogue catalogue;
    expectTranslation(catalogue, {
                                     {model, model},
                                     {"TOPI Points_fixesCategorie1", "TOPI Points_fixesCategorie1"},
                                     {"TABL LFP1Nachfuehrung", "TABL LFP1Nachfuehrung"},
                                     {"TABL Mise_a_jourPFP1", "TABL Mise_a_jourPFP1"},
                                     // German topic lines and topics out of order do not count.
                                     {"TOPI FixpunkteKategorie2", "TOPI FixpunkteKategorie2"},
                                     {"TOPI Points_fixesCategorie3", "TOPI Points_fixesCategorie3"},
                                     {"TOPI Points_fixesCategorie2", "TOPI Points_fixesCategorie2"},
                                 });
    EXPECT_EQ(catalogue.m_nTopicCursor, 3u) << model;
    EXPECT_EQ(catalogue.m_nTableCursor, 0u) << model;
    for (const char* topic : {"TOPI Points_fixesCategorie3", "TOPI Couverture_du_sol",
                              "TOPI Objets_divers", "TOPI Altimetrie", "TOPI Nomenclature"}) {
      EXPECT_EQ(catalogue.TranslateLine(topic), topic);
    }
    EXPECT_EQ(catalogue.m_nTopicCursor, 8u) << model;
  }
}

TEST(TranslateLine, ResetStartsAFreshRun) {
  ModelCatalogue catalogue;
  catalogue.TranslateLine("MODL MD01MOMN95FR24F");
  catalogue.TranslateLine("TOPI Points_fixesCategorie1");
  catalogue.Reset();
  EXPECT_EQ(catalogue.TranslateLine("MODL DM01AVLV95FR24D"), "MODL MD01MOMN95FR24F");
  EXPECT_EQ(catalogue.TranslateLine("TOPI FixpunkteKategorie1"), "TOPI Points_fixesCategorie1");
  EXPECT_FALSE(catalogue.m_bModelFR);
}

}  // namespace
}  // namespace orvanto::conversion
