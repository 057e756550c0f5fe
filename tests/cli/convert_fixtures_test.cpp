// The batch command on the fixture pairs and the example pair: whole output files, the
// backup, the status texts and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/run_convert.h"
#include "support/test_files.h"

namespace orvanto::testing {
namespace {

namespace fs = std::filesystem;

// Runs the real convert command as a child process on copies of fixture folders and compares whole
// files and texts with what is expected. Each test copies an original and a mutation into its own
// scratch folder, because the command rewrites the mutation in place and leaves a backup beside
// it. The parameterized test covers the table of fixture pairs, while the plain tests cover
// argument order, relative paths, French texts and a repeated run.
const std::string kExamplesDir =
    fs::path(ORVANTO_FIXTURES_DIR).parent_path().parent_path() / "examples";

// One parameterized run. `expected` is a file name inside `folder`, and `doneText` is the last
// status line without its newline.
struct PairCase {
  const char* name;
  std::string folder;  // holds original.itf, mutation.itf and the expected file
  std::vector<std::string> options;
  std::string expected;
  std::string doneText;
};

const std::string kDone = "Konvertierung erfolgreich abgeschlossen";
// The blank at the end belongs to the expected output: the tests compare the whole text, so
// trimming it here makes the test mode cases fail.
const std::string kDoneTestMode = "Konvertierung im Testmodus erfolgreich abgeschlossen. ";

std::vector<PairCase> pairCases() {
  const std::string base = fixture("conversion/");
  return {
      {"FrenchModel", base + "french-model", {}, "expected.itf", kDone},
      {"FrenchModelTestModeFirst",
       base + "french-model",
       {"-t"},
       "expected-test-mode.itf",
       kDoneTestMode},
      {"VdModel", base + "vd-model", {}, "expected.itf", kDone},
      {"RealisticGermanCantonalModel", base + "realistic-bern", {}, "expected.itf", kDone},
      {"Examples", kExamplesDir, {}, "expected.itf", kDone},
  };
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class FixturePair : public ::testing::TestWithParam<PairCase> {};

TEST_P(FixturePair, ConvertsTheMutationIntoTheExpectedFile) {
  const PairCase& c = GetParam();
  const ScratchDir dir;
  // Held in memory so that the backup and the untouched original can be compared with the input
  // after the run.
  const std::string originalBytes = readFile(c.folder + "/original.itf");
  const std::string mutationBytes = readFile(c.folder + "/mutation.itf");
  const std::string original = dir.write("original.itf", originalBytes);
  const std::string mutation = dir.write("mutation.itf", mutationBytes);

  // Options go before the two paths here, giving for example `-t original mutation`; the reverse
  // order has its own test below.
  std::vector<std::string> args = c.options;
  args.push_back(original);
  args.push_back(mutation);
  const CommandResult result = runConvert(args, dir.path().string());

  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // The status line repeats the mutation's path exactly as it was passed, here the one `write`
  // returned.
  EXPECT_EQ(result.out, mutation + "  wird konvertiert\n" + c.doneText + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(readFile(mutation), readFile(c.folder + "/" + c.expected));
  EXPECT_EQ(readFile(dir.file("mutation.bak")), mutationBytes);
  EXPECT_EQ(readFile(original), originalBytes);
}

INSTANTIATE_TEST_SUITE_P(Conversion, FixturePair, ::testing::ValuesIn(pairCases()),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                           // GoogleTest needs these names to be unique and free of blanks and
                           // punctuation, which limits what `PairCase::name` may hold.
                           return std::string(info.param.name);
                         });

TEST(ConvertCommand, TestModeMayStandLastAndRelativePathsWork) {
  const ScratchDir dir;
  const std::string folder = fixture("conversion/french-model");
  dir.write("o.itf", readFile(folder + "/original.itf"));
  dir.write("m.itf", readFile(folder + "/mutation.itf"));
  // The bare file names resolve because `runConvert` changes the child's working folder to the
  // scratch folder before it starts the command.
  const CommandResult result = runConvert({"o.itf", "m.itf", "-t"}, dir.path().string());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "m.itf  wird konvertiert\n" + kDoneTestMode + "\n");
  EXPECT_EQ(readFile(dir.file("m.itf")), readFile(folder + "/expected-test-mode.itf"));
  EXPECT_EQ(readFile(dir.file("m.bak")), readFile(folder + "/mutation.itf"));
}

TEST(ConvertCommand, SpeaksFrenchWhenTheLocaleSaysSo) {
  struct Case {
    std::vector<std::string> options;
    std::string done;
  };
  const Case cases[] = {
      {{}, "Conversion terminer avec succes"},
      {{"-t"}, "Conversion en mode test terminer avec succes"},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, since the previous run has already rewritten its mutation.
    const ScratchDir dir;
    const std::string folder = fixture("conversion/vd-model");
    dir.write("original.itf", readFile(folder + "/original.itf"));
    dir.write("mutation.itf", readFile(folder + "/mutation.itf"));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"original.itf", "mutation.itf"});
    // `runConvert` drops the inherited locale variables, so this LANG value alone selects the
    // language, whatever the tester's machine uses.
    const CommandResult result = runConvert(args, dir.path().string(), "fr_CH.UTF-8");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "mutation.itf  en train de convertir\n" + c.done + "\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST(ConvertCommand, ASecondRunReplacesTheBackupByTheFirstResult) {
  const ScratchDir dir;
  const std::string folder = fixture("conversion/french-model");
  dir.write("original.itf", readFile(folder + "/original.itf"));
  dir.write("mutation.itf", readFile(folder + "/mutation.itf"));
  // The first run saves the fixture's mutation as the backup and writes the expected file; the
  // second takes that result as input, so its backup must equal the expected file. A failed run
  // ends the test at once, as the comparisons below need both.
  for (int run = 0; run < 2; ++run) {
    const CommandResult result = runConvert({"original.itf", "mutation.itf"}, dir.path().string());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
  }
  // The lines marked "@" by the first run are never matched again, and the kept lines keep
  // their counterparts, so the second result equals the first.
  EXPECT_EQ(readFile(dir.file("mutation.bak")), readFile(folder + "/expected.itf"));
  EXPECT_EQ(readFile(dir.file("mutation.itf")), readFile(folder + "/expected.itf"));
}

}  // namespace
}  // namespace orvanto::testing
