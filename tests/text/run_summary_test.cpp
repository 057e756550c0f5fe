/*
 * Checks the lines that report what a conversion did, and the conversion of Windows-1252 bytes to
 * UTF-8. Small functions build run summaries by hand, one for each situation, and a parameterized
 * test compares the complete list of lines in German and French. The lists are compared in order:
 * area tables, emptied tables and new object numbers come first, and the warnings come last. The
 * character conversion is tested separately, by a table of byte strings.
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
RunSummary germanRun() {
  // The flag has to be set here, because a summary that leaves it at its default gets the warning
  // about a missing model line, as noModelRun shows.
  RunSummary summary;
  summary.modelLineFound = true;
  return summary;
}

// Fills in the counts that follow from the others, so that a case can't contradict itself.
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
  // Every line falls into exactly one of the four groups, which is why their sum is the total: 2,
  // 2, 2 and 3 make the 9 lines of the plural case. Split pieces are reported beside the total and
  // not added to it.
  counts.lines = identical + ringKept + ringReplaced + marked;
  // A table that the original lacks has no lines to compare with, so its reference count is zero.
  counts.referenceLines = inOriginal ? counts.lines : 0;
  counts.splitPieces = pieces;
  return counts;
}

struct SummaryCase {
  // Serves as the test's name as well, so it must be unique and free of blanks and punctuation.
  const char* name;
  RunSummary summary;
  std::vector<std::string> german;
  std::vector<std::string> french;
};
// Shows the case by name in failure messages instead of dumping its bytes; GoogleTest looks it up
// in the namespace of the type.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

// Every count is at least 2, so each phrase has to take its plural form. The object numbers go
// from six to seven digits and must appear without digit grouping.
RunSummary pluralRun() {
  RunSummary summary = germanRun();
  summary.areaTables = {table("SurfaceCS_Geometrie", 2, 2, 2, 3, 2)};
  summary.emptiedTables = {{"Point_particulier", 2}};
  summary.newObjectCount = 2;
  summary.firstNewObject = 999999;
  summary.lastNewObject = 1000000;
  return summary;
}

// The same parts with every count at 1, which makes 4 lines in total. The first and last object
// number are equal, so a single number is expected in place of a range.
RunSummary singularRun() {
  RunSummary summary = germanRun();
  summary.areaTables = {table("Bien_fonds_Geometrie", 1, 1, 1, 1, 1)};
  summary.emptiedTables = {{"PosPoint_particulier", 1}};
  summary.newObjectCount = 1;
  summary.firstNewObject = 1000004;
  summary.lastNewObject = 1000004;
  return summary;
}

// Counts of zero are left out; a table without lines and a table emptied of nothing say so.
RunSummary zerosRun() {
  // The two languages differ at zero: German takes the plural, "0 Zeilen", and French the
  // singular, "0 ligne". With no new objects set, the line about object numbers is missing
  // altogether.
  RunSummary summary = germanRun();
  summary.areaTables = {table("SurfaceCS_Geometrie", 0, 0, 0, 4, 0),
                        table("DDP_Geometrie", 0, 0, 0, 0, 0)};
  summary.emptiedTables = {{"Point_particulier", 0}};
  return summary;
}

// Every warning: tables the original lacks (every line marked; a table without lines
// needs no warning), rings replaced in two tables, a French-model mutation.
RunSummary warningsRun() {
  // A missing table gets a warning of its own, while replaced rings are added up over the tables:
  // 1 in Bien_fonds_Geometrie and 1 in DDP_Geometrie give one warning about 2 rings.
  // Nom_local_Geometrie has a single marked line to reach the singular wording, and Mine_Geometrie
  // has none, so it is listed but not warned about.
  RunSummary summary;
  summary.modelLineFound = true;
  summary.frenchModel = true;
  summary.areaTables = {table("SurfaceCS_Geometrie", 0, 0, 0, 3, 0, false),
                        table("Nom_local_Geometrie", 0, 0, 0, 1, 0, false),
                        table("Mine_Geometrie", 0, 0, 0, 0, 0, false),
                        table("Bien_fonds_Geometrie", 0, 0, 1, 0, 0),
                        table("DDP_Geometrie", 0, 0, 1, 0, 0)};
  return summary;
}

// Leaves modelLineFound at its default to bring out the warning that no line was renamed.
RunSummary noModelRun() {
  RunSummary summary;
  summary.areaTables = {table("SurfaceCS_Geometrie", 1, 0, 0, 0, 0)};
  return summary;
}

// Carries no state, just the parameter type for TEST_P.
class Summaries : public ::testing::TestWithParam<SummaryCase> {};

// Whole vectors are compared, so an extra, missing or misplaced line fails as surely as a wrong
// word.
TEST_P(Summaries, SayWhatTheRunDidInTheUsersLanguage) {
  const SummaryCase& c = GetParam();
  EXPECT_EQ(summaryLines(c.summary, Language::German), c.german);
  EXPECT_EQ(summaryLines(c.summary, Language::French), c.french);
}

// The warnings keep a fixed order among themselves: missing tables, replaced rings, then the
// model. The last case expects two empty lists, because a run with nothing to report must not
// produce even a blank line.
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
             "pr\u00fcfen."},
            {"SurfaceCS_Geometrie : 9 lignes de limite \u2013 2 identiques, 2 anneaux "
             "laiss\u00e9s tels quels, 2 anneaux remplac\u00e9s, 3 marqu\u00e9es, 2 "
             "tron\u00e7ons s\u00e9par\u00e9s",
             "Point_particulier : contenu supprim\u00e9 (2 lignes)",
             "Nouveaux num\u00e9ros d'objet : 999999 \u00e0 1000000",
             "Attention : 2 anneaux ont repris les sommets de l'original, veuillez les "
             "v\u00e9rifier."}},
        SummaryCase{
            "Singulars",
            singularRun(),
            {"Bien_fonds_Geometrie: 4 Grenzlinien \u2013 1 identisch, 1 Ring belassen, 1 Ring "
             "ersetzt, 1 markiert, 1 Teilst\u00fcck abgetrennt",
             "PosPoint_particulier: Inhalt entfernt (1 Zeile)", "Neue Objektnummer: 1000004",
             "Warnung: 1 Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
             "pr\u00fcfen."},
            {"Bien_fonds_Geometrie : 4 lignes de limite \u2013 1 identique, 1 anneau "
             "laiss\u00e9 tel quel, 1 anneau remplac\u00e9, 1 marqu\u00e9e, 1 tron\u00e7on "
             "s\u00e9par\u00e9",
             "PosPoint_particulier : contenu supprim\u00e9 (1 ligne)",
             "Nouveau num\u00e9ro d'objet : 1000004",
             "Attention : 1 anneau a repris les sommets de l'original, veuillez le "
             "v\u00e9rifier."}},
        SummaryCase{
            "ZerosLeftOut",
            zerosRun(),
            {"SurfaceCS_Geometrie: 4 Grenzlinien \u2013 4 markiert",
             "DDP_Geometrie: keine Grenzlinien", "Point_particulier: Inhalt entfernt (0 Zeilen)"},
            {"SurfaceCS_Geometrie : 4 lignes de limite \u2013 4 marqu\u00e9es",
             "DDP_Geometrie : aucune ligne de limite",
             "Point_particulier : contenu supprim\u00e9 (0 ligne)"}},
        SummaryCase{
            "Warnings",
            warningsRun(),
            {"SurfaceCS_Geometrie: 3 Grenzlinien \u2013 3 markiert",
             "Nom_local_Geometrie: 1 Grenzlinie \u2013 1 markiert",
             "Mine_Geometrie: keine Grenzlinien",
             "Bien_fonds_Geometrie: 1 Grenzlinie \u2013 1 Ring ersetzt",
             "DDP_Geometrie: 1 Grenzlinie \u2013 1 Ring ersetzt",
             "Warnung: Die Originaldatei enth\u00e4lt die Tabelle SurfaceCS_Geometrie nicht: "
             "alle 3 Grenzlinien sind markiert.",
             "Warnung: Die Originaldatei enth\u00e4lt die Tabelle Nom_local_Geometrie nicht: die "
             "Grenzlinie ist markiert.",
             "Warnung: 2 Ringe haben die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
             "pr\u00fcfen.",
             "Warnung: Die Mutationsdatei ist bereits im franz\u00f6sischen Modell; ein zweiter "
             "Lauf konvertiert eine schon konvertierte Datei."},
            {"SurfaceCS_Geometrie : 3 lignes de limite \u2013 3 marqu\u00e9es",
             "Nom_local_Geometrie : 1 ligne de limite \u2013 1 marqu\u00e9e",
             "Mine_Geometrie : aucune ligne de limite",
             "Bien_fonds_Geometrie : 1 ligne de limite \u2013 1 anneau remplac\u00e9",
             "DDP_Geometrie : 1 ligne de limite \u2013 1 anneau remplac\u00e9",
             "Attention : le fichier original ne contient pas la table SurfaceCS_Geometrie : les "
             "3 lignes de limite sont toutes marqu\u00e9es.",
             "Attention : le fichier original ne contient pas la table Nom_local_Geometrie : la "
             "ligne de limite est marqu\u00e9e.",
             "Attention : 2 anneaux ont repris les sommets de l'original, veuillez les "
             "v\u00e9rifier.",
             "Attention : le fichier de mutation est d\u00e9j\u00e0 dans le mod\u00e8le "
             "fran\u00e7ais ; une deuxi\u00e8me conversion convertit un fichier d\u00e9j\u00e0 "
             "converti."}},
        SummaryCase{"NoModelLine",
                    noModelRun(),
                    {"SurfaceCS_Geometrie: 1 Grenzlinie \u2013 1 identisch",
                     "Warnung: Keine bekannte Modellzeile gefunden: keine Zeile wurde umbenannt."},
                    {"SurfaceCS_Geometrie : 1 ligne de limite \u2013 1 identique",
                     "Attention : aucune ligne de mod\u00e8le connue : aucune ligne n'a "
                     "\u00e9t\u00e9 renomm\u00e9e."}},
        SummaryCase{"NothingToSay", germanRun(), {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Windows-1252 ------------------------------------------------------------------------

TEST(Windows1252, EveryByteBecomesItsCharacterInUtf8) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  // From 0xA0 up a byte equals its code point, so \xFC becomes U+00FC, two bytes in UTF-8. Between
  // 0x80 and 0x9F a mapping is needed: \x80 is the euro sign U+20AC, which takes three bytes. The
  // five bytes without a character keep their value as a code point, so no input is dropped or
  // rejected. The NUL row gives its length, as the literal would otherwise end after "a".
  const Case cases[] = {
      {"OBJE 12 limite", "OBJE 12 limite"},                // ASCII stays
      {"Z\xFCrich \xC9glise", "Z\u00fcrich \u00c9glise"},  // Latin-1 letters
      {"\x80 \x8A\x9A \x93x\x94 \x85", "\u20ac \u0160\u0161 \u201cx\u201d \u2026"},  // 0x80-0x9F
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008d\u008f\u0090\u009d"},  // undefined: C1 controls
      {"\xA0\xFF", "\u00a0\u00ff"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8FromWindows1252(c.bytes), c.utf8) << c.bytes;

  // The appending form must add to what the string already holds; the "x" would be lost if it
  // assigned instead.
  std::string appended = "x";
  appendUtf8FromWindows1252("\xE9", appended);
  EXPECT_EQ(appended, "x\u00e9");
}

}  // namespace
}  // namespace orvanto::text
