#include "text/text_catalogue.h"

#include <array>
#include <atomic>

#include "platform/locale.h"

namespace orvanto::text {

namespace {

struct Entry {
  std::string_view german;
  std::string_view french;
};

// Texts 1 to 26. Texts 13 to 24 are table names of the transfer files and are the same in
// both languages. Text 26 exists in French only.
constexpr std::array<Entry, 26> kCatalogue{{
    {"Originaldatei", "Fichier original"},
    {"Mutationsdatei", "Fichier de la mutation"},
    {"Dateiauswahl...", "S\u00e9lection des fichiers..."},
    {"Bearbeitung", "Etat actuel"},
    {"Starte Konversion", "Lancer la conversion"},
    {"Beenden", "Fermer"},
    {"Dateien ausw\u00e4hlen", "S\u00e9lection des fichier"},
    {"Mutation", "Mutation"},
    {" wird konvertiert", " en train de convertir"},
    {"Konvertierung erfolgreich abgeschlossen", "Conversion terminer avec succes"},
    {"Es ist ein Fehler aufgetreten. Konvertierung angebrochen",
     "Un erreur est rouver. Pas de conversion"},
    {"Fehler", "Erreur"},
    {"SurfaceCS_Geometrie", "SurfaceCS_Geometrie"},
    {"Nom_local_Geometrie", "Nom_local_Geometrie"},
    {"Bien_fondsProj_Geometrie", "Bien_fondsProj_Geometrie"},
    {"DDPProj_Geometrie", "DDPProj_Geometrie"},
    {"MineProj_Geometrie", "MineProj_Geometrie"},
    {"Bien_fonds_Geometrie", "Bien_fonds_Geometrie"},
    {"DDP_Geometrie", "DDP_Geometrie"},
    {"Mine_Geometrie", "Mine_Geometrie"},
    {"Element_surfacique_Geometrie", "Element_surfacique_Geometrie"},
    {"Limite_commune_Geometrie", "Limite_commune_Geometrie"},
    {"Geometrie_plan_Geometrie", "Geometrie_plan_Geometrie"},
    {"Niveau_tolerance_Geometrie", "Niveau_tolerance_Geometrie"},
    {"Konvertierung im Testmodus erfolgreich abgeschlossen. ",
     "Conversion en mode test terminer avec succes"},
    {"", "."},
}};

enum : int { kUnset = 0, kGerman = 1, kFrench = 2 };
std::atomic<int> g_language{kUnset};

}  // namespace

std::string_view catalogueText(Language language, unsigned n) {
  if (n < 1 || n > kCatalogue.size()) return {};
  const Entry& entry = kCatalogue[n - 1];
  return language == Language::French ? entry.french : entry.german;
}

Language uiLanguage() {
  int value = g_language.load();
  if (value == kUnset) {
    value = platform::userPrefersFrench() ? kFrench : kGerman;
    g_language.store(value);
  }
  return value == kFrench ? Language::French : Language::German;
}

void setUiLanguage(Language language) {
  g_language.store(language == Language::French ? kFrench : kGerman);
}

CYrTranslator::CYrTranslator() : m_language(uiLanguage()) {}
CYrTranslator::CYrTranslator(Language language) : m_language(language) {}
CYrTranslator::~CYrTranslator() = default;

std::string CYrTranslator::s(unsigned n) const { return std::string(catalogueText(m_language, n)); }

}  // namespace orvanto::text
