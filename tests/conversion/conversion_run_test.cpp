// Whole conversion runs on small files: line handling, renaming, emptied tables, status
// texts, the backup, and the failures that must leave the mutation file as it was.
#include "support/conversion_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "platform/file_system.h"
#include "support/test_files.h"
#include "support/transfer_file.h"
#include "text/text_catalogue.h"

namespace orvanto::conversion {
namespace {

using testing::concat;
using testing::convert;
using testing::convertIn;
using testing::crlf;
using testing::frenchModelFile;
using testing::lf;
using testing::readFile;
using testing::ScratchDir;
using testing::table;
using testing::transferFile;

class ConversionRun : public ::testing::Test {
 protected:
  void SetUp() override { text::setUiLanguage(text::Language::German); }
};

TEST(MakeBackupName, DropsTheLastFourCharactersWhateverTheyAre) {
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\survey\\m17.itf", "D:\\survey\\m17.bak"},
      {"/survey/m17.itf", "/survey/m17.bak"},
      {"/survey/m17.itf2", "/survey/m17..bak"},
      {"/survey/m17.ITF", "/survey/m17.bak"},
      {"/survey/m17", "/survey.bak"},
      {"/survey/m17.bak", "/survey/m17.bak"},
      {"abcd", ".bak"},
  };
  for (const auto& [mutation, backup] : cases) {
    ConversionEngine engine;
    engine.m_strMutationFile = mutation;
    engine.MakeBackupName();
    EXPECT_EQ(engine.m_strBackupFile, backup) << mutation;
  }
}

TEST_F(ConversionRun, CopiesOtherLinesByteForByteWithCrLfLineEnds) {
  const std::string highAndNul("TEXT caf\xe9 \0 \xff", 13);
  // LF line ends, a CR LF line, trailing blanks, and a last line without a line end.
  const std::string mutation = "SCNT\nMODL MD01MOMN95FR24F\r\nTOPI Couverture_du_sol  \n" +
                               highAndNul + "\n\nTABL SurfaceCS\nOBJE 1 2 @ \nETAB\nETOP\nENDE";
  const std::string expected = "SCNT\r\nMODL MD01MOMN95FR24F\r\nTOPI Couverture_du_sol  \r\n" +
                               highAndNul +
                               "\r\n\r\nTABL SurfaceCS\r\nOBJE 1 2 @ \r\nETAB\r\nETOP\r\nENDE\r\n";
  const auto outcome = convert(crlf({"SCNT"}), mutation);
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, expected);
  EXPECT_EQ(outcome.backup, mutation);
}

TEST_F(ConversionRun, AnEmptyMutationFileGivesAnEmptyFileAndSuccess) {
  const auto outcome = convert(frenchModelFile("TABL SurfaceCS_Geometrie", {}), "");
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, "");
  EXPECT_TRUE(outcome.backupExists);
  EXPECT_EQ(outcome.backup, "");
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
    ConversionEngine engine;
    engine.m_strSuffix = c.suffix;
    const auto outcome = convertIn(dir, engine, crlf({"SCNT"}), crlf({"SCNT"}));
    ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
    // The path, one blank, then the text that begins with a blank.
    const std::vector<std::string> expected{engine.m_strMutationFile + c.converting, c.done};
    EXPECT_EQ(outcome.status, expected) << "suffix \"" << c.suffix << '"';
  }
}

TEST_F(ConversionRun, PointTablesAreEmptiedBeforeTheNomenclatureOnly) {
  const std::vector<std::string> topicsUpToLandCover{
      "TOPI Points_fixesCategorie1", "ETOP", "TOPI Points_fixesCategorie2", "ETOP",
      "TOPI Points_fixesCategorie3", "ETOP", "TOPI Couverture_du_sol"};
  const std::vector<std::string> topicsUpToPipelines{
      "TOPI Altimetrie",  "ETOP", "TOPI Nomenclature", "ETOP",
      "TOPI Biens_fonds", "ETOP", "TOPI Conduites"};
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
  const auto outcome = convert(transferFile({}), mutation);
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.output, expected);
}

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

