// Whole conversion runs on small files: line handling, renaming, emptied tables, status
// texts, the backup, and the failures that must leave the mutation file as it was.
#include "support/conversion_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/start_command.h"
#include "platform/file_system.h"
#include "support/test_files.h"
#include "support/transfer_file.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"

namespace orvanto::conversion {
namespace {

using testing::concat;
using testing::convert;
using testing::convertIn;
using testing::convertRequest;
using testing::crlf;
using testing::frenchModelFile;
using testing::lf;
using testing::readFile;
using testing::ScratchDir;
using testing::table;
using testing::transferFile;

// Each test here starts in German, because the failure causes and status texts are compared word
// for word. The language belongs to the process and not to a run: the status text test ends on a
// French case, and without this reset the next test in the same process would get French messages.
class ConversionRun : public ::testing::Test {
 protected:
  void SetUp() override { text::setUiLanguage(text::Language::German); }
};

TEST(BackupName, DropsTheLastFourBytesWhateverTheyAre) {
  // Four bytes go, whatever they are, and ".bak" is added. "m17.itf2" loses "itf2" and keeps its
  // dot, which gives "m17..bak"; "/survey/m17" loses "/m17", so the name moves up to
  // "/survey.bak". Exactly four bytes leave an empty stem and still give ".bak", while three or
  // fewer give the empty string, which stands for no name.
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\survey\\m17.itf", "D:\\survey\\m17.bak"},
      {"/survey/m17.itf", "/survey/m17.bak"},
      {"/survey/m17.itf2", "/survey/m17..bak"},
      {"/survey/m17.ITF", "/survey/m17.bak"},
      {"/survey/m17", "/survey.bak"},
      {"/survey/m17.bak", "/survey/m17.bak"},
      {"abcd", ".bak"},
      {"/survey/m\xe4.itf", "/survey/m\xe4.bak"},
      // Too short to leave anything: no backup name.
      {"abc", ""},
      {"", ""},
  };
  for (const auto& [mutation, backup] : cases) {
    EXPECT_EQ(backupName(mutation), backup) << mutation;
  }
}

TEST_F(ConversionRun, CopiesOtherLinesByteForByteWithCrLfLineEnds) {
  // A NUL byte behind the first 64 KiB, which tell a transfer file from a binary one, is
  // an ordinary byte.
  const std::string highAndNul("TEXT caf\xe9 \0 \xff", 13);
  std::string comments;
  std::string commentsCrLf;
  for (int i = 0; i < 2000; ++i) {
    const std::string line = "COMM a comment line of the header, number " + std::to_string(i);
    comments += line + "\n";
    commentsCrLf += line + "\r\n";
  }
  // LF line ends, a CR LF line, trailing blanks, and a last line without a line end.
  const std::string mutation = "SCNT\nMODL MD01MOMN95FR24F\r\n" + comments +
                               "TOPI Couverture_du_sol  \n" + highAndNul +
                               "\n\nTABL SurfaceCS\nOBJE 1 2 @ \nETAB\nETOP\nENDE";
  const std::string expected = "SCNT\r\nMODL MD01MOMN95FR24F\r\n" + commentsCrLf +
                               "TOPI Couverture_du_sol  \r\n" + highAndNul +
                               "\r\n\r\nTABL SurfaceCS\r\nOBJE 1 2 @ \r\nETAB\r\nETOP\r\nENDE\r\n";
  ASSERT_GT(mutation.find('\0'), std::size_t{64} << 10);
  const auto outcome = convert(crlf({"SCNT"}), mutation);
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, expected);
  EXPECT_EQ(outcome.backup, mutation);
}

