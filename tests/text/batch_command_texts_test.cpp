/*
 * Pins the German and French wording of the batch command: its help, progress, usage errors,
 * report warning, counts and conflicts. The help is searched for key words, option lines and line
 * widths, so its other wording may change freely. The short messages are compared whole, so a
 * changed space, colon or line end fails here. The tests share no state and can run in any order.
 */
#include "text/batch_command_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvanto::text {
namespace {

// The help is written with the letters of the language: umlauts and accents, in UTF-8.
TEST(BatchCommandHelp, WritesUmlautsAndAccents) {
  const std::string german(batchCommandHelp(Language::German));
  // A \x escape takes in every hex digit that follows, so a literal is split where the next letter
  // is one: "Gegenst\xC3\xBC" stands apart from "ck" because c would join the escape. The r after
  // "f\xC3\xBC" is no hex digit and needs no split.
  for (const char* word : {"f\xC3\xBCr Pfade",
                           "Gegenst\xC3\xBC"
                           "ck",
                           "angeh\xC3\xA4ngtem"}) {
    EXPECT_NE(german.find(word), std::string::npos) << word;
  }
  // The spellings without umlauts must be absent from the whole help, so one correct occurrence
  // does not hide a plain one elsewhere.
  for (const char* spelling : {"fuer", "Gegenstueck", "angehaengtem"}) {
    EXPECT_EQ(german.find(spelling), std::string::npos) << spelling;
  }
  const std::string french(batchCommandHelp(Language::French));
  for (const char* word : {"r\xC3\xA9\xC3\xA9"
                           "crit",
                           "copie de s\xC3\xA9"
                           "curit\xC3\xA9",
                           "\xC3\xA0 l'aide", "re\xC3\xA7oivent",
                           "commen\xC3\xA7"
                           "ant",
                           "cha\xC3\xAEnes",
                           "0 succ\xC3\xA8s, 1 \xC3\xA9"
                           "chec"}) {
    EXPECT_NE(french.find(word), std::string::npos) << word;
  }
  // In UTF-8 an accented letter shares no byte with its plain form, so "succes" does not match the
  // correctly accented word.
  for (const char* spelling : {"reecrit", "securite", "a l'aide", "recoivent", "succes"}) {
    EXPECT_EQ(french.find(spelling), std::string::npos) << spelling;
  }
  // The placeholder is translated (DATEI, FICHIER) while the options stay the same; the closing \n
  // also pins where this usage line ends.
  EXPECT_NE(german.find("orvanto-convert [-t] [--report DATEI] [--map DATEI] [--dry-run]\n"),
            std::string::npos);
  EXPECT_NE(french.find("orvanto-convert [-t] [--report FICHIER] [--map FICHIER] [--dry-run]\n"),
            std::string::npos);
  for (const std::string& help : {german, french}) {
    // Every option is explained on a line of its own.
    for (const char* option :
         {"\n  -t ", "\n  --report ", "\n  -q, --quiet ", "\n  -h, --help ", "\n  -- "}) {
      // The leading line break and two spaces tie the match to the start of an explanation line;
      // an option named only in the usage line or within a sentence does not count.
      EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.back(), '\n');
  }
}

TEST(BatchCommandProgress, IsTheShareReadInWholePerCent) {
  // The share comes in thousandths and is cut to whole per cent, not rounded: 429 gives 42
  // although 42.9 is nearer to 43. French puts a space before the colon.
  EXPECT_EQ(progressLine(0, Language::German), "Fortschritt: 0 %");
  EXPECT_EQ(progressLine(429, Language::German), "Fortschritt: 42 %");
  EXPECT_EQ(progressLine(1000, Language::French), "Progression : 100 %");
}

// The help stays within 80 columns, so that a terminal shows it unbroken.
TEST(BatchCommandHelp, LinesFitATerminal) {
  for (const Language language : {Language::German, Language::French}) {
    const std::string_view help = batchCommandHelp(language);
    // Each pass measures the text from `start` up to the next line break, without the break
    // itself. Text after the last break would not be measured; WritesUmlautsAndAccents expects the
    // help to end in one.
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
      const std::string_view line = help.substr(start, end - start);
      std::size_t characters = 0;  // UTF-8: count the bytes that start a character
      // Bytes of the form 10xxxxxx continue a character and are skipped: the u umlaut is C3 BC,
      // where BC & C0 is 80, so the four bytes of "f\xC3\xBCr" count as three characters.
      for (const char byte : line) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
      EXPECT_LE(characters, 80u) << line;
    }
  }
}

