/*
 * Feeds single lines to a ModelCatalogue and compares the lines it hands back, so the renaming
 * from the German to the French model is checked as a walk through ordered lists. A model line has
 * to come first; after it the topics and the tables advance separately, and a line that is not the
 * one awaited comes back unchanged and moves nothing. The helpers work out from outside where the
 * two cursors stand, the topic cursor through the catalogue's queries and the table cursor by a
 * trial translation. Most tests alternate between feeding lines in file order and checking those
 * positions.
 */
#include "conversion/model_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvanto::conversion {
namespace {

// (line read, line expected back) in file order.
using Steps = std::vector<std::pair<std::string, std::string>>;

// Takes the catalogue by reference, so the cursors stay where the last step left them and a later
// call continues the same file. A mismatch does not end the loop; the message names the line
// because one wrong step can make later ones fail too.
void expectTranslation(ModelCatalogue& catalogue, const Steps& steps) {
  for (const auto& [line, expected] : steps) {
    EXPECT_EQ(catalogue.translateLine(line), expected) << "for the line \"" << line << "\"";
  }
}

// The topic cursor as the catalogue's queries tell it: 0 while no model line has been met,
// then one more than the index of the last topic line met.
std::size_t topicCursor(const ModelCatalogue& catalogue) {
  // Counts the met topics from index 0, which stands for the model line. After a model line and
  // one topic, indexes 0 and 1 are met and 2 is not, so the result is 2. The test against
  // kTopicCount comes first so that no index past the list is queried once all topics are met.
  std::size_t cursor = 0;
  while (cursor < kTopicCount && catalogue.hasMetTopic(cursor)) ++cursor;
  // With no model line met the cursor is 0, and cursor - 1 would wrap round to a huge unsigned
  // index.
  if (cursor > 0) {
    EXPECT_TRUE(catalogue.isInTopic(cursor - 1)) << cursor;
  }
  return cursor;
}

// Whether the catalogue of a German-model file awaits the table line at `position` (from 0)
// next: a copy of it renames that line to the French line of its row.
bool awaitsTable(ModelCatalogue catalogue, std::size_t position) {
  // The catalogue is passed by value on purpose: a match moves the table cursor, and here it moves
  // that of the copy, so the caller can probe several positions in a row. The position must be a
  // valid index of kTableLines. A row with the same name in both languages would answer true
  // wherever the cursor stands.
  return catalogue.translateLine(kTableLines[position].german) == kTableLines[position].french;
}

// Walks the table cursor of a German-model file from `from` to `to`, through the table
// lines of the model in order.
void walkTables(ModelCatalogue& catalogue, std::size_t from, std::size_t to) {
  // The range is half open: afterwards the row at `to` is the one awaited. The cursor must already
  // stand at `from`, or the lines fed here do not match and it stays behind; the results are not
  // checked, so such a mistake shows up in the expectations that follow.
  for (std::size_t position = from; position < to; ++position) {
    catalogue.translateLine(kTableLines[position].german);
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

// One first line of a file, what it should become and the model it should establish.
struct ModelLineCase {
  std::string line;
  std::string expected;
  Model model;
};

TEST(ModelCatalogue, RecognisesTheThreeModelLinesByTheirBeginning) {
  const ModelLineCase cases[] = {
      {"MODL DM01AVLV95FR24D", "MODL MD01MOMN95FR24F", Model::German},
      // Anything after the German model name is dropped.
      {"MODL DM01AVLV95FR24D Version 2", "MODL MD01MOMN95FR24F", Model::German},
      {"MODL DM01AVLV95FR24Dx", "MODL MD01MOMN95FR24F", Model::German},
      {"MODL MD01MOMN95FR24F", "MODL MD01MOMN95FR24F", Model::French},
      {"MODL MD01MOMN95FR24F extra", "MODL MD01MOMN95FR24F extra", Model::French},
      {"MODL MD01MOVD", "MODL MD01MOVD", Model::Vd},
      {"MODL MD01MOVD_MN95", "MODL MD01MOVD_MN95", Model::Vd},
  };
  for (const auto& c : cases) {
    // A fresh catalogue for each case, because a second model line in the same walk is not
    // recognised any more.
    ModelCatalogue catalogue;
    EXPECT_EQ(catalogue.model(), Model::Unknown);
    EXPECT_EQ(catalogue.translateLine(c.line), c.expected);
    // The model line itself takes index 0 of the topic list, so meeting it moves the cursor from 0
    // to 1.
    EXPECT_EQ(topicCursor(catalogue), 1u) << c.line;
    EXPECT_EQ(catalogue.model(), c.model) << c.line;
  }
}

TEST(ModelCatalogue, OtherLinesLeaveTheModelUnknownAndTheSearchGoesOn) {
  ModelCatalogue catalogue;
  // The near misses cover another model name, a leading blank, lower case and a name without its
  // final D. The topic and table lines are the first of their lists and would be renamed had a
  // model line come before them.
  expectTranslation(catalogue, {
                                   {"SCNT", "SCNT"},
                                   {"MODL DM01AVCH24LV95D", "MODL DM01AVCH24LV95D"},
                                   {" MODL DM01AVLV95FR24D", " MODL DM01AVLV95FR24D"},
                                   {"modl DM01AVLV95FR24D", "modl DM01AVLV95FR24D"},
                                   {"MODL DM01AVLV95FR24", "MODL DM01AVLV95FR24"},
                                   {"TOPI FixpunkteKategorie1", "TOPI FixpunkteKategorie1"},
                                   {"TABL LFP1Nachfuehrung", "TABL LFP1Nachfuehrung"},
                               });
  EXPECT_EQ(topicCursor(catalogue), 0u);
  EXPECT_EQ(catalogue.model(), Model::Unknown);

  // A model line met later is still recognised; a second one is not. The table line met
  // before it did not move the table cursor.
  expectTranslation(catalogue, {{"MODL DM01AVLV95FR24D", "MODL MD01MOMN95FR24F"}});
  EXPECT_TRUE(awaitsTable(catalogue, 0));
  // The German model line, renamed a moment ago, now passes unchanged, and the French one does not
  // replace the model already set.
  expectTranslation(catalogue, {
                                   {"MODL MD01MOMN95FR24F", "MODL MD01MOMN95FR24F"},
                                   {"MODL DM01AVLV95FR24D", "MODL DM01AVLV95FR24D"},
                               });
  EXPECT_EQ(catalogue.model(), Model::German);
}

TEST(ModelCatalogue, RenamesEveryGermanTopicInOrderAndNoneAfterTheLast) {
  ModelCatalogue catalogue;
  catalogue.translateLine("MODL DM01AVLV95FR24D");
  // The 21 topics follow the model line, which gives 1 + 21 = 22 for the cursor below.
  expectTranslation(catalogue, kGermanTopics);
  EXPECT_EQ(topicCursor(catalogue), 22u);
  // Past the end of the list nothing is compared any more.
  expectTranslation(catalogue, {{"TOPI Dienstbarkeiten", "TOPI Dienstbarkeiten"},
                                {"TOPI FixpunkteKategorie1", "TOPI FixpunkteKategorie1"}});
  EXPECT_EQ(topicCursor(catalogue), 22u);
}

TEST(ModelCatalogue, RenamesTablesByTheirPlaceNotByTheirName) {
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
  // Two table lines have matched, at positions 0 and 1. The topic, object and end lines between
  // them did not move the table cursor.
  EXPECT_TRUE(awaitsTable(catalogue, 2));
  EXPECT_FALSE(awaitsTable(catalogue, 1));

  // Walk the cursor on to "TABL BoFlaeche_Geometrie" (position 39) and from there through
  // the land cover and the single objects: names that stand twice in the model
  // ("Einzelpunkt", "Objektname", "Flaechenelement") get the French name of their place.
  walkTables(catalogue, 2, 38);
  // Counted from 0, the first line here is row 38. "Objektname" stands at 43 and again at 58, and
  // becomes "Nom_objet" the first time and "Nom_Objet" the second; a lookup by name alone could
  // not tell them apart.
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
  // The 27 lines above lead from 38 to 65; the last of them, "TABL HONachfuehrung", was row 64 and
  // is no longer awaited.
  EXPECT_TRUE(awaitsTable(catalogue, 65));
  EXPECT_FALSE(awaitsTable(catalogue, 64));

  // The third "Einzelpunkt", in the pipelines topic, and the last table of the list.
  walkTables(catalogue, 65, 110);
  expectTranslation(catalogue, {
                                   {"TABL Signalpunkt", "TABL Signal"},
                                   {"TABL SignalpunktPos", "TABL PosSignal"},
                                   {"TABL Einzelpunkt", "TABL Point_particulier"},
                                   {"TABL EinzelpunktPos", "TABL PosPoint_particulier"},
                                   {"TABL Nummerierungsbereich", "TABL Domaine_numerotation"},
                               });
  // The five lines above took rows 110 to 114, so the walk resumes at 115 and stops before row
  // 193.
  walkTables(catalogue, 115, 193);
  // The two lines that are renamed are rows 193 and 194. The repeated "TABL DBPunkt" finds no row
  // left and comes back as it was read.
  expectTranslation(catalogue, {
                                   {"TABL DBLinie", "TABL Servitude_Ligne"},
                                   {"TABL DBPunkt", "TABL Servitude_Point"},
                                   {"TABL DBPunkt", "TABL DBPunkt"},  // past the end
                               });
  // Past the end nothing is awaited.
  EXPECT_FALSE(awaitsTable(catalogue, 194));
  // The first row is not awaited either: the cursor does not start over at the end of the list.
  EXPECT_FALSE(awaitsTable(catalogue, 0));
}

TEST(ModelCatalogue, AMissingTableMakesTheTableCursorWaitWhileTopicsGoOn) {
  ModelCatalogue catalogue;
  // "TABL LFP1" appears twice: it passes unchanged while its predecessor is still awaited and is
  // renamed once that line has come. The second topic is renamed in between, since a waiting table
  // cursor does not hold up the topics.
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
  // The model line and two topics make 3, while the three renamed tables, rows 0 to 2, leave row 3
  // awaited.
  EXPECT_EQ(topicCursor(catalogue), 3u);
  EXPECT_TRUE(awaitsTable(catalogue, 3));
  EXPECT_FALSE(awaitsTable(catalogue, 2));
}

TEST(ModelCatalogue, ATopicLineWithATrailingBlankStopsTheTopicRenaming) {
  ModelCatalogue catalogue;
  // Lines are compared whole, so the trailing blank prevents the match and the first topic stays
  // awaited; the later topics are then out of order and pass unchanged. The tables go on, and the
  // same line with and without a blank shows that their cursor waits and then matches.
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
  EXPECT_EQ(topicCursor(catalogue), 1u);
}

TEST(ModelCatalogue, FrenchAndVdModelsChangeNothingButCountTheFrenchTopics) {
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
    // Counted are the model line and the French topics 1 and 2. "Points_fixesCategorie3" came
    // before its turn and is fed again below, where it does count.
    EXPECT_EQ(topicCursor(catalogue), 3u) << model;
    EXPECT_EQ(catalogue.translateLine("TABL LFP1Nachfuehrung"), "TABL LFP1Nachfuehrung") << model;
    for (const char* topic : {"TOPI Points_fixesCategorie3", "TOPI Couverture_du_sol",
                              "TOPI Objets_divers", "TOPI Altimetrie", "TOPI Nomenclature"}) {
      EXPECT_EQ(catalogue.translateLine(topic), topic);
    }
    // Five more topics in model order lead from 3 to 8, for the VD model too, which is walked by
    // the same French topic names.
    EXPECT_EQ(topicCursor(catalogue), 8u) << model;
  }
}

// A run starts with a catalogue of its own: nothing of another catalogue's walk is shared.
TEST(ModelCatalogue, EachCatalogueWalksOnItsOwn) {
  // This catalogue is moved on before the second one exists. With shared state the second would
  // start past the model line and leave the German lines below unchanged.
  ModelCatalogue earlier;
  earlier.translateLine("MODL MD01MOMN95FR24F");
  earlier.translateLine("TOPI Points_fixesCategorie1");
  ModelCatalogue catalogue;
  EXPECT_EQ(catalogue.translateLine("MODL DM01AVLV95FR24D"), "MODL MD01MOMN95FR24F");
  EXPECT_EQ(catalogue.translateLine("TOPI FixpunkteKategorie1"), "TOPI Points_fixesCategorie1");
  EXPECT_EQ(catalogue.model(), Model::German);
  // Looks the other way as well: the German walk has changed neither the model nor the cursor of
  // the earlier catalogue.
  EXPECT_EQ(earlier.model(), Model::French);
  EXPECT_EQ(topicCursor(earlier), 2u);
}

}  // namespace
}  // namespace orvanto::conversion