TEST_F(ConversionRun, AnEmptiedTableEndsOnlyAtALineThatIsExactlyEtab) {
  // "ETAB " with a trailing blank does not end the table: the skipping runs to the next
  // "ETAB", dropping the table between.
  const std::string mutation =
      crlf({"SCNT", "TABL Point_particulier", "OBJE 1 @ 2 3", "ETAB ", "TABL Other", "OBJE 2 x",
            "ETAB", "TABL Kept", "OBJE 3 y", "ETAB", "ENDE"});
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

TEST_F(ConversionRun, OnlyExactToolEndingsStartAStringTableTool) {
  ScratchDir dir;
  for (const std::string name : {"original.RC", "original.rc.CSV", "original.Rc"}) {
    ConversionEngine engine;
    engine.m_strOriginalFile = dir.write(name, crlf({"SCNT"}));
    engine.m_strMutationFile = dir.write("m.itf", crlf({"SCNT"}));
    const RunResult result = engine.OnStartConversion();
    EXPECT_EQ(result.kind, RunResult::Kind::Conversion) << name;
    EXPECT_TRUE(result.succeeded) << name << ": " << result.cause;
  }
}

TEST_F(ConversionRun, ASecondRunReplacesTheBackupByTheFirstResult) {
  ScratchDir dir;
  ConversionEngine engine;
  const std::string original = frenchModelFile(
      "TABL SurfaceCS_Geometrie", {"OBJE 1 a", "STPT 1 1", "LIPT 2 2", "LIPT 3 3", "ELIN"});
  const std::string mutation = frenchModelFile(
      "TABL SurfaceCS_Geometrie", {"OBJE 7 b", "STPT 1 1", "LIPT 2.5 2", "LIPT 3 3", "ELIN"});
  const std::string converted = frenchModelFile(
      "TABL SurfaceCS_Geometrie", {"OBJE 7 @", "STPT 1 1", "LIPT 2.5 2", "LIPT 3 3", "ELIN"});
  const auto first = convertIn(dir, engine, original, mutation);
  ASSERT_TRUE(first.result.succeeded) << first.result.cause;
  EXPECT_EQ(first.output, converted);
  EXPECT_EQ(first.backup, mutation);

  ASSERT_TRUE(engine.OnStartConversion().succeeded);
  // A line marked "@" is never matched: the result stays the same.
  EXPECT_EQ(readFile(engine.m_strMutationFile), converted);
  EXPECT_EQ(readFile(dir.file("mutation.bak")), converted);
}

TEST_F(ConversionRun, EveryRunStartsAfresh) {
  // One engine, two runs: the renaming and the new object numbers start again.
  const std::string original =
      frenchModelFile("TABL SurfaceCS_Geometrie", {"OBJE 1 a", "STPT 5 5", "LIPT 6 6", "ELIN"});
  const std::string mutation =
      transferFile(concat({{"TOPI FixpunkteKategorie1", "TABL LFP1Nachfuehrung", "ETAB", "ETOP"},
                           table("TABL SurfaceCS_Geometrie",
                                 {"OBJE 2 b", "STPT 4 4", "LIPT 5 5", "LIPT 7 7", "ELIN"})}),
                   "MODL DM01AVLV95FR24D");
  const std::string expected = transferFile(
      concat(
          {{"TOPI Points_fixesCategorie1", "TABL Mise_a_jourPFP1", "ETAB", "ETOP"},
           table("TABL SurfaceCS_Geometrie", {"OBJE 2 @", "STPT 4 4", "LIPT 5 5", "ELIN",
                                              "OBJE 9999992 @", "STPT 5 5", "LIPT 7 7", "ELIN"})}),
      "MODL MD01MOMN95FR24F");
  ConversionEngine engine;
  for (int run = 0; run < 2; ++run) {
    ScratchDir dir;
    const auto outcome = convertIn(dir, engine, original, mutation);
    ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
    EXPECT_EQ(outcome.output, expected) << "run " << run + 1;
  }
}

TEST_F(ConversionRun, AnOldBackupIsReplaced) {
  ScratchDir dir;
  dir.write("mutation.bak", "old backup\r\n");
  ConversionEngine engine;
  const auto outcome = convertIn(dir, engine, crlf({"SCNT"}), crlf({"SCNT", "new"}));
  ASSERT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.backup, crlf({"SCNT", "new"}));
}

// ---- Failures -------------------------------------------------------------------------

const std::string kMutation = frenchModelFile(
    "TABL SurfaceCS_Geometrie", {"OBJE 1 a", "STPT 1 1", "LIPT 2 2", "ELIN", "OBJE 2 b", "ELIN"});

