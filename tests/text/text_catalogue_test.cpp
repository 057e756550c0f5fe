#include "text/text_catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanto::text {
namespace {

struct CatalogueRow {
  unsigned number;
  std::string german;
  std::string french;
};

// The catalogue, written out from the table of texts (UTF-8; blanks belong to the texts).
const CatalogueRow kCatalogue[] = {
    {1, "Originaldatei", "Fichier original"},
    {2, "Mutationsdatei", "Fichier de la mutation"},
    {3, "Dateiauswahl...", "S\xC3\xA9lection des fichiers..."},
    {4, "Bearbeitung", "Etat actuel"},
    {5, "Starte Konversion", "Lancer la conversion"},
    {6, "Beenden", "Fermer"},
    {7, "Dateien ausw\xC3\xA4hlen", "S\xC3\xA9lection des fichier"},
    {8, "Mutation", "Mutation"},
    {9, " wird konvertiert", " en train de convertir"},
    {10, "Konvertierung erfolgreich abgeschlossen", "Conversion terminer avec succes"},
    {11, "Es ist ein Fehler aufgetreten. Konvertierung angebrochen",
     "Un erreur est rouver. Pas de conversion"},
    {12, "Fehler", "Erreur"},
    {13, "SurfaceCS_Geometrie", "SurfaceCS_Geometrie"},
    {14, "Nom_local_Geometrie", "Nom_local_Geometrie"},
    {15, "Bien_fondsProj_Geometrie", "Bien_fondsProj_Geometrie"},
    {16, "DDPProj_Geometrie", "DDPProj_Geometrie"},
    {17, "MineProj_Geometrie", "MineProj_Geometrie"},
    {18, "Bien_fonds_Geometrie", "Bien_fonds_Geometrie"},
    {19, "DDP_Geometrie", "DDP_Geometrie"},
    {20, "Mine_Geometrie", "Mine_Geometrie"},
    {21, "Element_surfacique_Geometrie", "Element_surfacique_Geometrie"},
    {22, "Limite_commune_Geometrie", "Limite_commune_Geometrie"},
    {23, "Geometrie_plan_Geometrie", "Geometrie_plan_Geometrie"},
    {24, "Niveau_tolerance_Geometrie", "Niveau_tolerance_Geometrie"},
    {25, "Konvertierung im Testmodus erfolgreich abgeschlossen. ",
     "Conversion en mode test terminer avec succes"},
    {26, "", "."},  // French only
};

TEST(TextCatalogue, HoldsEveryTextOfBothLanguagesExactly) {
  const CYrTranslator german(Language::German);
  const CYrTranslator french(Language::French);
  for (const auto& row : kCatalogue) {
    EXPECT_EQ(german.s(row.number), row.german) << "German text " << row.number;
    EXPECT_EQ(french.s(row.number), row.french) << "French text " << row.number;
  }
}

TEST(TextCatalogue, NumbersOutsideTheCatalogueGiveEmptyTexts) {
  for (Language language : {Language::German, Language::French}) {
    const CYrTranslator texts(language);
    EXPECT_EQ(texts.s(0), "");
    EXPECT_EQ(texts.s(27), "");
    EXPECT_EQ(texts.s(4000000000u), "");
  }
}

TEST(TextCatalogue, TheDefaultProviderFollowsTheChosenLanguage) {
  const Language before = uiLanguage();
  setUiLanguage(Language::French);
  EXPECT_EQ(CYrTranslator().s(12), "Erreur");
  setUiLanguage(Language::German);
  EXPECT_EQ(CYrTranslator().s(12), "Fehler");
  setUiLanguage(before);
}

}  // namespace
}  // namespace orvanto::text