TEST_F(ConversionRun, AnEmptyMutationFileGivesAnEmptyFileAndSuccess) {
  // The original has a boundary line table although the mutation has nothing to look up in it: an
  // original with more content than the mutation is no failure.
  const auto outcome = convert(frenchModelFile("TABL SurfaceCS_Geometrie", {}), "");
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, "");
  // Existence is checked apart from the content, since an empty text alone would not show that a
  // backup file was made.
  EXPECT_TRUE(outcome.backupExists);
  EXPECT_EQ(outcome.backup, "");
  // Two texts are expected even with no line to convert: the one that names the file, then the one
  // for success.
  ASSERT_EQ(outcome.status.size(), 2u);
  EXPECT_EQ(outcome.status[1], "Konvertierung erfolgreich abgeschlossen");
}

TEST_F(ConversionRun, StatusTextsFollowTheLanguageAndTheMode) {
  struct Case {
    text::Language language;
    std::string suffix;
    std::string converting;
    std::string done;
  };
  // Texts are compared exactly as they stand here, with the blank at the end of the German test
  // mode text and the French wording included. A change to the catalogue, even of one blank, has
  // to be made here too.
  const Case cases[] = {
      {text::Language::German, " @", "  wird konvertiert",
       "Konvertierung erfolgreich abgeschlossen"},
      {text::Language::German, " 0", "  wird konvertiert",
       "Konvertierung im Testmodus erfolgreich abgeschlossen. "},
      {text::Language::French, " @", "  en train de convertir", "Conversion terminer avec succes"},
      {text::Language::French, " 0", "  en train de convertir",
       "Conversion en mode test terminer avec succes"},
  };
  for (const auto& c : cases) {
    text::setUiLanguage(c.language);
    ScratchDir dir;
    // The suffix serves only to choose the mode: " 0" turns test mode on, " @" leaves it off. The
    // folder is new for each case, so the path in the first status text must be built from this
    // folder.
    const auto outcome = convertIn(dir, crlf({"SCNT"}), crlf({"SCNT"}), c.suffix == " 0");
    ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
    // The path, one blank, then the text that begins with a blank.
    const std::vector<std::string> expected{dir.file("mutation.itf") + c.converting, c.done};
    EXPECT_EQ(outcome.status, expected) << "suffix \"" << c.suffix << '"';
  }
}

// The mutation walks through the topics in the order of the model and places point tables in three
// of them: land cover and Objets_divers, which come before Nomenclature, and Conduites, which
// comes after it. The first two lose their object lines, the last keeps them.
TEST_F(ConversionRun, PointTablesAreEmptiedBeforeTheNomenclatureOnly) {
  const std::vector<std::string> topicsUpToLandCover{
      "TOPI Points_fixesCategorie1", "ETOP", "TOPI Points_fixesCategorie2", "ETOP",
      "TOPI Points_fixesCategorie3", "ETOP", "TOPI Couverture_du_sol"};
  const std::vector<std::string> topicsUpToPipelines{
      "TOPI Altimetrie",  "ETOP", "TOPI Nomenclature", "ETOP",
      "TOPI Biens_fonds", "ETOP", "TOPI Conduites"};
  // The second table line ends in two blanks and must still be recognised; it is written back with
  // those blanks. The PosPoint_particulier table under Objets_divers has no lines to begin with,
  // so emptying must also cope with an "ETAB" that follows at once.
  const std::string mutation = transferFile(concat({
      topicsUpToLandCover,
      table("TABL Point_particulier", {"OBJE 1 @ 2 3", "OBJE 2 @ 4 5"}),
      table("TABL PosPoint_particulier  ", {"OBJE 3 1 2.0 3.0"}),
      {"ETOP", "TOPI Objets_divers"},
      table("TABL Point_particulier", {"OBJE 4 @ 6 7"}),
      table("TABL PosPoint_particulier", {}),
      {"ETOP"},
      topicsUpToPipelines,
      table("TABL Point_particulier", {"OBJE 5 @ 8 9"}),
      table("TABL PosPoint_particulier", {"OBJE 6 5 8.0 9.0"}),
      {"ETOP"},
  }));
  // An emptied table keeps its "TABL" and "ETAB" lines, so the frame of the file stays whole and
  // only the lines between them go.
  const std::string expected = transferFile(concat({
      topicsUpToLandCover,
      table("TABL Point_particulier", {}),
      table("TABL PosPoint_particulier  ", {}),
      {"ETOP", "TOPI Objets_divers"},
      table("TABL Point_particulier", {}),
      table("TABL PosPoint_particulier", {}),
      {"ETOP"},
      topicsUpToPipelines,
      table("TABL Point_particulier", {"OBJE 5 @ 8 9"}),
      table("TABL PosPoint_particulier", {"OBJE 6 5 8.0 9.0"}),
      {"ETOP"},
  }));
  // The original has no topics or tables here: which point tables are emptied follows from the
  // mutation file alone.
  const auto outcome = convert(transferFile({}), mutation);
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, expected);
}

