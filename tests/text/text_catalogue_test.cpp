/*
 * Pins down the fixed German and French texts of the user interface and the few that are composed
 * from a path, a count or a file's outcome. Most checks pass the language explicitly. The last
 * test leaves it out in places and so depends on the language set for the whole program, which it
 * changes and puts back.
 */
#include "text/text_catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanto::text {
namespace {

// The texts written out from the catalogue (UTF-8; blanks belong to the texts, and the
// catalogue's own wording stays as it is).
TEST(TextCatalogue, HoldsEveryTextOfBothLanguagesExactly) {
  struct Row {
    Caption caption;
    std::string german;
    std::string french;
  };
  const Row captions[] = {
      {Caption::OriginalFile, "Originaldatei", "Fichier original"},
      {Caption::MutationFile, "Mutationsdatei", "Fichier de la mutation"},
      {Caption::SelectFile, "Dateiauswahl...", "S\xC3\xA9lection des fichiers..."},
      {Caption::StatusLabel, "Bearbeitung", "Etat actuel"},
      {Caption::StartConversion, "Starte Konversion", "Lancer la conversion"},
      {Caption::Close, "Beenden", "Fermer"},
      {Caption::SelectFiles, "Dateien ausw\xC3\xA4hlen", "S\xC3\xA9lection des fichier"},
      {Caption::WindowTitle, "Mutation", "Mutation"},
      {Caption::Cancel, "Abbrechen", "Annuler"},
  };
  for (const Row& row : captions) {
    EXPECT_EQ(caption(row.caption, Language::German), row.german);
    EXPECT_EQ(caption(row.caption, Language::French), row.french);
  }
  EXPECT_EQ(successStatus(false, Language::German), "Konvertierung erfolgreich abgeschlossen");
  EXPECT_EQ(successStatus(false, Language::French), "Conversion terminer avec succes");
  // The German test mode text ends in a blank that belongs to it; the French one has none.
  EXPECT_EQ(successStatus(true, Language::German),
            "Konvertierung im Testmodus erfolgreich abgeschlossen. ");
  EXPECT_EQ(successStatus(true, Language::French), "Conversion en mode test terminer avec succes");
  EXPECT_EQ(failureMessage(Language::German),
            "Es ist ein Fehler aufgetreten. Konvertierung angebrochen");
  EXPECT_EQ(failureMessage(Language::French), "Un erreur est rouver. Pas de conversion");
  EXPECT_EQ(failureCaption(Language::German), "Fehler");
  EXPECT_EQ(failureCaption(Language::French), "Erreur");
  EXPECT_EQ(cancelledStatus(Language::German), "Konvertierung abgebrochen");
  // The expected literal is split before its last letter because a hex escape takes in every hex
  // digit that follows, and e is one.
  EXPECT_EQ(cancelledStatus(Language::French),
            "Conversion annul\xC3\xA9"
            "e");
}

// Two blanks separate path and text: one added when they are joined, one that the text begins
// with. In the last check 8 bytes of path, 2 blanks and 16 bytes of wording make 26; without
// explicit lengths both strings would stop at the zero byte.
TEST(TextCatalogue, TheConvertingStatusIsThePathOneBlankAndTheTextWithItsOwnBlank) {
  EXPECT_EQ(convertingStatus("D:\\survey\\m17.itf", Language::German),
            "D:\\survey\\m17.itf  wird konvertiert");
  EXPECT_EQ(convertingStatus("/survey/m17.itf", Language::French),
            "/survey/m17.itf  en train de convertir");
  // The path is taken as bytes.
  EXPECT_EQ(convertingStatus(std::string("/m\xe4\0.itf", 8), Language::German),
            std::string("/m\xe4\0.itf  wird konvertiert", 26));
}

// The texts of a run over several mutation files: the row's count and each file's outcome
// agree with the count line of the batch command.
TEST(TextCatalogue, NamesSeveralMutationFilesAndHowEachEnded) {
  EXPECT_EQ(mutationFileCount(3, Language::German), "3 Mutationsdateien");
  EXPECT_EQ(mutationFileCount(12, Language::French), "12 fichiers de mutation");
  struct Row {
    FileOutcome outcome;
    std::string german;
    std::string french;
  };
  // After the file's name: a dash, the same in both languages, and the outcome.
  const std::string dash = " \xE2\x80\x93 ";
  // The outcomes stand here without the dash, which fileOutcomeText puts before each of them and
  // the checks below add.
  const Row outcomes[] = {
      {FileOutcome::Converted, "konvertiert", "convertie"},
      {FileOutcome::Previewed, "Vorschau abgeschlossen", "aper\xC3\xA7u termin\xC3\xA9"},
      {FileOutcome::Failed, "fehlgeschlagen",
       "en \xC3\xA9"
       "chec"},
      {FileOutcome::Cancelled, "abgebrochen",
       "annul\xC3\xA9"
       "e"},
      {FileOutcome::NotBegun, "nicht begonnen",
       "non commenc\xC3\xA9"
       "e"},
  };
  for (const Row& row : outcomes) {
    EXPECT_EQ(fileOutcomeText(row.outcome, Language::German), dash + row.german);
    EXPECT_EQ(fileOutcomeText(row.outcome, Language::French), dash + row.french);
  }
  EXPECT_EQ(reportsSaveFailure(Language::German),
            "Nicht alle Berichte konnten gespeichert werden.");
  EXPECT_EQ(reportsSaveFailure(Language::French),
            "Les rapports n'ont pas tous pu \xC3\xAAtre enregistr\xC3\xA9s.");
}

TEST(TextCatalogue, TheDefaultLanguageIsTheChosenOne) {
  // The language is kept here and restored at the end, as later tests would otherwise start in
  // German. The checks are EXPECT, which carries on after a failure; an ASSERT would return early
  // and skip the restore.
  const Language before = uiLanguage();
  setUiLanguage(Language::French);
  EXPECT_EQ(uiLanguage(), Language::French);
  // Without a language argument these functions use the one set last, at the time of the call.
  EXPECT_EQ(failureCaption(), "Erreur");
  EXPECT_EQ(caption(Caption::Close), "Fermer");
  setUiLanguage(Language::German);
  EXPECT_EQ(failureCaption(), "Fehler");
  EXPECT_EQ(successStatus(true), "Konvertierung im Testmodus erfolgreich abgeschlossen. ");
  setUiLanguage(before);
}

}  // namespace
}  // namespace orvanto::text
