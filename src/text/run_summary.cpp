/*
 * Turns the counts of a conversion into the sentences of its summary, in German or French.
 * addWarning() is called for each warning during the count and gathers them by code in the
 * ConversionCounts; summaryLines() then reads that record and returns one line per table, for the
 * new object numbers, per kind of warning and for the leftover files, in that order. The helpers
 * between them each build one such line and keep no state. Several rely on summaryLines() having
 * skipped empty tables and zero counts beforehand.
 */
#include "text/run_summary.h"

#include <algorithm>
#include <cctype>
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

// The number always comes first, then the noun in its form. For 0 lines this gives "0 ligne de
// limite" in French but "0 Grenzlinien" in German; for 2 both take the plural.
std::string count(std::uint64_t n, const CountedText& text, Language language) {
  const bool french = language == Language::French;
  const bool singular = french ? n <= 1 : n == 1;
  const Counted& words = french ? text.french : text.german;
  return std::to_string(n) + " " + std::string(singular ? words.one : words.many);
}

constexpr CountedText kLines{{"Grenzlinie", "Grenzlinien"},
                             {"ligne de limite", "lignes de limite"}};
constexpr CountedText kIdentical{{"identisch", "identisch"}, {"identique", "identiques"}};
constexpr CountedText kRingsKept{
    {"Ring belassen", "Ringe belassen"},
    {"anneau laiss\u00e9 tel quel", "anneaux laiss\u00e9s tels quels"}};
constexpr CountedText kRingsReplaced{{"Ring ersetzt", "Ringe ersetzt"},
                                     {"anneau remplac\u00e9", "anneaux remplac\u00e9s"}};
constexpr CountedText kMarked{{"markiert", "markiert"}, {"marqu\u00e9e", "marqu\u00e9es"}};
constexpr CountedText kPieces{{"Teilst\u00fcck abgetrennt", "Teilst\u00fccke abgetrennt"},
                              {"tron\u00e7on s\u00e9par\u00e9", "tron\u00e7ons s\u00e9par\u00e9s"}};
// Here the noun means rows of text dropped from a table, unlike the boundary lines of kLines.
constexpr CountedText kRowsDropped{{"Zeile", "Zeilen"}, {"ligne", "lignes"}};

// "<table>: " in German, "<table> : " in French.
std::string named(const std::string& table, Language language) {
  return table + (language == Language::French ? " : " : ": ");
}

// Example in German with 12 lines, 9 identical, 1 ring replaced and 2 marked, one of them
// undefined before: "T: 12 Grenzlinien – 9 identisch, 1 Ring ersetzt, 2 markiert (davon 1 schon
// „@“)".
std::string areaTableLine(const AreaTableCounts& table, Language language) {
  const bool french = language == Language::French;
  std::string line = named(table.table, language);
  line += count(table.lines, kLines, language);
  // The dash stands before the first part and commas before the later ones. The lambda changes
  // this variable by reference, and only when it really writes a part, so skipped zero counts do
  // not use up the dash.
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
  // This bracket explains the marked count, so it has to be appended right after it and before the
  // split pieces.
  if (table.alreadyUndefined > 0) {
    // How many of the marked lines were undefined already: they are never matched.
    if (table.alreadyUndefined == table.marked) {
      line += french
                  ? (table.marked == 1 ? " (d\u00e9j\u00e0 \u00ab @ \u00bb)"
                                       : " (toutes d\u00e9j\u00e0 \u00ab @ \u00bb)")
                  : (table.marked == 1 ? " (schon \u201e@\u201c)" : " (alle schon \u201e@\u201c)");
    } else {
      line += french
                  ? " (dont " + std::to_string(table.alreadyUndefined) +
                        " d\u00e9j\u00e0 \u00ab @ \u00bb)"
                  : " (davon " + std::to_string(table.alreadyUndefined) + " schon \u201e@\u201c)";
    }
  }
  add(table.splitPieces, kPieces);
  return line;
}

std::string emptiedTableLine(const EmptiedTableCounts& table, Language language) {
  const bool french = language == Language::French;
  return named(table.table, language) + (french ? "contenu supprim\u00e9 (" : "Inhalt entfernt (") +
         count(table.linesDropped, kRowsDropped, language) + ")";
}

