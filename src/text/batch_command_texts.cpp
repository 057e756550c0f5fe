/*
 * Builds the texts of the command line program in French or German, with German standing in for
 * every language that is not French. The functions keep no state and print nothing: a caller
 * passes numbers, paths or an enumerator and gets back finished text. Words that come from
 * outside, such as paths, option names and causes, are inserted unchanged at a place that depends
 * on the sentence. Help and usage errors bring their final line end with them; the progress,
 * count, conflict and warning lines leave it to the caller.
 */
#include "text/batch_command_texts.h"

namespace orvanto::text {

// The result is a view of a string literal, so it costs no allocation and stays valid for the
// whole run. Adjacent literals join into one and only \n ends a displayed line: "quatre derniers"
// continues the line begun in the literal above it. An option added to one language has to be
// added to the other by hand.
std::string_view batchCommandHelp(Language language) {
  if (language == Language::French) {
    return "Usage : orvanto-convert [-t] [--report FICHIER] [--map FICHIER] [--dry-run]\n"
           "                        [-j N] [--quiet] ORIGINAL [MUTATION...]\n"
           "\n"
           "Convertit le fichier de mutation MUTATION (INTERLIS 1, .itf) \u00e0 l'aide du fichier\n"
           "original ORIGINAL. Le fichier de mutation est r\u00e9\u00e9crit sur place ; l'ancien\n"
           "contenu est gard\u00e9 comme copie de s\u00e9curit\u00e9 (.bak \u00e0 la place des "
           "quatre derniers\n"
           "caract\u00e8res). En cas d'erreur, le fichier de mutation reste tel qu'il \u00e9tait.\n"
           "Apr\u00e8s le message de succ\u00e8s, un r\u00e9sum\u00e9 indique ce que la conversion "
           "a fait\n"
           "de chaque table, suivi des avertissements qui demandent l'attention.\n"
           "\n"
           "Plusieurs fichiers de mutation sont convertis chacun pour soi contre le m\u00eame\n"
           "original, lu une seule fois, plusieurs \u00e0 la fois ; une ligne finale les compte.\n"
           "\n"
           "Un ORIGINAL en \".rc\" exporte les tables de cha\u00eenes du script vers ORIGINAL.csv "
           ";\n"
           "un ORIGINAL en \".rc.csv\" \u00e9crit la table dans une nouvelle copie du script\n"
           "(nom du script suivi de \"x\"). MUTATION n'est alors pas utilis\u00e9.\n"
           "\n"
           "  -t                mode test : les lignes sans correspondance re\u00e7oivent \"0\"\n"
           "                    au lieu de \"@\"\n"
           "  --report FICHIER  \u00e9crit le rapport de la conversion (JSON) dans FICHIER :\n"
           "                    ce qui est advenu de chaque ligne de limite ; aussi en cas\n"
           "                    d'erreur\n"
           "  --map FICHIER     \u00e9crit la carte de la conversion (GeoJSON, avec son style\n"
           "                    QGIS .qml \u00e0 c\u00f4t\u00e9) dans FICHIER : chaque ligne de "
           "limite\n"
           "                    \u00e9crite, color\u00e9e selon ce qui lui est advenu\n"
           "  --dry-run         aper\u00e7u : toute la conversion, avec r\u00e9sum\u00e9, rapport "
           "et\n"
           "                    carte, mais sans \u00e9crire ni le fichier de mutation ni sa\n"
           "                    copie de s\u00e9curit\u00e9\n"
           "  -j N, --jobs=N    convertit N fichiers de mutation \u00e0 la fois (par d\u00e9faut "
           "un\n"
           "                    par processeur) ; avec plusieurs, --report et --map\n"
           "                    nomment un dossier, o\u00f9 chacun re\u00e7oit\n"
           "                    <nom>.report.json et <nom>.geojson\n"
           "  -q, --quiet       sans le r\u00e9sum\u00e9 apr\u00e8s le message de succ\u00e8s ni "
           "la\n"
           "                    progression sur le terminal\n"
           "  -h, --help        affiche cette aide\n"
           "  --                termine les options (pour des chemins commen\u00e7ant par \"-\")\n"
           "\n"
           "Code de sortie : 0 succ\u00e8s, 1 \u00e9chec (d'un fichier au moins ; aussi quand le\n"
           "rapport n'a pas pu \u00eatre \u00e9crit), 2 erreur d'utilisation. Ctrl+C annule la\n"
           "conversion : le fichier de mutation reste tel qu'il \u00e9tait.\n";
  }
  // Reached for every language but French. Descriptions start two columns further left than in the
  // French text, because "DATEI" is two letters shorter than "FICHIER"; continuation lines are
  // indented to match.
  return "Aufruf: orvanto-convert [-t] [--report DATEI] [--map DATEI] [--dry-run]\n"
         "                       [-j N] [--quiet] ORIGINAL [MUTATION...]\n"
         "\n"
         "Konvertiert die Mutationsdatei MUTATION (INTERLIS 1, .itf) anhand der\n"
         "Originaldatei ORIGINAL. Die Mutationsdatei wird an Ort und Stelle neu\n"
         "geschrieben; der alte Inhalt bleibt als Sicherung erhalten (.bak statt der\n"
         "letzten vier Zeichen). Bei einem Fehler bleibt die Mutationsdatei, wie sie war.\n"
         "Nach der Erfolgsmeldung sagt eine Zusammenfassung, was die Konvertierung mit\n"
         "jeder Tabelle gemacht hat, gefolgt von den Warnungen, die Aufmerksamkeit\n"
         "brauchen.\n"
         "\n"
         "Mehrere Mutationsdateien werden jede f\u00fcr sich gegen dasselbe Original\n"
         "konvertiert, das nur einmal gelesen wird, mehrere zugleich; eine Schlusszeile\n"
         "z\u00e4hlt sie.\n"
         "\n"
         "Endet ORIGINAL auf \".rc\", werden die String-Tabellen des Skripts nach\n"
         "ORIGINAL.csv exportiert; endet es auf \".rc.csv\", wird die Tabelle in eine neue\n"
         "Kopie des Skripts geschrieben (Skriptname mit angeh\u00e4ngtem \"x\"). MUTATION wird\n"
         "dann nicht gebraucht.\n"
         "\n"
         "  -t              Testmodus: Linien ohne Gegenst\u00fcck erhalten \"0\" statt \"@\"\n"
         "  --report DATEI  schreibt den Bericht der Konvertierung (JSON) nach DATEI:\n"
         "                  was mit jeder Grenzlinie geschah; auch bei einem Fehler\n"
         "  --map DATEI     schreibt die Karte der Konvertierung (GeoJSON, mit ihrem\n"
         "                  QGIS-Stil .qml daneben) nach DATEI: jede geschriebene\n"
         "                  Grenzlinie, gef\u00e4rbt nach dem, was mit ihr geschah\n"
         "  --dry-run       Vorschau: die ganze Konvertierung mit Zusammenfassung,\n"
         "                  Bericht und Karte, aber weder die Mutationsdatei noch ihre\n"
         "                  Sicherung wird geschrieben\n"
         "  -j N, --jobs=N  konvertiert N Mutationsdateien zugleich (Standard: eine pro\n"
         "                  Prozessor); mit mehreren nennen --report und --map einen\n"
         "                  Ordner, in dem jede <Name>.report.json und <Name>.geojson\n"
         "                  erh\u00e4lt\n"
         "  -q, --quiet     ohne die Zusammenfassung nach der Erfolgsmeldung und ohne\n"
         "                  den Fortschritt im Terminal\n"
         "  -h, --help      zeigt diese Hilfe\n"
         "  --              beendet die Optionen (f\u00fcr Pfade, die mit \"-\" beginnen)\n"
         "\n"
         "Exit-Status: 0 Erfolg, 1 Fehler (einer Datei wenigstens; auch wenn der Bericht\n"
         "nicht geschrieben werden konnte), 2 falscher Aufruf. Ctrl+C bricht die\n"
         "Konvertierung ab: die Mutationsdatei bleibt, wie sie war.\n";
}

// The share comes in thousandths and integer division drops the last digit: 429 gives "42 %" and
// 999 gives "99 %", so "100 %" appears no sooner than at 1000. The value is not clamped; keeping
// it from 0 to 1000 is up to the caller.
std::string progressLine(int perMille, Language language) {
  std::string line = language == Language::French ? "Progression : " : "Fortschritt: ";
  line += std::to_string(perMille / 10);
  line += " %";
  return line;
}

// Joins the program's name, the words for the problem and the pointer to the help. `argument` is
// used for UnknownOption, MissingOptionPath, OptionWithoutConversion and OptionNeedsFolder and
// ignored for the rest, so it may be empty there. MissingOptionPath with "--map" gives
// "orvanto-convert: --map braucht einen Dateinamen" in German, followed by the help line.
std::string usageError(UsageProblem problem, std::string_view argument, Language language) {
  const bool french = language == Language::French;
  std::string text = "orvanto-convert: ";
  switch (problem) {
    // Here the argument ends the sentence; the other cases that use it begin with it.
    case UsageProblem::UnknownOption:
      text += french ? "option inconnue : " : "unbekannte Option: ";
      text += argument;
      break;
    case UsageProblem::WrongNumberOfPaths:
      text += french ? "indiquez ORIGINAL et MUTATION" : "ORIGINAL und MUTATION angeben";
      break;
    case UsageProblem::MissingMutation:
      text += french ? "une conversion demande ORIGINAL et MUTATION"
                     : "eine Konvertierung braucht ORIGINAL und MUTATION";
      break;
    case UsageProblem::MissingOptionPath:
      text += argument;
      text += french ? " demande un nom de fichier" : " braucht einen Dateinamen";
      break;
    case UsageProblem::OptionWithoutConversion:
      text += argument;
      text += french ? " ne vaut que pour une conversion" : " gilt nur f\u00fcr eine Konvertierung";
      break;
    case UsageProblem::OptionNeedsFolder:
      text += argument;
      text += french ? " demande un dossier existant pour plusieurs fichiers de mutation"
                     : " braucht bei mehreren Mutationsdateien einen bestehenden Ordner";
      break;
    case UsageProblem::BadJobCount:
      text += french ? "-j demande un nombre entier \u00e0 partir de 1"
                     : "-j braucht eine ganze Zahl ab 1";
      break;
  }
  // Opens with a line end because no case above closes its line. An enumerator without a case
  // would still get here and yield the program's name and the help line, with no problem named.
  text += french ? "\nPour l'aide : orvanto-convert --help\n" : "\nHilfe: orvanto-convert --help\n";
  return text;
}

// The cause ends the sentence and is copied as it is, so the result stays on one line just when
// `cause` does.
std::string reportNotWritten(std::string_view cause, Language language) {
  std::string text = language == Language::French
                         ? "Attention : le rapport n'a pas \u00e9t\u00e9 \u00e9crit : "
                         : "Warnung: Der Bericht wurde nicht geschrieben: ";
  text += cause;
  return text;
}

// `ended` and `files` count files while `perMille` is a share of bytes, so the two need not agree:
// 3, 12 and 429 give "Fortschritt: 3 von 12 Dateien, 42 %", though 3 of 12 is a quarter. The
// division rounds down as in progressLine().
std::string batchProgressLine(std::size_t ended, std::size_t files, int perMille,
                              Language language) {
  const bool french = language == Language::French;
  std::string line = french ? "Progression : " : "Fortschritt: ";
  line += std::to_string(ended);
  line += french ? " sur " : " von ";
  line += std::to_string(files);
  line += french ? " fichiers, " : " Dateien, ";
  line += std::to_string(perMille / 10);
  line += " %";
  return line;
}

// Joins one part per outcome with ", ". For 1 converted, 2 failed, 0 cancelled and 3 not begun the
// German line is "1 konvertiert, 2 fehlgeschlagen, 3 nicht begonnen".
std::string batchCountsLine(const BatchCounts& counts, bool preview, Language language) {
  const bool french = language == Language::French;
  // French agrees with "mutation", feminine.
  const auto count = [french](std::size_t n, std::string_view german, std::string_view one,
                              std::string_view many) {
    std::string part = std::to_string(n) + " ";
    // The German words are the same for every n; French takes `one` for exactly 1.
    part += french ? (n == 1 ? one : many) : german;
    return part;
  };
  // A preview counts previews instead of mutations: its words bring their own noun, and the French
  // participle follows that noun, the masculine "aperçu", not "mutation".
  std::string line = preview ? count(counts.converted, "Vorschauen abgeschlossen",
                                     "aper\u00e7u termin\u00e9", "aper\u00e7us termin\u00e9s")
                             : count(counts.converted, "konvertiert", "convertie", "converties");
  // Failures are named even when there are none, so the reader sees the zero. "en échec" does not
  // change with the number, hence the same words twice.
  line += ", " + count(counts.failed, "fehlgeschlagen", "en \u00e9chec", "en \u00e9chec");
  // Zero is left out here and for notBegun below, so a batch that ran to its end shows just two
  // counts.
  if (counts.cancelled > 0) {
    line += ", " + count(counts.cancelled, "abgebrochen", "annul\u00e9e", "annul\u00e9es");
  }
  if (counts.notBegun > 0) {
    line += ", " +
            count(counts.notBegun, "nicht begonnen", "non commenc\u00e9e", "non commenc\u00e9es");
  }
  return line;
}

// Each case continues the sentence that begins with `first`. What `second` means depends on the
// conflict: the other mention of the same file for NamedTwice, the original for IsTheOriginal, the
// mutation whose backup `first` is for IsABackup, and another mutation for the three Same values.
// `name` is read for those three alone.
std::string describeBatchConflict(BatchConflict conflict, std::string_view first,
                                  std::string_view second, std::string_view name,
                                  Language language) {
  const bool french = language == Language::French;
  std::string text(first);
  switch (conflict) {
    case BatchConflict::NamedTwice:
      text += french ? " : indiqu\u00e9 deux fois comme fichier de mutation ("
                     : ": zweimal als Mutationsdatei angegeben (";
      text += second;
      text += ")";
      break;
    case BatchConflict::IsTheOriginal:
      text += french ? " : est le fichier original " : ": ist die Originaldatei ";
      text += second;
      break;
    case BatchConflict::IsABackup:
      text += french ? " : est la copie de s\u00e9curit\u00e9 du fichier de mutation "
                     : ": ist die Sicherung der Mutationsdatei ";
      text += second;
      break;
    // Two mutations would write to one name. "a.itf" and "a.txt" both have "a.bak" as their
    // backup, which gives "a.itf und a.txt: beide Sicherungen hiessen a.bak; nichts wurde
    // konvertiert".
    case BatchConflict::SameBackup:
    case BatchConflict::SameReport:
    case BatchConflict::SameMap: {
      text += french ? " et " : " und ";
      text += second;
      if (conflict == BatchConflict::SameBackup) {
        text += french ? " : les deux copies de s\u00e9curit\u00e9 s'appelleraient "
                       : ": beide Sicherungen hiessen ";
      } else if (conflict == BatchConflict::SameReport) {
        text += french ? " : les deux rapports s'appelleraient " : ": beide Berichte hiessen ";
      } else {
        // SameMap, the one value left of the three that share this case.
        text += french ? " : les deux cartes s'appelleraient " : ": beide Karten hiessen ";
      }
      text += name;
      break;
    }
  }
  // Common to all conflicts: a single one keeps the whole batch from starting, including the
  // mutations it does not name.
  text += french ? " ; rien n'a \u00e9t\u00e9 converti" : "; nichts wurde konvertiert";
  return text;
}

// The French participle agrees with "carte" ("écrite"), while the report's warning needs "écrit",
// so a shared sentence with a slot for the noun would not do.
std::string mapNotWritten(std::string_view cause, Language language) {
  std::string text = language == Language::French
                         ? "Attention : la carte n'a pas \u00e9t\u00e9 \u00e9crite : "
                         : "Warnung: Die Karte wurde nicht geschrieben: ";
  text += cause;
  return text;
}

}  // namespace orvanto::text
