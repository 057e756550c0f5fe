/*
 * Checks the lines that sum up a run, and the conversion of Windows-1252 bytes to UTF-8. Builder
 * functions fill a ConversionCounts by hand, using table() for boundary line counts and warn() for
 * warnings; no file is converted. The parameterised test passes each result to summaryLines in
 * German and French and compares the whole list. The expected order is boundary line tables,
 * emptied tables, new object numbers, then warnings with their code in brackets. The Windows-1252
 * test stands alone and uses none of the builders.
 */
#include "text/run_summary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/windows_1252.h"

namespace orvanto::text {
namespace {

// A German-model run that renamed its lines: nothing to warn about unless a case says so.
ConversionCounts germanRun() {
  ConversionCounts summary;
  // This result alone gives an empty summary in both languages, as the NothingToSay row shows, so
  // a builder that starts from it sees only the lines its own values cause.
  summary.modelLineFound = true;
  return summary;
}

// Fills one table's counts so that they agree with each other. The five numbers have the same
// type, so the compiler does not notice two that are swapped. topic and alreadyUndefined are not
// set here; topicsRun() sets them afterwards.
AreaTableCounts table(const std::string& name, std::uint64_t identical, std::uint64_t ringKept,
                      std::uint64_t ringReplaced, std::uint64_t marked, std::uint64_t pieces,
                      bool inOriginal = true) {
  AreaTableCounts counts;
  counts.table = name;
  counts.inOriginal = inOriginal;
  counts.identical = identical;
  counts.ringKept = ringKept;
  counts.ringReplaced = ringReplaced;
  counts.marked = marked;
  // Each boundary line falls in one of four groups, so the total is their sum: 2 + 2 + 2 + 3 gives
  // the 9 Grenzlinien of the Plurals row. Split pieces are reported too but do not count towards
  // the 9.
  counts.lines = identical + ringKept + ringReplaced + marked;
  counts.referenceLines = inOriginal ? counts.lines : 0;
  counts.splitPieces = pieces;
  return counts;
}

void warn(ConversionCounts& summary, WarningCode code, WarningFile file, std::int64_t line,
          std::string detail = {}) {
  Warning warning;
  warning.code = code;
  warning.file = file;
  warning.line = line;
  warning.detail = std::move(detail);
  addWarning(summary, warning);
}

struct SummaryCase {
  const char* name;
  ConversionCounts summary;
  // One string per output line, in order; an empty list means that the run has nothing to say.
  std::vector<std::string> german;
  std::vector<std::string> french;
};
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

// Keeps every count at two or more, so that the plural forms are used. First and last new object
// differ, which gives the range "999999 bis 1000000", written without digit grouping.
ConversionCounts pluralRun() {
  ConversionCounts summary = germanRun();
  summary.areaTables = {table("SurfaceCS_Geometrie", 2, 2, 2, 3, 2)};
  summary.emptiedTables = {{"Point_particulier", 2, "Points_fixesCategorie1"}};
  summary.newObjectCount = 2;
  summary.firstNewObject = 999999;
  summary.lastNewObject = 1000000;
  warn(summary, WarningCode::RingsReplaced, WarningFile::Mutation, 11);
  warn(summary, WarningCode::RingsReplaced, WarningFile::Mutation, 22);
  return summary;
}

// Counterpart of pluralRun() with every count at one. The four groups still add up to 4
// Grenzlinien, so the singular Grenzlinie is left to other rows, such as Warnings. First and last
// new object are equal, and the text gives one number instead of a range.
ConversionCounts singularRun() {
  ConversionCounts summary = germanRun();
  summary.areaTables = {table("Bien_fonds_Geometrie", 1, 1, 1, 1, 1)};
  summary.emptiedTables = {{"PosPoint_particulier", 1, "Points_fixesCategorie1"}};
  summary.newObjectCount = 1;
  summary.firstNewObject = 1000004;
  summary.lastNewObject = 1000004;
  warn(summary, WarningCode::RingsReplaced, WarningFile::Mutation, 7);
  return summary;
}

// Tables without boundary lines and tables emptied of nothing have nothing to say.
ConversionCounts zerosRun() {
  // Only the 4 marked lines are left to report. DDP_Geometrie has a total of 0 and gets no line,
  // the zero groups of SurfaceCS_Geometrie are left out after the dash, and so is the emptied
  // table with 0 removed lines.
  ConversionCounts summary = germanRun();
  summary.areaTables = {table("SurfaceCS_Geometrie", 0, 0, 0, 4, 0),
                        table("DDP_Geometrie", 0, 0, 0, 0, 0)};
  summary.emptiedTables = {{"Point_particulier", 0, "Points_fixesCategorie1"}};
  return summary;
}

// The warnings that exist since long: tables the original lacks, rings replaced in two
// tables, a French-model mutation; each kind once, with its lines.
ConversionCounts warningsRun() {
  ConversionCounts summary;
  summary.modelLineFound = true;
  summary.frenchModel = true;
  // The trailing false marks a table the original lacks, but table() adds no warning. The
  // TableNotInOriginal calls below do that and hand over the names, which the output joins in one
  // sentence.
  summary.areaTables = {table("SurfaceCS_Geometrie", 0, 0, 0, 3, 0, false),
                        table("Nom_local_Geometrie", 0, 0, 0, 1, 0, false),
                        table("Bien_fonds_Geometrie", 0, 0, 1, 0, 0),
                        table("DDP_Geometrie", 0, 0, 1, 0, 0)};
  warn(summary, WarningCode::MutationInFrenchModel, WarningFile::Mutation, 4);
  warn(summary, WarningCode::TableNotInOriginal, WarningFile::Mutation, 10, "SurfaceCS_Geometrie");
  warn(summary, WarningCode::TableNotInOriginal, WarningFile::Mutation, 30, "Nom_local_Geometrie");
  warn(summary, WarningCode::RingsReplaced, WarningFile::Mutation, 41);
  warn(summary, WarningCode::RingsReplaced, WarningFile::Mutation, 51);
  return summary;
}

ConversionCounts noModelRun() {
  // Starts from a bare ConversionCounts, not from germanRun(), because modelLineFound must not be
  // set to true here.
  ConversionCounts summary;
  summary.areaTables = {table("SurfaceCS_Geometrie", 1, 0, 0, 0, 0)};
  warn(summary, WarningCode::NoModelLine, WarningFile::Mutation, 0);
  return summary;
}

// A name that stands in two topics is qualified by its topic; lines that were undefined
// already are counted among the marked ones; a kind found in both files names both.
ConversionCounts topicsRun() {
  ConversionCounts summary = germanRun();
  // Element_surfacique_Geometrie stands twice, so both its lines begin with their topic, while the
  // other two tables keep the bare name. The assignments below address the tables by index, so a
  // change to this order has to be carried over to them.
  summary.areaTables = {table("Element_surfacique_Geometrie", 1, 0, 0, 0, 0),
                        table("Bien_fonds_Geometrie", 0, 0, 0, 5, 0),
                        table("Element_surfacique_Geometrie", 0, 0, 0, 2, 0),
                        table("Mine_Geometrie", 0, 0, 0, 2, 0)};
  summary.areaTables[0].topic = "Objets_divers";
  summary.areaTables[2].topic = "Conduites";
  // alreadyUndefined is a part of marked, not an addition to it. 5 of 5 gives "alle schon", and 1
  // of 2 gives "davon 1 schon". The sum, 5 + 1, matches the 6 warnings added below.
  summary.areaTables[1].alreadyUndefined = 5;
  summary.areaTables[3].alreadyUndefined = 1;
  summary.emptiedTables = {{"Point_particulier", 2, "Points_fixesCategorie1"},
                           {"Point_particulier", 0, "Couverture_du_sol"},
                           {"PosPoint_particulier", 3, "Couverture_du_sol"}};
  // Six occurrences show the limit of the list: the count says 6, but only 100, 104 and 108 are
  // written out, followed by an ellipsis.
  for (const std::int64_t line : {100, 104, 108, 112, 116, 200}) {
    warn(summary, WarningCode::AlreadyUndefined, WarningFile::Mutation, line);
  }
  // One occurrence in each file: the count of 2 covers both, and the parentheses name each file
  // with its own line, the mutation file first.
  warn(summary, WarningCode::NotText, WarningFile::Mutation, 3);
  warn(summary, WarningCode::NotText, WarningFile::Original, 9);
  warn(summary, WarningCode::SingleVertex, WarningFile::Original, 17);
  return summary;
}

ConversionCounts leftoversRun(std::vector<std::string> leftovers) {
  ConversionCounts summary = germanRun();
  // Leftover files do not pass through warn(); their paths stand in a list of their own and still
  // come out as a warning with a code. One path gives the singular sentence, two give the plural
  // one with a comma between them. Each path is written just as it is given, with or without a
  // folder.
  summary.leftovers = std::move(leftovers);
  return summary;
}

class Summaries : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summaries, SayWhatTheRunDidInTheUsersLanguage) {
  const SummaryCase& c = GetParam();
  // Comparing whole vectors checks the number and order of the lines as well as their wording.
  EXPECT_EQ(summaryLines(c.summary, Language::German), c.german);
  EXPECT_EQ(summaryLines(c.summary, Language::French), c.french);
}

// Neighbouring literals are joined into one string, so only the commas decide where an expected
// line ends; a lost comma turns two lines into one. The name closes the test's full name and has
// to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Runs, Summaries,
    ::testing::Values(
        SummaryCase{
            "Plurals",
            pluralRun(),
            {"SurfaceCS_Geometrie: 9 Grenzlinien \u2013 2 identisch, 2 Ringe belassen, 2 Ringe "
             "ersetzt, 3 markiert, 2 Teilst\u00fccke abgetrennt",
             "Point_particulier: Inhalt entfernt (2 Zeilen)",
             "Neue Objektnummern: 999999 bis 1000000",
             "Warnung: 2 Ringe haben die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
             "pr\u00fcfen (Mutationsdatei, Zeilen 11, 22). [W_RING_REPLACED]"},
            {"SurfaceCS_Geometrie : 9 lignes de limite \u2013 2 identiques, 2 anneaux "
             "laiss\u00e9s tels quels, 2 anneaux remplac\u00e9s, 3 marqu\u00e9es, 2 "
             "tron\u00e7ons s\u00e9par\u00e9s",
             "Point_particulier : contenu supprim\u00e9 (2 lignes)",
             "Nouveaux num\u00e9ros d'objet : 999999 \u00e0 1000000",
             "Attention : 2 anneaux ont repris les sommets de l'original, veuillez les "
             "v\u00e9rifier (fichier de mutation, lignes 11, 22). [W_RING_REPLACED]"}},
        SummaryCase{
            "Singulars",
            singularRun(),
            {"Bien_fonds_Geometrie: 4 Grenzlinien \u2013 1 identisch, 1 Ring belassen, 1 Ring "
             "ersetzt, 1 markiert, 1 Teilst\u00fcck abgetrennt",
             "PosPoint_particulier: Inhalt entfernt (1 Zeile)", "Neue Objektnummer: 1000004",
             "Warnung: 1 Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
             "pr\u00fcfen (Mutationsdatei, Zeile 7). [W_RING_REPLACED]"},
            {"Bien_fonds_Geometrie : 4 lignes de limite \u2013 1 identique, 1 anneau "
             "laiss\u00e9 tel quel, 1 anneau remplac\u00e9, 1 marqu\u00e9e, 1 tron\u00e7on "
             "s\u00e9par\u00e9",
             "PosPoint_particulier : contenu supprim\u00e9 (1 ligne)",
             "Nouveau num\u00e9ro d'objet : 1000004",
             "Attention : 1 anneau a repris les sommets de l'original, veuillez le "
             "v\u00e9rifier (fichier de mutation, ligne 7). [W_RING_REPLACED]"}},
        SummaryCase{"ZerosLeftOut",
                    zerosRun(),
                    {"SurfaceCS_Geometrie: 4 Grenzlinien \u2013 4 markiert"},
                    {"SurfaceCS_Geometrie : 4 lignes de limite \u2013 4 marqu\u00e9es"}},
        SummaryCase{
            "Warnings",
            warningsRun(),
            {"SurfaceCS_Geometrie: 3 Grenzlinien \u2013 3 markiert",
             "Nom_local_Geometrie: 1 Grenzlinie \u2013 1 markiert",
             "Bien_fonds_Geometrie: 1 Grenzlinie \u2013 1 Ring ersetzt",
             "DDP_Geometrie: 1 Grenzlinie \u2013 1 Ring ersetzt",
             "Warnung: Die Mutationsdatei ist bereits im franz\u00f6sischen Modell; ein zweiter "
             "Lauf konvertiert eine schon konvertierte Datei (Mutationsdatei, Zeile 4). "
             "[W_MUTATION_FRENCH_MODEL]",
             "Warnung: Die Originaldatei enth\u00e4lt die Tabellen SurfaceCS_Geometrie, "
             "Nom_local_Geometrie nicht: ihre Grenzlinien sind alle markiert (Mutationsdatei, "
             "Zeilen 10, 30). [W_TABLE_NOT_IN_ORIGINAL]",
             "Warnung: 2 Ringe haben die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
             "pr\u00fcfen (Mutationsdatei, Zeilen 41, 51). [W_RING_REPLACED]"},
            {"SurfaceCS_Geometrie : 3 lignes de limite \u2013 3 marqu\u00e9es",
             "Nom_local_Geometrie : 1 ligne de limite \u2013 1 marqu\u00e9e",
             "Bien_fonds_Geometrie : 1 ligne de limite \u2013 1 anneau remplac\u00e9",
             "DDP_Geometrie : 1 ligne de limite \u2013 1 anneau remplac\u00e9",
             "Attention : le fichier de mutation est d\u00e9j\u00e0 dans le mod\u00e8le "
             "fran\u00e7ais ; une deuxi\u00e8me conversion convertit un fichier d\u00e9j\u00e0 "
             "converti (fichier de mutation, ligne 4). [W_MUTATION_FRENCH_MODEL]",
             "Attention : le fichier original ne contient pas les tables SurfaceCS_Geometrie, "
             "Nom_local_Geometrie : leurs lignes de limite sont toutes marqu\u00e9es (fichier de "
             "mutation, lignes 10, 30). [W_TABLE_NOT_IN_ORIGINAL]",
             "Attention : 2 anneaux ont repris les sommets de l'original, veuillez les "
             "v\u00e9rifier (fichier de mutation, lignes 41, 51). [W_RING_REPLACED]"}},
        SummaryCase{"NoModelLine",
                    noModelRun(),
                    {"SurfaceCS_Geometrie: 1 Grenzlinie \u2013 1 identisch",
                     "Warnung: Keine bekannte Modellzeile gefunden: keine Zeile wurde umbenannt. "
                     "[W_NO_MODEL_LINE]"},
                    {"SurfaceCS_Geometrie : 1 ligne de limite \u2013 1 identique",
                     "Attention : aucune ligne de mod\u00e8le connue : aucune ligne n'a "
                     "\u00e9t\u00e9 renomm\u00e9e. [W_NO_MODEL_LINE]"}},
        SummaryCase{
            "TopicsUndefinedLinesAndBothFiles",
            topicsRun(),
            {"Objets_divers.Element_surfacique_Geometrie: 1 Grenzlinie \u2013 1 identisch",
             "Bien_fonds_Geometrie: 5 Grenzlinien \u2013 5 markiert (alle schon \u201e@\u201c)",
             "Conduites.Element_surfacique_Geometrie: 2 Grenzlinien \u2013 2 markiert",
             "Mine_Geometrie: 2 Grenzlinien \u2013 2 markiert (davon 1 schon \u201e@\u201c)",
             "Point_particulier: Inhalt entfernt (2 Zeilen)",
             "PosPoint_particulier: Inhalt entfernt (3 Zeilen)",
             "Warnung: 6 Grenzlinien hatten schon das letzte Attribut \u201e@\u201c (undefiniert): "
             "sie werden nie zugeordnet und z\u00e4hlen als markiert (Mutationsdatei, Zeilen 100, "
             "104, 108, \u2026). [W_ALREADY_UNDEFINED]",
             "Warnung: Bytes, die in Windows-1252 kein Text sind (Steuerzeichen oder "
             "undefiniert): 2\u00d7 (Mutationsdatei, Zeile 3; Originaldatei, Zeile 9). "
             "[W_NOT_TEXT]",
             "Warnung: Grenzlinie mit nur einem St\u00fctzpunkt (Originaldatei, Zeile 17). "
             "[W_SINGLE_VERTEX]"},
            {"Objets_divers.Element_surfacique_Geometrie : 1 ligne de limite \u2013 1 identique",
             "Bien_fonds_Geometrie : 5 lignes de limite \u2013 5 marqu\u00e9es (toutes "
             "d\u00e9j\u00e0 \u00ab @ \u00bb)",
             "Conduites.Element_surfacique_Geometrie : 2 lignes de limite \u2013 2 marqu\u00e9es",
             "Mine_Geometrie : 2 lignes de limite \u2013 2 marqu\u00e9es (dont 1 d\u00e9j\u00e0 "
             "\u00ab @ \u00bb)",
             "Point_particulier : contenu supprim\u00e9 (2 lignes)",
             "PosPoint_particulier : contenu supprim\u00e9 (3 lignes)",
             "Attention : 6 lignes de limite avaient d\u00e9j\u00e0 le dernier attribut \u00ab @ "
             "\u00bb (non d\u00e9fini) : jamais appari\u00e9es, elles comptent comme "
             "marqu\u00e9es (fichier de mutation, lignes 100, 104, 108, \u2026). "
             "[W_ALREADY_UNDEFINED]",
             "Attention : octets qui ne sont pas du texte en Windows-1252 (caract\u00e8res de "
             "contr\u00f4le ou non d\u00e9finis) : 2 fois (fichier de mutation, ligne 3 ; fichier "
             "original, ligne 9). [W_NOT_TEXT]",
             "Attention : ligne de limite avec un seul sommet (fichier original, ligne 17). "
             "[W_SINGLE_VERTEX]"}},
        SummaryCase{"Leftover",
                    leftoversRun({"/survey/m17.itf~0badcafe.tmp"}),
                    {"Warnung: Eine Datei eines unterbrochenen Laufs liegt noch neben der "
                     "Mutationsdatei; sie wird nicht gel\u00f6scht, bitte pr\u00fcfen: "
                     "/survey/m17.itf~0badcafe.tmp. [W_LEFTOVER_FILES]"},
                    {"Attention : un fichier d'une conversion interrompue se trouve encore "
                     "\u00e0 c\u00f4t\u00e9 du fichier de mutation ; il n'est pas "
                     "supprim\u00e9, veuillez le v\u00e9rifier : /survey/m17.itf~0badcafe.tmp. "
                      "[W_LEFTOVER_FILES]"}},
        SummaryCase{"Leftovers",
                    leftoversRun({"m17.itf~0badcafe.tmp", "m17.bak~00c0ffee.old"}),
                    {"Warnung: Dateien eines unterbrochenen Laufs liegen noch neben der "
                     "Mutationsdatei; sie werden nicht gel\u00f6scht, bitte pr\u00fcfen: "
                     "m17.itf~0badcafe.tmp, m17.bak~00c0ffee.old. [W_LEFTOVER_FILES]"},
                    {"Attention : des fichiers d'une conversion interrompue se trouvent encore "
                     "\u00e0 c\u00f4t\u00e9 du fichier de mutation ; ils ne sont pas "
                     "supprim\u00e9s, veuillez les v\u00e9rifier : m17.itf~0badcafe.tmp, "
                     "m17.bak~00c0ffee.old. [W_LEFTOVER_FILES]"}},
        SummaryCase{"NothingToSay", germanRun(), {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Windows-1252 ------------------------------------------------------------------------

TEST(Windows1252, EveryByteBecomesItsCharacterInUtf8) {
  struct Case {
    // Both members are std::string, since one row holds a zero byte at which a plain character
    // pointer would end.
    std::string bytes;
    std::string utf8;
  };
  // Each input byte yields one character here: ASCII stays one byte, 0xFC becomes the two bytes of
  // U+00FC, and 0x80 the three bytes of U+20AC. Bytes that Windows-1252 leaves undefined are not
  // an error but become the control character of the same number, so 0x81 gives U+0081. The
  // expected literals match only when the compiler encodes narrow strings as UTF-8.
  const Case cases[] = {
      {"OBJE 12 limite", "OBJE 12 limite"},                // ASCII stays
      {"Z\xFCrich \xC9glise", "Z\u00fcrich \u00c9glise"},  // Latin-1 letters
      {"\x80 \x8A\x9A \x93x\x94 \x85", "\u20ac \u0160\u0161 \u201cx\u201d \u2026"},  // 0x80-0x9F
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008d\u008f\u0090\u009d"},  // undefined: C1 controls
      {"\xA0\xFF", "\u00a0\u00ff"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8FromWindows1252(c.bytes), c.utf8) << c.bytes;

  // The appending form must keep what the target already holds: x followed by 0xE9 gives three
  // bytes, the x and the two of U+00E9.
  std::string appended = "x";
  appendUtf8FromWindows1252("\xE9", appended);
  EXPECT_EQ(appended, "x\u00e9");
}

}  // namespace
}  // namespace orvanto::text