// Expects at least one new object, which summaryLines() checks. A single one is named by its
// number alone; several are given as first to last, e.g. "Neue Objektnummern: 501 bis 507".
std::string newObjectsLine(const ConversionCounts& summary, Language language) {
  const bool french = language == Language::French;
  const std::string first = std::to_string(summary.firstNewObject);
  if (summary.newObjectCount == 1) {
    return (french ? "Nouveau num\u00e9ro d'objet : " : "Neue Objektnummer: ") + first;
  }
  return (french ? "Nouveaux num\u00e9ros d'objet : " : "Neue Objektnummern: ") + first +
         (french ? " \u00e0 " : " bis ") + std::to_string(summary.lastNewObject);
}

std::string warningStart(Language language) {
  return language == Language::French ? "Attention : " : "Warnung: ";
}

// "12, 45, 88" or "12, 45, 88, ..." when there are more.
std::string lineList(const std::vector<std::int64_t>& lines, std::uint64_t count) {
  std::string out;
  for (const std::int64_t line : lines) {
    if (!out.empty()) out += ", ";
    out += std::to_string(line);
  }
  // `count` is the number of warnings, `lines` the numbers kept by addWarning(), which stops at a
  // limit and leaves out warnings without a line number. Either case makes the list shorter than
  // the count and adds the ellipsis.
  if (count > lines.size()) out += ", \u2026";
  return out;
}

// Where the warnings of a kind stand: "Mutationsdatei, Zeilen 12, 45, 88", for each file.
std::string whereText(const WarningCounts& warnings, Language language) {
  const bool french = language == Language::French;
  std::string out;
  const auto add = [&](std::uint64_t count, const std::vector<std::int64_t>& lines,
                       std::string_view file) {
    // Warnings counted for a file but without any line number leave nothing to list, so the file
    // is not named at all.
    if (count == 0 || lines.empty()) return;
    if (!out.empty()) out += french ? " ; " : "; ";
    out += file;
    // The form follows the number of warnings, not the number of lines listed.
    out +=
        french ? (count == 1 ? ", ligne " : ", lignes ") : (count == 1 ? ", Zeile " : ", Zeilen ");
    out += lineList(lines, count);
  };
  add(warnings.inMutation, warnings.mutationLines,
      french ? "fichier de mutation" : "Mutationsdatei");
  add(warnings.inOriginal, warnings.originalLines, french ? "fichier original" : "Originaldatei");
  return out;
}

std::string joinedDetails(const WarningCounts& warnings, std::uint64_t count) {
  std::string out;
  for (const std::string& detail : warnings.details) {
    if (!out.empty()) out += ", ";
    out += detail;
  }
  if (count > warnings.details.size()) out += ", \u2026";
  return out;
}

