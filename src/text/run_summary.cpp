/*
 * Turns the counts of a conversion run into lines of text in German or French. summaryLines()
 * fixes the order: the area tables, the emptied tables, the new object numbers, and after them the
 * warnings. The helpers build one line or part of a line from their arguments and keep no state;
 * count() settles singular and plural for the table lines, while the warnings have sentences of
 * their own for one and for several. The lines carry no line end, and printing them is left to the
 * caller.
 */
#include "text/run_summary.h"

#include <string_view>

namespace orvanto::text {

namespace {

// A count with its noun: `one` when the count calls for the singular, else `many`. French
// takes the singular for 0 and 1, German for 1 only.
struct Counted {
  std::string_view one;
  std::string_view many;
};

struct CountedText {
  Counted german;
  Counted french;
};

std::string count(std::uint64_t n, const CountedText& text, Language language) {
  const bool french = language == Language::French;
  // For 0 French gives "0 ligne" and German "0 Zeilen"; from 2 on both take the plural.
  const bool singular = french ? n <= 1 : n == 1;
  const Counted& words = french ? text.french : text.german;
  return std::to_string(n) + " " + std::string(singular ? words.one : words.many);
}

constexpr CountedText kLines{{"Grenzlinie", "Grenzlinien"},
                             {"ligne de limite", "lignes de limite"}};
// The German word does not change, but both forms must be filled in, since count() takes `many`
// for German counts other than 1.
constexpr CountedText kIdentical{{"identisch", "identisch"}, {"identique", "identiques"}};
constexpr CountedText kRingsKept{
    {"Ring belassen", "Ringe belassen"},
    {"anneau laiss\u00e9 tel quel", "anneaux laiss\u00e9s tels quels"}};
constexpr CountedText kRingsReplaced{{"Ring ersetzt", "Ringe ersetzt"},
                                     {"anneau remplac\u00e9", "anneaux remplac\u00e9s"}};
// The French forms are feminine because they refer back to the "lignes de limite" counted at the
// start of the line; the ring and piece wordings bring their own noun.
constexpr CountedText kMarked{{"markiert", "markiert"}, {"marqu\u00e9e", "marqu\u00e9es"}};
constexpr CountedText kPieces{{"Teilst\u00fcck abgetrennt", "Teilst\u00fccke abgetrennt"},
                              {"tron\u00e7on s\u00e9par\u00e9", "tron\u00e7ons s\u00e9par\u00e9s"}};
constexpr CountedText kRowsDropped{{"Zeile", "Zeilen"}, {"ligne", "lignes"}};

// "<table>: " in German, "<table> : " in French.
std::string named(const std::string& table, Language language) {
  return table + (language == Language::French ? " : " : ": ");
}

// With 10 lines, 7 identical, 1 ring kept and 2 marked, German gives "Mine_Geometrie: 10
// Grenzlinien – 7 identisch, 1 Ring belassen, 2 markiert". The counts are shown as they come and
// are not checked against the total.
std::string areaTableLine(const AreaTableCounts& table, Language language) {
  const bool french = language == Language::French;
  std::string line = named(table.table, language);
  if (table.lines == 0) return line + (french ? "aucune ligne de limite" : "keine Grenzlinien");
  line += count(table.lines, kLines, language);
  // The dash stands before the first count shown, and add() then changes it to a comma. When all
  // the counts are 0, the line ends after the total with neither.
  std::string_view separator = " \u2013 ";
  const auto add = [&](std::uint64_t n, const CountedText& text) {
    if (n == 0) return;
    line += separator;
    line += count(n, text, language);
    separator = ", ";
  };
  add(table.identical, kIdentical);
  add(table.ringKept, kRingsKept);
  add(table.ringReplaced, kRingsReplaced);
  add(table.marked, kMarked);
  add(table.splitPieces, kPieces);
  return line;
}

std::string emptiedTableLine(const EmptiedTableCounts& table, Language language) {
  const bool french = language == Language::French;
  return named(table.table, language) + (french ? "contenu supprim\u00e9 (" : "Inhalt entfernt (") +
         count(table.linesDropped, kRowsDropped, language) + ")";
}

// Expects at least one new object, which summaryLines() checks. Three objects from 41 to 43 give
// "Neue Objektnummern: 41 bis 43"; for a single one, lastNewObject is not read.
std::string newObjectsLine(const RunSummary& summary, Language language) {
  const bool french = language == Language::French;
  const std::string first = std::to_string(summary.firstNewObject);
  if (summary.newObjectCount == 1) {
    return (french ? "Nouveau num\u00e9ro d'objet : " : "Neue Objektnummer: ") + first;
  }
  return (french ? "Nouveaux num\u00e9ros d'objet : " : "Neue Objektnummern: ") + first +
         (french ? " \u00e0 " : " bis ") + std::to_string(summary.lastNewObject);
}

std::string warning(Language language) {
  return language == Language::French ? "Attention : " : "Warnung: ";
}

// Called only for a table with at least one line, so the plural sentence starts at 2.
std::string missingTableWarning(const AreaTableCounts& table, Language language) {
  if (language == Language::French) {
    return warning(language) + "le fichier original ne contient pas la table " + table.table +
           (table.lines == 1 ? " : la ligne de limite est marqu\u00e9e."
                             : " : les " + std::to_string(table.lines) +
                                   " lignes de limite sont toutes marqu\u00e9es.");
  }
  return warning(language) + "Die Originaldatei enth\u00e4lt die Tabelle " + table.table +
         (table.lines == 1
              ? " nicht: die Grenzlinie ist markiert."
              : " nicht: alle " + std::to_string(table.lines) + " Grenzlinien sind markiert.");
}

std::string replacedRingsWarning(std::uint64_t rings, Language language) {
  const std::string n = std::to_string(rings);
  if (language == Language::French) {
    return warning(language) + n +
           (rings == 1 ? " anneau a repris les sommets de l'original, veuillez le v\u00e9rifier."
                       : " anneaux ont repris les sommets de l'original, veuillez les "
                         "v\u00e9rifier.");
  }
  return warning(language) + n +
         (rings == 1 ? " Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
                       "pr\u00fcfen."
                     : " Ringe haben die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
                       "pr\u00fcfen.");
}

}  // namespace

std::vector<std::string> summaryLines(const RunSummary& summary, Language language) {
  const bool french = language == Language::French;
  std::vector<std::string> lines;
  std::uint64_t replacedRings = 0;
  for (const AreaTableCounts& table : summary.areaTables) {
    lines.push_back(areaTableLine(table, language));
    // Summed over the tables, so that the warning about replaced rings comes once for the run and
    // not once per table.
    replacedRings += table.ringReplaced;
  }
  for (const EmptiedTableCounts& table : summary.emptiedTables) {
    lines.push_back(emptiedTableLine(table, language));
  }
  if (summary.newObjectCount > 0) lines.push_back(newObjectsLine(summary, language));

  // A second pass over the same tables keeps the warnings together after the plain lines. A table
  // that the original lacks but that has no lines gets no warning, as there is nothing in it to
  // mark.
  for (const AreaTableCounts& table : summary.areaTables) {
    if (!table.inOriginal && table.lines > 0) lines.push_back(missingTableWarning(table, language));
  }
  if (!summary.modelLineFound) {
    lines.push_back(warning(language) +
                    (french ? "aucune ligne de mod\u00e8le connue : aucune ligne n'a \u00e9t\u00e9 "
                              "renomm\u00e9e."
                            : "Keine bekannte Modellzeile gefunden: keine Zeile wurde "
                              "umbenannt."));
  }
  if (replacedRings > 0) lines.push_back(replacedRingsWarning(replacedRings, language));
  if (summary.frenchModel) {
    lines.push_back(warning(language) +
                    (french ? "le fichier de mutation est d\u00e9j\u00e0 dans le mod\u00e8le "
                              "fran\u00e7ais ; une deuxi\u00e8me conversion convertit un "
                              "fichier d\u00e9j\u00e0 converti."
                            : "Die Mutationsdatei ist bereits im franz\u00f6sischen Modell; "
                              "ein zweiter Lauf konvertiert eine schon konvertierte Datei."));
  }
  return lines;
}

}  // namespace orvanto::text