// One body is run under two model lines, so the model is all that can make the results differ. The
// French model, where the topic decides, is covered by the test before.
TEST_F(ConversionRun, TheModelDecidesWhetherPointTablesAreEmptied) {
  const std::vector<std::string> body = concat({
      {"TOPI Couverture_du_sol"},
      table("TABL Point_particulier", {"OBJE 1 @ 2 3"}),
      {"ETOP", "TOPI Nomenclature"},
      table("TABL Point_particulier", {"OBJE 2 @ 4 5"}),
      {"ETOP"},
  });
  const std::vector<std::string> emptied = concat({
      {"TOPI Couverture_du_sol"},
      table("TABL Point_particulier", {}),
      {"ETOP", "TOPI Nomenclature"},
      table("TABL Point_particulier", {}),
      {"ETOP"},
  });
  // VD model: nothing is emptied.
  const std::string vd = transferFile(body, "MODL MD01MOVD");
  EXPECT_EQ(convert(transferFile({}), vd).output, vd);
  // A model line of another model: the topics are never counted, so every such table is
  // emptied, the one after the nomenclature too.
  EXPECT_EQ(convert(transferFile({}), transferFile(body, "MODL DM01AVCH24LV95D")).output,
            transferFile(emptied, "MODL DM01AVCH24LV95D"));
}

// The files here have no model line at all, and their point tables are emptied all the same.
TEST_F(ConversionRun, AnEmptiedTableEndsOnlyAtALineThatIsExactlyEtab) {
  // "ETAB " with a trailing blank does not end the table: the skipping runs to the next
  // "ETAB", dropping the table between.
  const std::string mutation =
      crlf({"SCNT", "TABL Point_particulier", "OBJE 1 @ 2 3", "ETAB ", "TABL Other", "OBJE 2 x",
            "ETAB", "TABL Kept", "OBJE 3 y", "ETAB", "ENDE"});
  // "TABL Other" and its object line vanish with the first table, and the "ETAB" that belonged to
  // Other now closes Point_particulier. Copying resumes on the very next line, so "TABL Kept"
  // comes through untouched.
  EXPECT_EQ(
      convert(crlf({"SCNT"}), mutation).output,
      crlf({"SCNT", "TABL Point_particulier", "ETAB", "TABL Kept", "OBJE 3 y", "ETAB", "ENDE"}));

  // Without any "ETAB" the table runs to the end of the file: its line and an empty line
  // are the last lines of the output.
  EXPECT_EQ(
      convert(crlf({"SCNT"}), lf({"SCNT", "TABL PosPoint_particulier", "OBJE 1 @ 2 3", "ENDE"}))
          .output,
      crlf({"SCNT", "TABL PosPoint_particulier", ""}));
}