// The headline of a kind of warning, with its count where it has one.
std::string headline(const WarningCounts& warnings, const ConversionCounts& summary,
                     Language language) {
  const bool french = language == Language::French;
  const std::uint64_t n = warnings.count;
  switch (warnings.code) {
    case WarningCode::TableNotInOriginal: {
      if (n == 1) {
        // The same table name can occur under several topics, so the boundary lines of each entry
        // with that name that the original lacks are added up. This is why the whole summary is
        // passed in here and not just the warnings.
        std::uint64_t lines = 0;
        for (const AreaTableCounts& table : summary.areaTables) {
          if (!table.inOriginal && table.table == warnings.first.detail) lines += table.lines;
        }
        if (french) {
          return "le fichier original ne contient pas la table " + warnings.first.detail +
                 (lines == 1 ? " : la ligne de limite est marqu\u00e9e"
                             : " : les " + std::to_string(lines) +
                                   " lignes de limite sont toutes marqu\u00e9es");
        }
        return "Die Originaldatei enth\u00e4lt die Tabelle " + warnings.first.detail +
               (lines == 1
                    ? " nicht: die Grenzlinie ist markiert"
                    : " nicht: alle " + std::to_string(lines) + " Grenzlinien sind markiert");
      }
      // With more than one table the names are listed and no number of lines is given.
      return french
                 ? "le fichier original ne contient pas les tables " + joinedDetails(warnings, n) +
                       " : leurs lignes de limite sont toutes marqu\u00e9es"
                 : "Die Originaldatei enth\u00e4lt die Tabellen " + joinedDetails(warnings, n) +
                       " nicht: ihre Grenzlinien sind alle markiert";
    }
    case WarningCode::RingsReplaced:
      if (french) {
        return std::to_string(n) +
               (n == 1 ? " anneau a repris les sommets de l'original, veuillez le v\u00e9rifier"
                       : " anneaux ont repris les sommets de l'original, veuillez les "
                         "v\u00e9rifier");
      }
      return std::to_string(n) +
             (n == 1 ? " Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
                       "pr\u00fcfen"
                     : " Ringe haben die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
                       "pr\u00fcfen");
    case WarningCode::AlreadyUndefined:
      if (french) {
        return std::to_string(n) +
               (n == 1 ? " ligne de limite avait d\u00e9j\u00e0 le dernier attribut \u00ab @ "
                         "\u00bb (non d\u00e9fini) : jamais appari\u00e9e, elle compte comme "
                         "marqu\u00e9e"
                       : " lignes de limite avaient d\u00e9j\u00e0 le dernier attribut \u00ab @ "
                         "\u00bb (non d\u00e9fini) : jamais appari\u00e9es, elles comptent comme "
                         "marqu\u00e9es");
      }
      return std::to_string(n) +
             (n == 1 ? " Grenzlinie hatte schon das letzte Attribut \u201e@\u201c (undefiniert): "
                       "sie wird nie zugeordnet und z\u00e4hlt als markiert"
                     : " Grenzlinien hatten schon das letzte Attribut \u201e@\u201c (undefiniert): "
                       "sie werden nie zugeordnet und z\u00e4hlen als markiert");
    case WarningCode::TableTwiceInTopic:
      return french
                 ? "tables qui apparaissent deux fois dans le m\u00eame th\u00e8me : " +
                       joinedDetails(warnings, n)
                 : "Tabellen, die im selben Thema zweimal vorkommen: " + joinedDetails(warnings, n);
    // Kinds without a sentence for their total take the text of the first warning and append how
    // often the kind occurred, e.g. ": 3×" in German or " : 3 fois" in French. Details of the
    // later warnings are not shown.
    default: {
      std::string text = warningText(warnings.first, language);
      // German sentences begin with a capital after "Warnung: ", French ones do not.
      if (!french && !text.empty()) {
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values, which the bytes of a UTF-8 letter beyond ASCII can be where char is signed.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      }
      if (n > 1) {
        text += (french ? " : " : ": ") + std::to_string(n) + (french ? " fois" : "\u00d7");
      }
      return text;
    }
  }
}

// Puts the parts together as "Warnung: <headline> (<where>). [<code>]". The full stop is added
// here, so the headlines must not end in one, and the brackets of the place are dropped when no
// line is known.
std::string warningLine(const WarningCounts& warnings, const ConversionCounts& summary,
                        Language language) {
  std::string line = warningStart(language) + headline(warnings, summary, language);
  const std::string where = whereText(warnings, language);
  if (!where.empty()) line += " (" + where + ")";
  line += ". [";
  line += warningCodeName(warnings.code);
  line += "]";
  return line;
}

// A table's name, with its topic where the name stands more than once in the summary.
std::string qualified(const std::string& table, const std::string& topic,
                      const std::vector<std::string>& names) {
  // `names` holds one element per table shown, so a count of 2 or more means that the bare name
  // would be ambiguous. A table without a topic keeps its bare name even then.
  if (topic.empty() || std::count(names.begin(), names.end(), table) < 2) return table;
  return topic + "." + table;
}

}  // namespace

// Speaks of one file and starts without "Warnung: " and without a code, unlike leftoversWarning(),
// which names them all in one finished line.
std::string leftoverText(const std::string& path, Language language) {
  std::string text =
      language == Language::French
          ? "fichier d'une conversion interrompue \u00e0 c\u00f4t\u00e9 du fichier de "
            "mutation, non supprim\u00e9, \u00e0 v\u00e9rifier : "
          : "Datei eines unterbrochenen Laufs neben der Mutationsdatei, nicht "
            "gel\u00f6scht, bitte pr\u00fcfen: ";
  return text + path;
}

