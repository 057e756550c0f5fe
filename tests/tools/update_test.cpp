#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "string_table_test_support.h"
#include "support/test_files.h"
#include "tools/string_tables.h"

namespace orvanto::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kGerman = "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN_SWISS";
const std::string kFrench = "LANGUAGE LANG_FRENCH, SUBLANG_FRENCH_SWISS";
const std::string kItalian = "LANGUAGE LANG_ITALIAN, SUBLANG_ITALIAN_SWISS";
const std::string kEnglish = "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US";
const std::string kSpanish = "LANGUAGE LANG_SPANISH, SUBLANG_SPANISH_MODERN";

struct UpdateCase {
  std::string name;
  Lines script;
  Lines table;
  Lines newScript;
};

std::ostream& operator<<(std::ostream& out, const UpdateCase& c) { return out << c.name; }

std::vector<UpdateCase> updateCases() {
  return {
      // Each language's entry gets its own column; a replaced line keeps only the
      // identifier, so a comment behind the old text is gone.
      {"ReplacesTheEntriesOfEveryLanguage",
       {"#include \"resource.h\"", kGerman, "STRINGTABLE", "BEGIN", entry("IDS_A", "\"alt\""),
        entry("IDS_B", "\"alt\"   // Kommentar"), "END", kFrench, entry("IDS_A", "\"ancien\""),
        kItalian, entry("IDS_A", "\"vecchio\""), kEnglish, entry("IDS_A", "\"old\""), kSpanish,
        entry("IDS_A", "\"viejo\"")},
       {"IDS_A;\"neu\";\"nouveau\";\"nuovo\";\"new\";\"nuevo\"", "IDS_B;\"neu b\";;;;"},
       {"#include \"resource.h\"", kGerman, "STRINGTABLE", "BEGIN", entry("IDS_A", "\"neu\""),
        entry("IDS_B", "\"neu b\""), "END", kFrench, entry("IDS_A", "\"nouveau\""), kItalian,
        entry("IDS_A", "\"nuovo\""), kEnglish, entry("IDS_A", "\"new\""), kSpanish,
        entry("IDS_A", "\"nuevo\"")}},

      // A text is put between quotes unless it begins with one; quotes inside are kept.
      {"QuotesTextsThatDoNotBeginWithAQuote",
       {kGerman, entry("IDS_A", "\"alt\""), entry("IDS_B", "\"alt\""), entry("IDS_C", "\"alt\""),
        entry("IDS_D", "\"alt\""), entry("IDS_E", "\"alt\"")},
       {"IDS_A;Ohne Anf\xFChrungszeichen;;;;", "IDS_B;\"Mit\";;;;", "IDS_C;\"Ohne Schluss;;;;",
        "IDS_D;Er sagt \"Gr\xFC"
        "ezi\";;;;",
        "IDS_E; \"Blank davor\";;;;"},
       {kGerman, entry("IDS_A", "\"Ohne Anf\xFChrungszeichen\""), entry("IDS_B", "\"Mit\""),
        entry("IDS_C", "\"Ohne Schluss"),
        entry("IDS_D",
              "\"Er sagt \"Gr\xFC"
              "ezi\"\""),
        entry("IDS_E", "\" \"Blank davor\"\"")}},

      {"EmptyFieldsAndUnknownIdentifiersLeaveEntriesUnchanged",
       {kGerman, entry("IDS_A", "\"alt\"  // bleibt"), entry("IDS_UNKNOWN", "\"alt\""), kFrench,
        entry("IDS_A", "\"ancien\"")},
       {"IDS_A;;\"nouveau\";;;"},
       {kGerman, entry("IDS_A", "\"alt\"  // bleibt"), entry("IDS_UNKNOWN", "\"alt\""), kFrench,
        entry("IDS_A", "\"nouveau\"")}},

      {"LinesOutsideTheFiveLanguagesAreCopied",
       {entry("IDS_A", "\"vorher\""), "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL",
        entry("IDS_A", "\"neutral\""), kGerman, entry("IDS_A", "\"alt\""),
        "LANGUAGE LANG_ROMANSH, SUBLANG_ROMANSH_SWITZERLAND", entry("IDS_A", "\"vegl\"")},
       {"IDS_A;\"neu\";\"nouveau\";\"nuovo\";\"new\";\"nuevo\""},
       {entry("IDS_A", "\"vorher\""), "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL",
        entry("IDS_A", "\"neutral\""), kGerman, entry("IDS_A", "\"neu\""),
        "LANGUAGE LANG_ROMANSH, SUBLANG_ROMANSH_SWITZERLAND", entry("IDS_A", "\"vegl\"")}},

      {"FirstOfRepeatedTableIdentifiersIsUsed",
       {kGerman, entry("IDS_A", "\"alt\"")},
       {"IDS_A;\"erste\";;;;", "IDS_A;\"zweite\";;;;"},
       {kGerman, entry("IDS_A", "\"erste\"")}},

      // Warning lines, empty lines and lines starting with ";" are no data lines. The last
      // one would otherwise be a row with an empty identifier, which every line without
      // one (the comment, the empty line, the marker line) would match. Identifiers of
      // the table are trimmed.
      {"SkipsLinesThatAreNoDataLinesAndTrimsIdentifiers",
       {kGerman, "", "    // Menu", entry("IDS_A", "\"alt\"")},
       {"IDS_A ist in Franz\xF6sisch aber nicht in Deutsch", "", ";\"leer\";;;;",
        " \tIDS_A  ;\"neu\";;;;"},
       {kGerman, "", "    // Menu", entry("IDS_A", "\"neu\"")}},

      // A ";" inside a text ends its column: the rest moves one column on, and the last
      // column takes everything left, separators included.
      {"SeparatorInATextShiftsTheFollowingColumns",
       {kGerman, entry("IDS_A", "\"a;b\""), kFrench, entry("IDS_A", "\"f\""), kItalian,
        entry("IDS_A", "\"i\""), kEnglish, entry("IDS_A", "\"e\""), kSpanish,
        entry("IDS_A", "\"s\"")},
       {"IDS_A;\"a;b\";\"fr\";;;"},
       {kGerman, entry("IDS_A", "\"a"), kFrench, entry("IDS_A", "\"b\"\""), kItalian,
        entry("IDS_A", "\"fr\""), kEnglish, entry("IDS_A", "\"e\""), kSpanish,
        entry("IDS_A", "\";\"")}},

      // A hand-edited line that lacks separators at its end fills the columns from the
      // left; the missing columns are empty and leave those entries as they are.
      {"FewerSeparatorsFillColumnsFromTheLeft",
       {kGerman, entry("IDS_A", "\"alt a\""), entry("IDS_B", "\"alt b\""), kFrench,
        entry("IDS_A", "\"ancien a\""), entry("IDS_B", "\"ancien b\""), kSpanish,
        entry("IDS_A", "\"viejo a\""), entry("IDS_B", "\"viejo b\"")},
       {"IDS_A;\"neu a\"", "IDS_B;\"neu b\";\"nouveau b\""},
       {kGerman, entry("IDS_A", "\"neu a\""), entry("IDS_B", "\"neu b\""), kFrench,
        entry("IDS_A", "\"ancien a\""), entry("IDS_B", "\"nouveau b\""), kSpanish,
        entry("IDS_A", "\"viejo a\""), entry("IDS_B", "\"viejo b\"")}},

      // The text stands at index 28; an identifier of 23 characters or more is followed by
      // a single blank.
      {"EntryLineLayoutForShortAndLongIdentifiers",
       {kGerman, "    IDS_AREA_TABLE_BOUNDARY \"alt\"", "    IDS_AREA_TABLE_BOUNDARY_LONG \"alt\"",
        "    IDS_WIDE" + std::string(28, ' ') + "\"alt\""},
       {"IDS_AREA_TABLE_BOUNDARY;\"neu\";;;;", "IDS_AREA_TABLE_BOUNDARY_LONG;\"neu lang\";;;;",
        "IDS_WIDE;\"neu weit\";;;;"},
       {kGerman, "    IDS_AREA_TABLE_BOUNDARY \"neu\"",
        "    IDS_AREA_TABLE_BOUNDARY_LONG \"neu lang\"",
        "    IDS_WIDE" + std::string(16, ' ') + "\"neu weit\""}},
  };
}

class StringTableUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(StringTableUpdate, WritesTheNewScript) {
  const UpdateCase& c = GetParam();
  ScratchDir dir;
  const std::string script = dir.write("app.rc", crlfLines(c.script));
  const std::string table = dir.write("app.rc.csv", crlfLines(c.table));
  tools::writeScriptFromTable(table);
  EXPECT_EQ(readFile(script + "x"), crlfLines(c.newScript));
  EXPECT_EQ(readFile(script), crlfLines(c.script));
  EXPECT_EQ(readFile(table), crlfLines(c.table));
  EXPECT_EQ(fileNames(dir.path().string()), (Lines{"app.rc", "app.rc.csv", "app.rcx"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, StringTableUpdate, ::testing::ValuesIn(updateCases()),
                         [](const auto& info) { return info.param.name; });

TEST(StringTableUpdateLineEnds, EmptyTableCopiesTheScriptWithCrLfLineEnds) {
  ScratchDir dir;
  const std::string script = dir.write("app.rc", kGerman + "\n" +
                                                     entry("IDS_A",
                                                           "\"Gr\xFC\xDF"
                                                           "e\"") +
                                                     "\r\n\nEND");
  dir.write("app.rc.csv", "");
  tools::writeScriptFromTable(script + ".csv");
  EXPECT_EQ(readFile(script + "x"), crlfLines({kGerman,
                                               entry("IDS_A",
                                                     "\"Gr\xFC\xDF"
                                                     "e\""),
                                               "", "END"}));
}

TEST(StringTableUpdateOutput, ReplacesAnOlderNewScript) {
  ScratchDir dir;
  const std::string script = dir.write("app.rc", crlfLines({kGerman, entry("IDS_A", "\"alt\"")}));
  dir.write("app.rc.csv", crlfLines({"IDS_A;\"neu\";;;;"}));
  dir.write("app.rcx", "an older, much longer copy of the script that must disappear\r\n");
  tools::writeScriptFromTable(script + ".csv");
  EXPECT_EQ(readFile(script + "x"), crlfLines({kGerman, entry("IDS_A", "\"neu\"")}));
}

}  // namespace
}  // namespace orvanto::testing