TEST_F(ConversionRun, AGermanAreaTableThatTheCursorDidNotReachIsCopiedAsItIs) {
  // The table cursor waits at the first table of the model, so "TABL BoFlaeche_Geometrie"
  // keeps its German name and is an ordinary table: nothing in it is rewritten.
  const std::string mutation =
      transferFile(concat({{"TOPI FixpunkteKategorie1", "ETOP", "TOPI Bodenbedeckung"},
                           table("TABL BoFlaeche_Geometrie",
                                 {"OBJE 1", "STPT 1.000 2.000", "LIPT 3.000 4.000", "ELIN", "x"}),
                           {"ETOP"}}),
                   "MODL DM01AVLV95FR24D extra");
  // Besides the first topic, the model line changes: it is replaced as a whole, so the " extra"
  // behind the model name is gone. "TOPI Bodenbedeckung" keeps its German name, like the table
  // below it.
  const std::string expected =
      transferFile(concat({{"TOPI Points_fixesCategorie1", "ETOP", "TOPI Bodenbedeckung"},
                           table("TABL BoFlaeche_Geometrie",
                                 {"OBJE 1", "STPT 1.000 2.000", "LIPT 3.000 4.000", "ELIN", "x"}),
                           {"ETOP"}}),
                   "MODL MD01MOMN95FR24F");
  const auto outcome = convert(transferFile({}), mutation);
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, expected);
}