std::string leftoversWarning(const std::vector<std::string>& leftovers, Language language) {
  // An empty list would take the plural wording with no path behind it, so callers check for that
  // first, as summaryLines() does.
  const bool one = leftovers.size() == 1;
  std::string line = warningStart(language);
  if (language == Language::French) {
    line += one ? "un fichier d'une conversion interrompue se trouve encore \u00e0 c\u00f4t\u00e9 "
                  "du fichier de mutation ; il n'est pas supprim\u00e9, veuillez le "
                  "v\u00e9rifier : "
                : "des fichiers d'une conversion interrompue se trouvent encore \u00e0 "
                  "c\u00f4t\u00e9 du fichier de mutation ; ils ne sont pas supprim\u00e9s, "
                  "veuillez les v\u00e9rifier : ";
  } else {
    line += one ? "Eine Datei eines unterbrochenen Laufs liegt noch neben der Mutationsdatei; "
                  "sie wird nicht gel\u00f6scht, bitte pr\u00fcfen: "
                : "Dateien eines unterbrochenen Laufs liegen noch neben der Mutationsdatei; sie "
                  "werden nicht gel\u00f6scht, bitte pr\u00fcfen: ";
  }
  for (std::size_t i = 0; i < leftovers.size(); ++i) {
    if (i > 0) line += ", ";
    line += leftovers[i];
  }
  return line + ". [" + std::string(kLeftoverFilesCode) + "]";
}

std::vector<std::string> summaryLines(const ConversionCounts& summary, Language language) {
  // Has to be complete before the first line is built, since qualified() counts in it. Area tables
  // and emptied tables share the list, so a name found once in each gets its topic in both lines;
  // a table with a count of 0 gets no line and does not force a topic on others.
  std::vector<std::string> names;  // the tables with something to say
  for (const AreaTableCounts& table : summary.areaTables) {
    if (table.lines > 0) names.push_back(table.table);
  }
  for (const EmptiedTableCounts& table : summary.emptiedTables) {
    if (table.linesDropped > 0) names.push_back(table.table);
  }

  std::vector<std::string> lines;
  for (const AreaTableCounts& table : summary.areaTables) {
    if (table.lines == 0) continue;
    // Works on a copy, as the summary is const and only the displayed name changes. The headlines
    // of the warnings still compare their detail with the unqualified name in the summary.
    AreaTableCounts shown = table;
    shown.table = qualified(table.table, table.topic, names);
    lines.push_back(areaTableLine(shown, language));
  }
  for (const EmptiedTableCounts& table : summary.emptiedTables) {
    if (table.linesDropped == 0) continue;
    EmptiedTableCounts shown = table;
    shown.table = qualified(table.table, table.topic, names);
    lines.push_back(emptiedTableLine(shown, language));
  }
  if (summary.newObjectCount > 0) lines.push_back(newObjectsLine(summary, language));
  // Kinds appear in the order in which addWarning() first met them.
  for (const WarningCounts& warnings : summary.warnings) {
    lines.push_back(warningLine(warnings, summary, language));
  }
  if (!summary.leftovers.empty()) lines.push_back(leftoversWarning(summary.leftovers, language));
  return lines;
}

// Finds the entry of the warning's code or appends one, then updates it. A warning that belongs to
// neither the mutation file nor the original still raises the total, but gets no place in the line
// built from it.
void addWarning(ConversionCounts& summary, const Warning& warning) {
  auto kind =
      std::find_if(summary.warnings.begin(), summary.warnings.end(),
                   [&](const WarningCounts& counts) { return counts.code == warning.code; });
  if (kind == summary.warnings.end()) {
    // insert() may move the elements and invalidate the old iterator, so the one it returns is
    // used from here on.
    kind = summary.warnings.insert(summary.warnings.end(), WarningCounts{});
    kind->code = warning.code;
    // Kept once per kind: headline() takes the table name or the whole text from this first
    // warning.
    kind->first = warning;
  }
  ++kind->count;
  const auto note = [](std::uint64_t& count, std::vector<std::int64_t>& lines, std::int64_t line) {
    ++count;
    // The count goes up for every warning, but a number is stored only if it is above 0 and the
    // list is not yet full. This bounds the memory and the length of the line however many
    // warnings come.
    if (line > 0 && lines.size() < WarningCounts::kShownLines) lines.push_back(line);
  };
  if (warning.file == WarningFile::Mutation)
    note(kind->inMutation, kind->mutationLines, warning.line);
  if (warning.file == WarningFile::Original)
    note(kind->inOriginal, kind->originalLines, warning.line);
  // A detail is stored once however often it recurs, under the same limit as the line numbers, so
  // that joinedDetails() does not name a table twice.
  if (!warning.detail.empty() && kind->details.size() < WarningCounts::kShownLines &&
      std::find(kind->details.begin(), kind->details.end(), warning.detail) ==
          kind->details.end()) {
    kind->details.push_back(warning.detail);
  }
}

}  // namespace orvanto::text