// A usage error is two lines, the problem and the pointer to --help, each ending in a line break.
TEST(UsageError, NamesTheProgramTheProblemAndWhereHelpIs) {
  struct Case {
    UsageProblem problem;
    std::string argument;
    std::string german;
    std::string french;
  };
  // The argument is empty where the message names none. MissingOptionPath and
  // OptionWithoutConversion appear with two options each, which shows that the name is taken from
  // the argument and not fixed in the text.
  const Case cases[] = {
      {UsageProblem::UnknownOption, "-x",
       "orvanto-convert: unbekannte Option: -x\nHilfe: orvanto-convert --help\n",
       "orvanto-convert: option inconnue : -x\nPour l'aide : orvanto-convert --help\n"},
      {UsageProblem::WrongNumberOfPaths, "",
       "orvanto-convert: ORIGINAL und MUTATION angeben\nHilfe: orvanto-convert --help\n",
       "orvanto-convert: indiquez ORIGINAL et MUTATION\nPour l'aide : orvanto-convert --help\n"},
      {UsageProblem::MissingMutation, "",
       "orvanto-convert: eine Konvertierung braucht ORIGINAL und MUTATION\n"
       "Hilfe: orvanto-convert --help\n",
       "orvanto-convert: une conversion demande ORIGINAL et MUTATION\n"
       "Pour l'aide : orvanto-convert --help\n"},
      {UsageProblem::MissingOptionPath, "--report",
       "orvanto-convert: --report braucht einen Dateinamen\nHilfe: orvanto-convert --help\n",
       "orvanto-convert: --report demande un nom de fichier\n"
       "Pour l'aide : orvanto-convert --help\n"},
      {UsageProblem::OptionWithoutConversion, "--report",
       "orvanto-convert: --report gilt nur f\u00fcr eine Konvertierung\n"
       "Hilfe: orvanto-convert --help\n",
       "orvanto-convert: --report ne vaut que pour une conversion\n"
       "Pour l'aide : orvanto-convert --help\n"},
      {UsageProblem::MissingOptionPath, "--map",
       "orvanto-convert: --map braucht einen Dateinamen\nHilfe: orvanto-convert --help\n",
       "orvanto-convert: --map demande un nom de fichier\n"
       "Pour l'aide : orvanto-convert --help\n"},
      {UsageProblem::OptionWithoutConversion, "--dry-run",
       "orvanto-convert: --dry-run gilt nur f\u00fcr eine Konvertierung\n"
       "Hilfe: orvanto-convert --help\n",
       "orvanto-convert: --dry-run ne vaut que pour une conversion\n"
       "Pour l'aide : orvanto-convert --help\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usageError(c.problem, c.argument, Language::German), c.german);
    EXPECT_EQ(usageError(c.problem, c.argument, Language::French), c.french);
  }
}

TEST(ReportNotWritten, IsAWarningWithTheCause) {
  // The cause is put in unchanged after the language's own introduction, and unlike a usage error
  // the warning has no line break at its end.
  EXPECT_EQ(
      reportNotWritten("r.json: kann nicht angelegt werden: Zugriff verweigert", Language::German),
      "Warnung: Der Bericht wurde nicht geschrieben: r.json: kann nicht angelegt werden: "
      "Zugriff verweigert");
  EXPECT_EQ(reportNotWritten("r.json : ne peut pas \u00eatre cr\u00e9\u00e9", Language::French),
            "Attention : le rapport n'a pas \u00e9t\u00e9 \u00e9crit : r.json : ne peut pas "
            "\u00eatre cr\u00e9\u00e9");
}

}  // namespace
}  // namespace orvanto::text

namespace orvanto::text {
namespace {

// The four numbers are converted, failed, cancelled and not begun. The first two are printed even
// when zero; the last two are left out in the cases where both are zero.
TEST(BatchTexts, CountTheMutationsAndSayWhyNoneStarted) {
  EXPECT_EQ(batchCountsLine({12, 1, 0, 0}, false, Language::German),
            "12 konvertiert, 1 fehlgeschlagen");
  EXPECT_EQ(batchCountsLine({12, 1, 0, 0}, false, Language::French),
            "12 converties, 1 en \u00e9chec");
  EXPECT_EQ(batchCountsLine({1, 0, 1, 3}, false, Language::French),
            "1 convertie, 0 en \u00e9chec, 1 annul\u00e9e, 3 non commenc\u00e9es");
  EXPECT_EQ(batchCountsLine({2, 0, 2, 1}, false, Language::German),
            "2 konvertiert, 0 fehlgeschlagen, 2 abgebrochen, 1 nicht begonnen");
  // With the flag set, the first count speaks of completed previews instead of conversions.
  EXPECT_EQ(batchCountsLine({3, 0, 0, 0}, true, Language::German),
            "3 Vorschauen abgeschlossen, 0 fehlgeschlagen");
  // The percentage comes from the third argument, again in thousandths, not from the file count: 3
  // of 12 would be 25 %, but 421 gives 42 %.
  EXPECT_EQ(batchProgressLine(3, 12, 421, Language::German), "Fortschritt: 3 von 12 Dateien, 42 %");
  EXPECT_EQ(batchProgressLine(3, 12, 421, Language::French),
            "Progression : 3 sur 12 fichiers, 42 %");
  // For SameBackup the message names both files and then the backup name they would share.
  EXPECT_EQ(describeBatchConflict(BatchConflict::SameBackup, "m17.itf", "m17.xyz", "m17.bak",
                                  Language::German),
            "m17.itf und m17.xyz: beide Sicherungen hiessen m17.bak; nichts wurde konvertiert");
  // For IsABackup the first path is itself the backup of the second, so the backup name equals the
  // first path and is printed once.
  EXPECT_EQ(describeBatchConflict(BatchConflict::IsABackup, "m17.bak", "m17.itf", "m17.bak",
                                  Language::French),
            "m17.bak : est la copie de s\u00e9curit\u00e9 du fichier de mutation m17.itf ; rien "
            "n'a \u00e9t\u00e9 converti");
}

}  // namespace
}  // namespace orvanto::text