TEST_F(ConversionRun, ASecondRunReplacesTheBackupByTheFirstResult) {
  ScratchDir dir;
  const std::string original = frenchModelFile(
      "TABL SurfaceCS_Geometrie", {"OBJE 1 a", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN"});
  // Only the middle vertex differs from the original, 2.5 instead of 2, which is enough to leave
  // the line without a counterpart. Its object line then ends in "@" instead of "b". The line is
  // not split, because the original's end points, 1 1 and 3 3, are its own ends already.
  const std::string mutation = frenchModelFile(
      "TABL SurfaceCS_Geometrie", {"OBJE 7 b", "STPT 1 1", "LIPT 2.5 2", "LIPT 3 3", "ELIN"});
  const std::string converted = frenchModelFile(
      "TABL SurfaceCS_Geometrie", {"OBJE 7 @", "STPT 1 1", "LIPT 2.5 2", "LIPT 3 3", "ELIN"});
  const auto first = convertIn(dir, original, mutation);
  ASSERT_TRUE(first.result.succeeded) << first.result.cause;
  EXPECT_EQ(first.output, converted);
  EXPECT_EQ(first.backup, mutation);

  // This run takes the files as the first one left them; convertIn would write the mutation afresh
  // and hide the effect.
  const auto second =
      convertRequest(dir, Request{dir.file("original.itf"), dir.file("mutation.itf")});
  ASSERT_TRUE(second.result.succeeded) << second.result.cause;
  // A line marked "@" is never matched: the result stays the same.
  EXPECT_EQ(second.output, converted);
  // The backup goes back one run only. After the second run the text from before the first
  // conversion is in neither file, so whoever needs it must copy it away before converting again.
  EXPECT_EQ(second.backup, converted);
}

TEST_F(ConversionRun, EveryRunStartsAfresh) {
  // Two runs: the renaming and the new object numbers start again.
  const std::string original =
      frenchModelFile("TABL SurfaceCS_Geometrie", {"OBJE 1 a", "STPT 5 5", "LIPT 6 6", "ELIN"});
  const std::string mutation =
      transferFile(concat({{"TOPI FixpunkteKategorie1", "TABL LFP1Nachfuehrung", "ETAB", "ETOP"},
                           table("TABL SurfaceCS_Geometrie",
                                 {"OBJE 2 b", "STPT 4 4", "LIPT 5 5", "LIPT 7 7", "ELIN"})}),
                   "MODL DM01AVLV95FR24D");
  // The cut vertex 5 5 ends the first piece and starts the second, so both pieces stay joined. The
  // second piece gets a new object line that begins with 999999, the first new number the report
  // tests expect too; a counter carried over from an earlier run would change it.
  const std::string expected = transferFile(
      concat(
          {{"TOPI Points_fixesCategorie1", "TABL Mise_a_jourPFP1", "ETAB", "ETOP"},
           table("TABL SurfaceCS_Geometrie", {"OBJE 2 @", "STPT 4 4", "LIPT 5 5", "ELIN",
                                              "OBJE 9999992 @", "STPT 5 5", "LIPT 7 7", "ELIN"})}),
      "MODL MD01MOMN95FR24F");
  // Both runs happen in one process, so state left behind by the first would show in the second.
  // Each has its own folder, which rules out the files as the cause of a difference.
  for (int run = 0; run < 2; ++run) {
    ScratchDir dir;
    const auto outcome = convertIn(dir, original, mutation);
    ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
    EXPECT_EQ(outcome.output, expected) << "run " << run + 1;
  }
}

TEST_F(ConversionRun, AnOldBackupIsReplaced) {
  ScratchDir dir;
  dir.write("mutation.bak", "old backup\r\n");
  const auto outcome = convertIn(dir, crlf({"SCNT"}), crlf({"SCNT", "new"}));
  // A backup left from before is no obstacle and is not kept under another name: its text is
  // simply gone after the run.
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.backup, crlf({"SCNT", "new"}));
}

// ---- Files of an interrupted run -----------------------------------------------------

// The new file, the backup's second name and the earlier backup of a run that was ended
// from outside: named in the summary (and in the cause of a failure), never removed.
TEST_F(ConversionRun, LeftoversOfAnInterruptedRunAreNamedAndKept) {
  ScratchDir dir;
  const std::vector<std::string> leftovers = {dir.write("mutation.itf~0badcafe.tmp", "SCNT\r\n"),
                                              dir.write("mutation.bak~12345678.tmp", "old\r\n"),
                                              dir.write("mutation.bak~00c0ffee.old", "older\r\n")};
  // Names of other kinds are not the program's.
  dir.write("mutation.itf~notours.tmp", "x");
  dir.write("mutation.itf2~0badcafe.tmp", "x");
  const auto outcome = convertIn(dir, crlf({"SCNT"}), crlf({"SCNT", "MODL MD01MOMN95FR24F"}));
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.result.summary.leftovers, leftovers);
  const std::vector<std::string> lines = text::summaryLines(outcome.result.summary);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), text::leftoversWarning(leftovers));
  EXPECT_EQ(readFile(leftovers[0]), "SCNT\r\n");
  EXPECT_EQ(readFile(leftovers[1]), "old\r\n");
  EXPECT_EQ(readFile(leftovers[2]), "older\r\n");

  // A failed run names them below its cause.
  const auto failed =
      convertRequest(dir, Request{dir.file("missing.itf"), dir.file("mutation.itf")});
  ASSERT_FALSE(failed.result.succeeded);
  EXPECT_EQ(failed.result.cause, dir.file("missing.itf") +
                                     ": kann nicht zum Lesen ge\u00f6ffnet werden: Datei nicht "
                                     "gefunden\n" +
                                     text::leftoversWarning(leftovers));
}

// What a run that renamed the mutation file to its backup first left when it was ended from
// outside: the backup and the unfinished new file, nothing under the mutation's name.
TEST_F(ConversionRun, AMissingMutationFileWithItsBackupSaysWhereTheContentsAre) {
  ScratchDir dir;
  const std::string contents = crlf({"SCNT", "MODL DM01AVLV95FR24D"});
  const std::string backup = dir.write("mutation.bak", contents);
  const std::string partial = dir.write("mutation.itf~5a695dc7.tmp", "SCNT\r\n");
  const Request request{dir.write("original.itf", crlf({"SCNT"})), dir.file("mutation.itf")};
  const RunResult result = runStartCommand(request);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.cause, request.mutation + ": Mutationsdatei nicht gefunden; die Sicherung " +
                              backup +
                              " ist vorhanden und enth\u00e4lt die Mutationsdatei, wie sie vor "
                              "einer Konvertierung war\n" +
                              text::leftoversWarning({partial}));
  EXPECT_FALSE(platform::pathExists(request.mutation));
  EXPECT_EQ(readFile(backup), contents);
  EXPECT_EQ(readFile(partial), "SCNT\r\n");
}

