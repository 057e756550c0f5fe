/*
 * Runs export and update one after the other on a realistic script and compares the results byte
 * for byte. Each test copies the fixture into its own scratch folder, since the tools write beside
 * their input: X.rc gives X.rc.csv, and that table gives X.rcx. The export has to come first, as
 * its table is the input of the update. An untouched table must give back the fixture, and an
 * edited one must change just the entries it names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "string_table_test_support.h"
#include "support/test_files.h"
#include "tools/string_tables.h"

namespace orvanto::testing {
namespace {

// The dialog's resource script: five LANGUAGE sections with string tables in the standard
// layout, texts with Windows-1252 letters, doubled quotes and escape sequences, a dialog
// resource, a comment inside a table, identifiers of 23 and 30 characters, and one
// entry each in French and Spanish that has no German row.
const std::string kScriptFixture = "tools/strings.rc";

std::vector<std::string> splitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Stores complete lines only. "a\r\nb" gives one line and leaves start at 3 with a size of 4, so
  // the check after the loop reports the unfinished "b"; empty input gives no lines and passes.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
  return lines;
}

// Changes the first occurrence only, so `from` must be long enough to hit the intended place. If
// it is absent, the test is marked as failed and the text comes back unchanged.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string toLf(std::string text) {
  // Drops every CR, not just those before LF, which is enough as long as the fixture has CR in
  // line ends only.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

bool containsLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(StringTableRoundTrip, ExportThenUpdateWithTheUnchangedTableReproducesTheScript) {
  ScratchDir dir;
  const std::string original = readFile(fixture(kScriptFixture));
  const std::string script = dir.write("orvanto.rc", original);

  tools::exportStringTables(script);
  const std::vector<std::string> csv = splitCrLf(readFile(script + ".csv"));
  // Two warnings, then one row for each of the 13 lines of the German tables.
  ASSERT_EQ(csv.size(), 15u);
  EXPECT_EQ(csv[0], "IDS_FRENCH_ONLY ist in Franz\xF6sisch aber nicht in Deutsch");
  EXPECT_EQ(csv[1], "IDS_SPANISH_ONLY ist in Spanisch aber nicht in Deutsch");
  EXPECT_EQ(csv[2],
            "IDS_CAPTION;\"Orvanto \xE4ndert Mutationsdateien\";\"Orvanto modifie les fichiers "
            "de mutation\";\"Orvanto modifica i file di mutazione\";\"Orvanto changes mutation "
            "files\";\"Orvanto modifica los ficheros de mutaci\xF3n\"");
  // Index 7 is the sixth row after the two warnings. A comment inside a German table is exported
  // as a row with an empty identifier.
  EXPECT_EQ(csv[7], ";    // Statustexte;;;;");
  EXPECT_TRUE(containsLine(csv,
                           "IDS_QUOTE;\"Tabelle \"\"Grenzpunkt\"\" fehlt\";\"Table \"\"Point "
                           "limite\"\" manquante\";\"Tabella \"\"Punto limite\"\" mancante\";"
                           "\"Table \"\"Boundary point\"\" missing\";\"Tabla \"\"Punto "
                           "l\xEDmite\"\" ausente\""));
  // The empty field between the Italian and Spanish texts stands for a missing English entry. The
  // literals are split after \xE4 and \xED because a hex escape would otherwise swallow the
  // following "c" or "a" as another digit.
  EXPECT_TRUE(containsLine(csv,
                           "IDS_AREA_TABLE_BOUNDARY_LONGER;\"Fl\xE4"
                           "che Geometrie\";"
                           "\"Surface g\xE9om\xE9trie\";\"Superficie geometria\";;"
                           "\"Superficie geometr\xED"
                           "a\""));
  EXPECT_EQ(csv.back(), "IDS_GERMAN_ONLY;\"Nur auf Deutsch\";;;;");

  tools::writeScriptFromTable(script + ".csv");
  // Holds only while the fixture's entries follow the standard layout, since the update writes
  // replaced lines in that layout. The entries without a German row survive because they have no
  // row to replace them.
  EXPECT_EQ(readFile(script + "x"), original);
  EXPECT_EQ(readFile(script), original);
}

TEST(StringTableRoundTrip, ScriptWithLfLineEndsGivesTheSameTableAndACrLfScript) {
  ScratchDir dir;
  const std::string original = readFile(fixture(kScriptFixture));
  const std::string crlfScript = dir.write("crlf.rc", original);
  const std::string lfScript = dir.write("lf.rc", toLf(original));

  tools::exportStringTables(crlfScript);
  tools::exportStringTables(lfScript);
  EXPECT_EQ(readFile(lfScript + ".csv"), readFile(crlfScript + ".csv"));

  tools::writeScriptFromTable(lfScript + ".csv");
  // The update writes CR LF whatever it reads, so the LF copy must end up equal to the CR LF
  // fixture.
  EXPECT_EQ(readFile(lfScript + "x"), original);
}

TEST(StringTableRoundTrip, EditedCellsReplaceExactlyTheirEntries) {
  ScratchDir dir;
  const std::string original = readFile(fixture(kScriptFixture));
  const std::string script = dir.write("orvanto.rc", original);
  tools::exportStringTables(script);

  std::string table = readFile(script + ".csv");
  // Including the Italian neighbour in the search text pins the match to the French cell of this
  // row.
  table = replaceOnce(table, "\"&D\xE9marrer\";\"&Avvia\"", "\"&Lancer\";\"&Avvia\"");
  // The new text goes into the fourth language column, English, after the empty French and Italian
  // ones.
  table = replaceOnce(table, "IDS_GERMAN_ONLY;\"Nur auf Deutsch\";;;;",
                      "IDS_GERMAN_ONLY;\"Nur auf Deutsch\";;;Only in German;");
  writeFile(script + ".csv", table);
  tools::writeScriptFromTable(script + ".csv");

  // The French IDS_START gets its new text; IDS_GERMAN_ONLY has no English entry to
  // replace, so the new English text goes nowhere.
  const std::string expected = replaceOnce(original, entry("IDS_START", "\"&D\xE9marrer\""),
                                           entry("IDS_START", "\"&Lancer\""));
  // Comparing the whole script also catches a change to any other line.
  EXPECT_EQ(readFile(script + "x"), expected);
}

}  // namespace
}  // namespace orvanto::testing
