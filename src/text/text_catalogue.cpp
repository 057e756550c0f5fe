/*
 * Keeps the wording of the dialog and the status line as pairs of a German and a French text and
 * hands out the one for the language passed in. The header's default arguments call uiLanguage()
 * afresh at each call, so a change by setUiLanguage() shows in the texts fetched after it, while a
 * string fetched earlier stays as it was. The process language sits in one atomic, filled on first
 * use from the user's settings unless setUiLanguage() has filled it before.
 */
#include "text/text_catalogue.h"

#include <atomic>

#include "platform/user_language.h"
#include "text/wording.h"

namespace orvanto::text {

namespace {

using Text = Wording;

// The catalogue's own wording, byte for byte, also where it is unusual.
constexpr Text kWindowTitle{"Mutation", "Mutation"};
constexpr Text kSelectFiles{"Dateien ausw\u00e4hlen", "S\u00e9lection des fichier"};
constexpr Text kOriginalFile{"Originaldatei", "Fichier original"};
constexpr Text kMutationFile{"Mutationsdatei", "Fichier de la mutation"};
constexpr Text kSelectFile{"Dateiauswahl...", "S\u00e9lection des fichiers..."};
constexpr Text kStatusLabel{"Bearbeitung", "Etat actuel"};
constexpr Text kStartConversion{"Starte Konversion", "Lancer la conversion"};
constexpr Text kClose{"Beenden", "Fermer"};
constexpr Text kConverting{" wird konvertiert", " en train de convertir"};
constexpr Text kSuccess{"Konvertierung erfolgreich abgeschlossen",
                        "Conversion terminer avec succes"};
constexpr Text kSuccessTestMode{"Konvertierung im Testmodus erfolgreich abgeschlossen. ",
                                "Conversion en mode test terminer avec succes"};
constexpr Text kFailure{"Es ist ein Fehler aufgetreten. Konvertierung angebrochen",
                        "Un erreur est rouver. Pas de conversion"};
constexpr Text kFailureCaption{"Fehler", "Erreur"};
constexpr Text kCancel{"Abbrechen", "Annuler"};
constexpr Text kCancelled{"Konvertierung abgebrochen", "Conversion annul\u00e9e"};
constexpr Text kPreviewDone{"Vorschau abgeschlossen, keine Datei ge\u00e4ndert",
                            "Aper\u00e7u termin\u00e9, aucun fichier modifi\u00e9"};
constexpr Text kMap{"Karte...", "Carte..."};
constexpr Text kPreview{"Vorschau", "Aper\u00e7u"};
// The texts of the conversion report.
constexpr Text kSaveReport{"Bericht speichern...", "Enregistrer le rapport..."};
constexpr Text kReportSaveFailure{"Der Bericht konnte nicht gespeichert werden.",
                                  "Le rapport n'a pas pu \u00eatre enregistr\u00e9."};
// The texts of a run over several mutation files.
constexpr Text kMutationFiles{"Mutationsdateien", "fichiers de mutation"};
// These begin with a blank and a dash, so they go straight after the file's name: "a.itf" becomes
// "a.itf – konvertiert".
constexpr Text kFileConverted{" \u2013 konvertiert", " \u2013 convertie"};
constexpr Text kFilePreviewed{" \u2013 Vorschau abgeschlossen", " \u2013 aper\u00e7u termin\u00e9"};
constexpr Text kFileFailed{" \u2013 fehlgeschlagen", " \u2013 en \u00e9chec"};
constexpr Text kFileCancelled{" \u2013 abgebrochen", " \u2013 annul\u00e9e"};
constexpr Text kFileNotBegun{" \u2013 nicht begonnen", " \u2013 non commenc\u00e9e"};
constexpr Text kReportsSaveFailure{"Nicht alle Berichte konnten gespeichert werden.",
                                   "Les rapports n'ont pas tous pu \u00eatre enregistr\u00e9s."};

// kUnset is a third state that Language lacks. The values differ from those of Language, where
// German is 0: a plain cast would store German as unset, and the next uiLanguage() would ask the
// settings instead.
enum : int { kUnset = 0, kGerman = 1, kFrench = 2 };
// The initial value is a constant, so it is in place before constructors of other globals run.
std::atomic<int> g_language{kUnset};

}  // namespace

// Once a value is stored the settings are not read again, so changing them has no effect on the
// running process.
Language uiLanguage() {
  int value = g_language.load();
  if (value == kUnset) {
    value = platform::userLanguageIsFrench() ? kFrench : kGerman;
    g_language.store(value);
  }
  return value == kFrench ? Language::French : Language::German;
}

void setUiLanguage(Language language) {
  g_language.store(language == Language::French ? kFrench : kGerman);
}

// The switch has no default, which lets the compiler warn when a Caption is added without its
// text. The empty view at the end is left for a value outside the enumeration.
std::string_view caption(Caption caption, Language language) {
  switch (caption) {
    case Caption::WindowTitle:
      return kWindowTitle.in(language);
    case Caption::SelectFiles:
      return kSelectFiles.in(language);
    case Caption::OriginalFile:
      return kOriginalFile.in(language);
    case Caption::MutationFile:
      return kMutationFile.in(language);
    case Caption::SelectFile:
      return kSelectFile.in(language);
    case Caption::StatusLabel:
      return kStatusLabel.in(language);
    case Caption::StartConversion:
      return kStartConversion.in(language);
    case Caption::Close:
      return kClose.in(language);
    case Caption::SaveReport:
      return kSaveReport.in(language);
    case Caption::Cancel:
      return kCancel.in(language);
    case Caption::Map:
      return kMap.in(language);
    case Caption::Preview:
      return kPreview.in(language);
  }
  return {};
}

// Both blanks are kept: "a.itf" gives "a.itf", two blanks, then "wird konvertiert".
std::string convertingStatus(std::string_view mutationPath, Language language) {
  std::string status(mutationPath);
  status += ' ';
  status += kConverting.in(language);
  return status;
}

std::string_view successStatus(bool testMode, Language language) {
  return (testMode ? kSuccessTestMode : kSuccess).in(language);
}

std::string_view previewStatus(Language language) { return kPreviewDone.in(language); }

std::string_view cancelledStatus(Language language) { return kCancelled.in(language); }

std::string_view failureMessage(Language language) { return kFailure.in(language); }

std::string_view failureCaption(Language language) { return kFailureCaption.in(language); }

std::string_view reportSaveFailure(Language language) { return kReportSaveFailure.in(language); }

// The noun is plural whatever the number, so the text fits two files or more.
std::string mutationFileCount(std::size_t files, Language language) {
  std::string text = std::to_string(files);
  text += ' ';
  text += kMutationFiles.in(language);
  return text;
}

std::string_view fileOutcomeText(FileOutcome outcome, Language language) {
  switch (outcome) {
    case FileOutcome::Converted:
      return kFileConverted.in(language);
    case FileOutcome::Previewed:
      return kFilePreviewed.in(language);
    case FileOutcome::Failed:
      return kFileFailed.in(language);
    case FileOutcome::Cancelled:
      return kFileCancelled.in(language);
    // Leaves the switch for the return below it, which also serves a value outside the
    // enumeration; the result is therefore never left without an outcome.
    case FileOutcome::NotBegun:
      break;
  }
  return kFileNotBegun.in(language);
}

std::string_view reportsSaveFailure(Language language) { return kReportsSaveFailure.in(language); }

}  // namespace orvanto::text