// ---- Failures -------------------------------------------------------------------------

const std::string kMutation = frenchModelFile(
    "TABL SurfaceCS_Geometrie", {"OBJE 1 a", "STPT 1 1", "LIPT 2 2", "ELIN", "OBJE 2 b", "ELIN"});

// The run failed and the mutation file is back, byte for byte, with no backup left.
void expectRestored(const ScratchDir& dir, const RunResult& result,
                    const std::string& mutationBefore) {
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.kind, RunResult::Kind::Conversion);
  EXPECT_EQ(readFile(dir.file("mutation.itf")), mutationBefore);
  EXPECT_FALSE(platform::pathExists(dir.file("mutation.bak")));
}

TEST_F(ConversionRun, AMissingOriginalLeavesTheMutationFileAsItWas) {
  ScratchDir dir;
  // The helper file() only forms a path while write() also creates the file, so here the original
  // is named but does not exist.
  const Request request{dir.file("missing-original.itf"), dir.write("mutation.itf", kMutation)};
  const auto outcome = convertRequest(dir, request);
  expectRestored(dir, outcome.result, kMutation);
  EXPECT_EQ(outcome.result.cause, request.original +
                                      ": kann nicht zum Lesen ge\u00f6ffnet werden: Datei nicht "
                                      "gefunden");
  // No status text at all: the run fails before it reports that the mutation is being converted.
  // The test of lines without vertices gets one text, because there both files could be opened.
  EXPECT_TRUE(outcome.status.empty());
}

TEST_F(ConversionRun, TheSamePathForBothFilesFailsAndRestores) {
  ScratchDir dir;
  const std::string mutation = dir.write("mutation.itf", kMutation);
  // The mutation doubles as the original, so a run that went ahead would be reading and replacing
  // one and the same file. The path stands twice in the cause, once for each role.
  const auto outcome = convertRequest(dir, Request{mutation, mutation});
  expectRestored(dir, outcome.result, kMutation);
  EXPECT_EQ(outcome.result.cause,
            mutation + ": die Mutationsdatei ist dieselbe Datei wie die Originaldatei " + mutation);
}

TEST_F(ConversionRun, ABoundaryLineWithoutVerticesFailsAndRestores) {
  // In the first case "OBJE 1 a" is complete and comes before the faulty line, so the run fails
  // with part of the table already handled and must still bring back the whole file. In the second
  // the file stops right after the object line, without "ELIN" or "ETAB".
  const std::pair<std::string, std::string> cases[] = {
      {kMutation, "OBJE 2 b"},
      // The same at the very end of the file.
      {crlf({"MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie", "OBJE 1 a"}), "OBJE 1 a"},
  };
  for (const auto& [mutation, objectLine] : cases) {
    ScratchDir dir;
    // The first case has the same text in both files, so the original holds the faulty line too;
    // the cause must name the mutation file.
    const auto outcome = convertIn(dir, kMutation, mutation);
    expectRestored(dir, outcome.result, mutation);
    EXPECT_EQ(outcome.result.cause, dir.file("mutation.itf") + ": die Grenzlinie \"" + objectLine +
                                        "\" hat keine St\u00fctzpunkte");
    EXPECT_EQ(outcome.status.size(), 1u);  // the files were open, no success text
  }
}

TEST_F(ConversionRun, AMissingMutationFileFailsWithoutCreatingOne) {
  ScratchDir dir;
  const Request request{dir.write("original.itf", kMutation), dir.file("mutation.itf")};
  // The command is called directly, as there is no mutation file whose content could be read back
  // afterwards.
  const RunResult result = runStartCommand(request);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.cause, request.mutation + ": Mutationsdatei nicht gefunden");
  EXPECT_FALSE(platform::pathExists(request.mutation));
  EXPECT_FALSE(platform::pathExists(dir.file("mutation.bak")));
  EXPECT_EQ(readFile(request.original), kMutation);
}