// The run failed and the mutation file is back, byte for byte, with no backup left.
void expectRestored(const ScratchDir& dir, const ConversionEngine& engine, const RunResult& result,
                    const std::string& mutationBefore) {
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.kind, RunResult::Kind::Conversion);
  EXPECT_EQ(readFile(engine.m_strMutationFile), mutationBefore);
  EXPECT_FALSE(platform::pathExists(dir.file("mutation.bak")));
}

TEST_F(ConversionRun, AMissingOriginalLeavesTheMutationFileAsItWas) {
  ScratchDir dir;
  ConversionEngine engine;
  engine.m_strOriginalFile = dir.file("missing-original.itf");
  engine.m_strMutationFile = dir.write("mutation.itf", kMutation);
  std::vector<std::string> status;
  const RunResult result =
      engine.OnStartConversion([&status](const std::string& text) { status.push_back(text); });
  expectRestored(dir, engine, result, kMutation);
  EXPECT_NE(result.cause.find(engine.m_strOriginalFile), std::string::npos) << result.cause;
  EXPECT_TRUE(status.empty());
}

TEST_F(ConversionRun, TheSamePathForBothFilesFailsAndRestores) {
  ScratchDir dir;
  ConversionEngine engine;
  engine.m_strMutationFile = dir.write("mutation.itf", kMutation);
  engine.m_strOriginalFile = engine.m_strMutationFile;
  expectRestored(dir, engine, engine.OnStartConversion(), kMutation);
}

TEST_F(ConversionRun, ABoundaryLineWithoutVerticesFailsAndRestores) {
  for (const std::string& mutation :
       {kMutation,
        // The same at the very end of the file.
        crlf({"MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie", "OBJE 1 a"})}) {
    ScratchDir dir;
    ConversionEngine engine;
    const auto outcome = convertIn(dir, engine, kMutation, mutation);
    expectRestored(dir, engine, outcome.result, mutation);
    EXPECT_NE(outcome.result.cause.find(engine.m_strMutationFile), std::string::npos)
        << outcome.result.cause;
    EXPECT_EQ(outcome.status.size(), 1u);  // the files were open, no success text
  }
}

TEST_F(ConversionRun, AMissingMutationFileFailsWithoutCreatingOne) {
  ScratchDir dir;
  ConversionEngine engine;
  engine.m_strOriginalFile = dir.write("original.itf", kMutation);
  engine.m_strMutationFile = dir.file("mutation.itf");
  const RunResult result = engine.OnStartConversion();
  EXPECT_FALSE(result.succeeded);
  EXPECT_NE(result.cause.find(engine.m_strMutationFile), std::string::npos) << result.cause;
  EXPECT_FALSE(platform::pathExists(engine.m_strMutationFile));
  EXPECT_FALSE(platform::pathExists(dir.file("mutation.bak")));
  EXPECT_EQ(readFile(engine.m_strOriginalFile), kMutation);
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
  };
  const Case cases[] = {
      {original, mutation},                                 // the original is the backup name
      {(dir.path() / "." / "m17.bak").string(), mutation},  // the same, spelt differently
      {otherOriginal, bakMutation},                         // the mutation is its own backup
      {otherOriginal, ""},                                  // no mutation file chosen
  };
  for (const auto& c : cases) {
    ConversionEngine engine;
    engine.m_strOriginalFile = c.original;
    engine.m_strMutationFile = c.mutation;
    const RunResult result = engine.OnStartConversion();
    EXPECT_FALSE(result.succeeded) << c.original << " / " << c.mutation;
    EXPECT_FALSE(result.cause.empty());
  }
  EXPECT_EQ(readFile(original), "original\r\n");
  EXPECT_EQ(readFile(mutation), "mutation\r\n");
  EXPECT_EQ(readFile(otherOriginal), "other original\r\n");
  EXPECT_EQ(readFile(bakMutation), "mutation named .bak\r\n");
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
  testing::writeFile(".bak", "not a backup of abc\r\n");
  testing::writeFile("o.itf", "original\r\n");
  ConversionEngine engine;
  engine.m_strOriginalFile = "o.itf";
  engine.m_strMutationFile = "abc";
  const RunResult result = engine.OnStartConversion();
  EXPECT_EQ(readFile("abc"), "mutation\r\n");
  EXPECT_EQ(readFile(".bak"), "not a backup of abc\r\n");
  std::filesystem::current_path(before);
  EXPECT_FALSE(result.succeeded);
  EXPECT_FALSE(result.cause.empty());
}

}  // namespace
}  // namespace orvanto::conversion
