// Whole files: the fixture pairs and the example pair converted by the start command, with
// the output compared byte for byte to the expected file, the backup, the original and the
// status texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/start_command.h"
#include "support/conversion_run.h"
#include "support/test_files.h"
#include "text/text_catalogue.h"

namespace orvanto::conversion {
namespace {

using testing::fixture;
using testing::readFile;
using testing::ScratchDir;

const std::string kExamplesDir = testing::bytesOf(
    std::filesystem::path(ORVANTO_FIXTURES_DIR).parent_path().parent_path() / "examples");

struct PairCase {
  const char* name;
  std::string folder;  // holds original.itf, mutation.itf and the expected file
  bool testMode;
  std::string expected;
  std::string doneText;
};

const std::string kDone = "Konvertierung erfolgreich abgeschlossen";
const std::string kDoneTestMode = "Konvertierung im Testmodus erfolgreich abgeschlossen. ";

std::vector<PairCase> pairCases() {
  const std::string base = fixture("conversion/");
  return {
      {"FrenchModel", base + "french-model", false, "expected.itf", kDone},
      {"FrenchModelTestMode", base + "french-model", true, "expected-test-mode.itf", kDoneTestMode},
      {"VdModel", base + "vd-model", false, "expected.itf", kDone},
      {"RealisticGermanCantonalModel", base + "realistic-bern", false, "expected.itf", kDone},
      {"Examples", kExamplesDir, false, "expected.itf", kDone},
  };
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class FixturePair : public ::testing::TestWithParam<PairCase> {
 protected:
  void SetUp() override { text::setUiLanguage(text::Language::German); }
};

TEST_P(FixturePair, ConvertsTheMutationIntoTheExpectedFile) {
  const PairCase& c = GetParam();
  const ScratchDir dir;
  const std::string originalBytes = readFile(c.folder + "/original.itf");
  const std::string mutationBytes = readFile(c.folder + "/mutation.itf");
  const auto outcome = testing::convertIn(dir, originalBytes, mutationBytes, c.testMode);

  EXPECT_TRUE(outcome.result.succeeded) << outcome.result.cause;
  EXPECT_EQ(outcome.result.kind, RunResult::Kind::Conversion);
  EXPECT_EQ(outcome.result.cause, "");
  EXPECT_EQ(outcome.status, (std::vector<std::string>{
                                dir.file("mutation.itf") + "  wird konvertiert", c.doneText}));
  EXPECT_EQ(outcome.output, readFile(c.folder + "/" + c.expected));
  EXPECT_EQ(outcome.backup, mutationBytes);
  EXPECT_EQ(readFile(dir.file("original.itf")), originalBytes);
}

INSTANTIATE_TEST_SUITE_P(Conversion, FixturePair, ::testing::ValuesIn(pairCases()),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(FixturePairs, ASecondRunReplacesTheBackupByTheFirstResult) {
  const ScratchDir dir;
  const std::string folder = fixture("conversion/french-model");
  const Request request{dir.write("original.itf", readFile(folder + "/original.itf")),
                        dir.write("mutation.itf", readFile(folder + "/mutation.itf"))};
  for (int run = 0; run < 2; ++run) {
    const RunResult result = runStartCommand(request);
    ASSERT_TRUE(result.succeeded) << result.cause;
  }
  // The lines marked "@" by the first run are never matched again, and the kept lines keep
  // their counterparts, so the second result equals the first.
  EXPECT_EQ(readFile(dir.file("mutation.bak")), readFile(folder + "/expected.itf"));
  EXPECT_EQ(readFile(dir.file("mutation.itf")), readFile(folder + "/expected.itf"));
}

}  // namespace
}  // namespace orvanto::conversion