// A backup name that would be the mutation or the original file itself, or a mutation path
// too short to form one: the run fails before any file is removed or renamed.
TEST_F(ConversionRun, AnUnusableBackupNameTouchesNoFile) {
  ScratchDir dir;
  const std::string original = dir.write("m17.bak", "original\r\n");
  const std::string mutation = dir.write("m17.itf", "mutation\r\n");
  const std::string otherOriginal = dir.write("o.itf", "other original\r\n");
  const std::string bakMutation = dir.write("n17.bak", "mutation named .bak\r\n");
  struct Case {
    std::string original;
    std::string mutation;
    std::string cause;
  };
  // Joining paths with "/" does not drop the ".", so this is another string for the same file.
  // Comparing the two paths as text would miss it, and the backup would then take the place of the
  // original.
  const std::string spelt = (dir.path() / "." / "m17.bak").string();
  const Case cases[] = {
      // the original is the backup name
      {original, mutation,
       mutation + ": der Name der Sicherung, " + original + ", w\u00e4re die Originaldatei " +
           original},
      // the same, spelt differently
      {spelt, mutation,
       mutation + ": der Name der Sicherung, " + original + ", w\u00e4re die Originaldatei " +
           spelt},
      // the mutation is its own backup
      {otherOriginal, bakMutation,
       bakMutation + ": der Name der Sicherung, " + bakMutation +
           ", w\u00e4re die Mutationsdatei selbst"},
      // no mutation file chosen
      {otherOriginal, "", "Es wurde keine Mutationsdatei gew\u00e4hlt"},
  };
  for (const auto& c : cases) {
    // All cases share one folder and its files are checked only after the loop, so damage done by
    // any case shows there. An empty mutation path gets a cause of its own and not the one for a
    // path that is too short.
    const RunResult result = runStartCommand(Request{c.original, c.mutation});
    EXPECT_FALSE(result.succeeded) << c.original << " / " << c.mutation;
    EXPECT_EQ(result.cause, c.cause);
  }
  EXPECT_EQ(readFile(original), "original\r\n");
  EXPECT_EQ(readFile(mutation), "mutation\r\n");
  EXPECT_EQ(readFile(otherOriginal), "other original\r\n");
  EXPECT_EQ(readFile(bakMutation), "mutation named .bak\r\n");
  // The folder must still hold just the four files written above, which also rules out a new file
  // under a name the test does not know.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            4);
}

TEST_F(ConversionRun, AMutationPathShorterThanFourCharactersTouchesNoFile) {
  // Relative paths in the scratch folder: "abc" would give the backup name ".bak".
  ScratchDir dir;
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  testing::writeFile("abc", "mutation\r\n");
  // This file bears the very name that cutting "abc" down would give, so a run that made a backup
  // anyway would overwrite it and be noticed.
  testing::writeFile(".bak", "not a backup of abc\r\n");
  testing::writeFile("o.itf", "original\r\n");
  const RunResult result = runStartCommand(Request{"o.itf", "abc"});
  EXPECT_EQ(readFile("abc"), "mutation\r\n");
  EXPECT_EQ(readFile(".bak"), "not a backup of abc\r\n");
  // The working folder belongs to the whole process, so it is set back for the tests that follow.
  // The files are read before this line because their paths are relative. Those checks are EXPECT
  // and not ASSERT, since an ASSERT that fails would leave the test before the folder is set back.
  std::filesystem::current_path(before);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.cause, "abc: der Pfad ist zu kurz, um daraus den Namen der Sicherung zu bilden");
}

}  // namespace
}  // namespace orvanto::conversion
