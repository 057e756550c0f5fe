#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "string_table_test_support.h"
#include "support/test_files.h"
#include "tools/string_tables.h"

namespace orvanto::testing {
namespace {

using Lines = std::vector<std::string>;

// A section of one language with one string table holding `entries`.
Lines section(const std::string& languageStatement, const Lines& entries) {
  Lines lines = {languageStatement, "", "STRINGTABLE", "BEGIN"};
  lines.insert(lines.end(), entries.begin(), entries.end());
  lines.push_back("END");
  lines.push_back("");
  return lines;
}

Lines join(const std::vector<Lines>& parts) {
  Lines lines;
  for (const Lines& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

const std::string kGerman = "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN_SWISS";
const std::string kFrench = "LANGUAGE LANG_FRENCH, SUBLANG_FRENCH_SWISS";
const std::string kItalian = "LANGUAGE LANG_ITALIAN, SUBLANG_ITALIAN_SWISS";
const std::string kEnglish = "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US";
const std::string kSpanish = "LANGUAGE LANG_SPANISH, SUBLANG_SPANISH_MODERN";

struct ExportCase {
  std::string name;
  Lines script;
  Lines csv;
};

std::ostream& operator<<(std::ostream& out, const ExportCase& c) { return out << c.name; }

std::vector<ExportCase> exportCases() {
  return {
      {"FiveLanguagesInScriptOrder",
       join({section(kGerman, {entry("IDS_OPEN",
                                     "\"Datei \xF6"
                                     "ffnen\""),
                               entry("IDS_END", "\"Ende\"")}),
             section(kFrench,
                     {entry("IDS_OPEN", "\"Ouvrir le fichier\""), entry("IDS_END", "\"Fin\"")}),
             section(kItalian, {entry("IDS_OPEN", "\"Apri file\""), entry("IDS_END", "\"Fine\"")}),
             section(kEnglish, {entry("IDS_OPEN", "\"Open file\""), entry("IDS_END", "\"End\"")}),
             section(kSpanish,
                     {entry("IDS_OPEN", "\"Abrir fichero\""), entry("IDS_END", "\"Fin\"")})}),
       {"IDS_OPEN;\"Datei \xF6"
        "ffnen\";\"Ouvrir le fichier\";\"Apri file\";\"Open file\";"
        "\"Abrir fichero\"",
        "IDS_END;\"Ende\";\"Fin\";\"Fine\";\"End\";\"Fin\""}},

      // Warnings come first, grouped by language in column order whatever the order of the
      // sections; an identifier that differs only in case has no German row.
      {"MissingGermanRowsGiveWarningsInPassOrder",
       join({section(kSpanish, {entry("IDS_ES_ONLY", "\"solo\"")}),
             section(kGerman, {entry("IDS_A", "\"a\"")}),
             section(kEnglish, {entry("IDS_EN_ONLY", "\"only\"")}),
             section(kFrench, {entry("IDS_FR_ONLY", "\"seul\""), entry("ids_a", "\"minuscule\""),
                               entry("IDS_A", "\"fa\"")}),
             section(kItalian, {entry("IDS_IT_ONLY", "\"solo\"")})}),
       {"IDS_FR_ONLY ist in Franz\xF6sisch aber nicht in Deutsch",
        "ids_a ist in Franz\xF6sisch aber nicht in Deutsch",
        "IDS_IT_ONLY ist in Italienisch aber nicht in Deutsch",
        "IDS_EN_ONLY ist in Englisch aber nicht in Deutsch",
        "IDS_ES_ONLY ist in Spanisch aber nicht in Deutsch", "IDS_A;\"a\";\"fa\";;;"}},

      {"NoGermanTableGivesOnlyWarnings",
       join({Lines{kGerman, "IDD_MAIN DIALOGEX 0, 0, 100, 50", "BEGIN", "END", ""},
             section(kFrench, {entry("IDS_A", "\"fa\"")}),
             section(kEnglish, {entry("IDS_A", "\"ea\"")})}),
       {"IDS_A ist in Franz\xF6sisch aber nicht in Deutsch",
        "IDS_A ist in Englisch aber nicht in Deutsch"}},

      // Each German occurrence has its own row. The search for a row resumes at the row of
      // the last match, so entries listed in the same order meet their own row; a second
      // entry of one language overwrites the first (the Italian IDS_A).
      {"RepeatedIdentifiers",
       join({section(kGerman,
                     {entry("IDS_A", "\"a1\""), entry("IDS_B", "\"b\""), entry("IDS_A", "\"a2\"")}),
             section(kFrench, {entry("IDS_A", "\"f1\""), entry("IDS_B", "\"fb\""),
                               entry("IDS_A", "\"f2\"")}),
             section(kItalian, {entry("IDS_A", "\"i1\""), entry("IDS_A", "\"i2\"")})}),
       {"IDS_A;\"a1\";\"f1\";\"i2\";;", "IDS_B;\"b\";\"fb\";;;", "IDS_A;\"a2\";\"f2\";;;"}},

      {"MisorderedEntriesAreStillMatched",
       join({section(kGerman,
                     {entry("IDS_A", "\"a\""), entry("IDS_B", "\"b\""), entry("IDS_C", "\"c\"")}),
             section(kFrench, {entry("IDS_C", "\"fc\""), entry("IDS_A", "\"fa\""),
                               entry("IDS_B", "\"fb\"")}),
             section(kEnglish, {entry("IDS_B", "\"eb\""), entry("IDS_C", "\"ec\""),
                                entry("IDS_A", "\"ea\"")})}),
       {"IDS_A;\"a\";\"fa\";;\"ea\";", "IDS_B;\"b\";\"fb\";;\"eb\";",
        "IDS_C;\"c\";\"fc\";;\"ec\";"}},

      // After an entry without a German row the search starts over at the first row: the
      // French IDS_A then meets the first German IDS_A, not the one after IDS_B.
      {"UnmatchedEntryRestartsTheSearchAtTheFirstRow",
       join({section(kGerman,
                     {entry("IDS_A", "\"a1\""), entry("IDS_B", "\"b\""), entry("IDS_A", "\"a2\"")}),
             section(kFrench, {entry("IDS_B", "\"fb\""), entry("IDS_X", "\"fx\""),
                               entry("IDS_A", "\"fa\"")})}),
       {"IDS_X ist in Franz\xF6sisch aber nicht in Deutsch", "IDS_A;\"a1\";\"fa\";;;",
        "IDS_B;\"b\";\"fb\";;;", "IDS_A;\"a2\";;;;"}},

      {"StringtableWithMoreWordsOrLeadingBlanksOpensNoTable",
       {kGerman, "STRINGTABLE DISCARDABLE", "BEGIN", entry("IDS_A", "\"a\""), "END", " STRINGTABLE",
        "BEGIN", entry("IDS_B", "\"b\""), "END", "STRINGTABLE", "BEGIN", entry("IDS_C", "\"c\""),
        "END"},
       {"IDS_C;\"c\";;;;"}},

      // An indented END is an entry; the table runs on to the next line that is exactly
      // "END", and a STRINGTABLE inside it just drops the line after it.
      {"IndentedEndDoesNotCloseTheTable",
       {kGerman, "STRINGTABLE", "BEGIN", entry("IDS_A", "\"a\""), "  END", "", "STRINGTABLE",
        "BEGIN", entry("IDS_B", "\"b\""), "END", entry("IDS_AFTER", "\"outside\"")},
       {"IDS_A;\"a\";;;;", ";  END;;;;", ";;;;;", "IDS_B;\"b\";;;;"}},

      {"CommentsAndBlankLinesInATableAreEntries",
       join(
           {section(kGerman, {"    // Menu", entry("IDS_A", "\"a\""), "", entry("IDS_B", "\"b\"")}),
            section(kFrench, {entry("IDS_A", "\"fa\""), entry("IDS_B", "\"fb\"")})}),
       {";    // Menu;;;;", "IDS_A;\"a\";\"fa\";;;", ";;;;;", "IDS_B;\"b\";\"fb\";;;"}},

      // The identifier ends at the first blank at index 27 or later.
      {"EntrySplitAtFirstBlankFromIndex27",
       join({section(kGerman,
                     {// 23 characters: the blank at index 27 ends it.
                      "    IDS_AREA_TABLE_BOUNDARY \"Fl\xE4"
                      "che\"",
                      // 28 characters: one blank after it.
                      "    IDS_AREA_TABLE_BOUNDARY_LONG \"Fl\xE4"
                      "che lang\"",
                      // Blanks beyond index 27 stay with the text.
                      "    IDS_WIDE" + std::string(24, ' ') + "\"weit\"",
                      // A short identifier with a single blank: the split falls in the text.
                      "    IDS_SHORT \"Ein recht langer Text mit Blanks\"",
                      // No blank from index 27 on: no identifier, the line is the text.
                      "    IDS_TAB\t\t\"Kurz\""}),
             section(kFrench, {"    IDS_AREA_TABLE_BOUNDARY_LONG \"Surface longue\"",
                               entry("IDS_AREA_TABLE_BOUNDARY", "\"Surface\"")})}),
       {"IDS_AREA_TABLE_BOUNDARY;\"Fl\xE4"
        "che\";\"Surface\";;;",
        "IDS_AREA_TABLE_BOUNDARY_LONG;\"Fl\xE4"
        "che lang\";\"Surface longue\";;;",
        "IDS_WIDE;" + std::string(8, ' ') + "\"weit\";;;;",
        "IDS_SHORT \"Ein recht langer;Text mit Blanks\";;;;", ";    IDS_TAB\t\t\"Kurz\";;;;"}},

      {"TextsWithSeparatorsAreWrittenUnquoted",
       section(kGerman, {entry("IDS_A",
                               "\"Gr\xF6\xDF"
                               "e; Fl\xE4"
                               "che\" // Kommentar; alt")}),
       {"IDS_A;\"Gr\xF6\xDF"
        "e; Fl\xE4"
        "che\" // Kommentar; alt;;;;"}},

      // A LANGUAGE statement of any other language ends the section; a marker counts
      // anywhere in a line, also in a comment.
      {"OtherLanguageEndsTheSectionAndMarkersCountInComments",
       join({section(kGerman, {entry("IDS_A", "\"a\"")}),
             section("LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL", {entry("IDS_B", "\"b\"")}),
             section("// back to LANGUAGE LANG_GERMAN texts", {entry("IDS_C", "\"c\"")})}),
       {"IDS_A;\"a\";;;;", "IDS_C;\"c\";;;;"}},
  };
}

class StringTableExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(StringTableExport, WritesWarningsThenDataLines) {
  const ExportCase& c = GetParam();
  ScratchDir dir;
  const std::string script = dir.write("app.rc", crlfLines(c.script));
  tools::exportStringTables(script);
  EXPECT_EQ(readFile(script + ".csv"), crlfLines(c.csv));
  EXPECT_EQ(readFile(script), crlfLines(c.script));
  EXPECT_EQ(fileNames(dir.path().string()), (Lines{"app.rc", "app.rc.csv"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, StringTableExport, ::testing::ValuesIn(exportCases()),
                         [](const auto& info) { return info.param.name; });

// Every pass starts with the section and table flags clear. The script below has a string
// table before its first LANGUAGE statement and ends inside a German table; if the French
// pass inherited the German pass's flags, it would take the leading table as French and
// give IDS_A the French text "neutral".
TEST(StringTableExportFlags, EveryPassStartsOutsideAnySectionAndTable) {
  ScratchDir dir;
  const std::string script = dir.write(
      "app.rc",
      crlfLines({"STRINGTABLE", "BEGIN", entry("IDS_A", "\"neutral\""), "END", kFrench,
                 "STRINGTABLE", "BEGIN", entry("IDS_B", "\"fb\""), "END", kGerman, "STRINGTABLE",
                 "BEGIN", entry("IDS_A", "\"a\""), entry("IDS_B", "\"b\"")}));
  tools::exportStringTables(script);
  EXPECT_EQ(readFile(script + ".csv"), crlfLines({"IDS_A;\"a\";;;;", "IDS_B;\"b\";\"fb\";;;"}));
}

TEST(StringTableExportLineEnds, ReadsLfAndALastLineWithoutLineEndAndWritesCrLf) {
  ScratchDir dir;
  const std::string script =
      dir.write("app.rc", kGerman + "\nSTRINGTABLE\nBEGIN\n" + entry("IDS_A", "\"a\"") + "\r\n" +
                              entry("IDS_B", "\"b\"\r\r") + "\nEND");
  tools::exportStringTables(script);
  // One CR before LF belongs to the line end; any other CR is part of the text.
  EXPECT_EQ(readFile(script + ".csv"), "IDS_A;\"a\";;;;\r\nIDS_B;\"b\"\r;;;;\r\n");
}

TEST(StringTableExportOutput, ReplacesAnOlderTable) {
  ScratchDir dir;
  const std::string script =
      dir.write("app.rc", crlfLines(section(kGerman, {entry("IDS_A", "\"a\"")})));
  dir.write("app.rc.csv", "an older, much longer table that must disappear completely\r\n");
  tools::exportStringTables(script);
  EXPECT_EQ(readFile(script + ".csv"), "IDS_A;\"a\";;;;\r\n");
}

}  // namespace
}  // namespace orvanto::testing
