// The batch command's usage errors, help and failures, run as a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_convert.h"
#include "support/test_files.h"

namespace orvanto::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOriginal = crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie",
                                    "OBJE 1 a", "STPT 1 1", "LIPT 2 2", "ELIN", "ETAB"});
const std::string kMutation = crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie",
                                    "OBJE 7 b", "STPT 2 2", "LIPT 1 1", "ELIN", "ETAB"});

// The names of the files in a folder.
std::vector<std::string> filesIn(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ConvertCommand, UsageErrorsExitWithTwoAndTouchNoFile) {
  const std::vector<std::vector<std::string>> cases{
      {},
      {"-t"},
      {"original.itf"},  // a conversion needs both files
      {"-t", "original.itf"},
      {"original.itf", "mutation.itf", "third.itf"},
      {"-x", "original.itf", "mutation.itf"},
      {"original.itf", "mutation.itf", "--test"},
  };
  for (const auto& args : cases) {
    const ScratchDir dir;
    dir.write("original.itf", kOriginal);
    dir.write("mutation.itf", kMutation);
    std::string shown;
    for (const auto& arg : args) shown += " " + arg;
    for (const std::string lang : {"de_CH.UTF-8", "fr_CH.UTF-8"}) {
      const CommandResult result = runConvert(args, dir.path().string(), lang);
      EXPECT_EQ(result.exitStatus, 2) << shown;
      EXPECT_EQ(result.out, "") << shown;
      EXPECT_TRUE(contains(result.err, "orvanto-convert")) << shown << ": " << result.err;
      EXPECT_TRUE(contains(result.err, "--help")) << shown << ": " << result.err;
    }
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"mutation.itf", "original.itf"})) << shown;
    EXPECT_EQ(readFile(dir.file("mutation.itf")), kMutation) << shown;
  }
}

TEST(ConvertCommand, HelpExplainsTheUsageInTheUsersLanguage) {
  const ScratchDir dir;
  for (const std::string option : {"--help", "-h"}) {
    const CommandResult german = runConvert({option}, dir.path().string(), "de_CH.UTF-8");
    EXPECT_EQ(german.exitStatus, 0);
    EXPECT_EQ(german.err, "");
    EXPECT_TRUE(contains(german.out, "orvanto-convert [-t] ORIGINAL [MUTATION]")) << german.out;
    EXPECT_TRUE(contains(german.out, "Testmodus")) << german.out;

    const CommandResult french = runConvert({option}, dir.path().string(), "fr_CH.UTF-8");
    EXPECT_EQ(french.exitStatus, 0);
    EXPECT_TRUE(contains(french.out, "orvanto-convert [-t] ORIGINAL [MUTATION]")) << french.out;
    EXPECT_TRUE(contains(french.out, "mode test")) << french.out;
  }
  // Help wins over the paths and converts nothing.
  dir.write("original.itf", kOriginal);
  dir.write("mutation.itf", kMutation);
  const CommandResult result =
      runConvert({"original.itf", "mutation.itf", "--help"}, dir.path().string());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"mutation.itf", "original.itf"}));

  // Help that cannot be written is not reported as success.
  const int status = std::system((std::string(ORVANTO_CONVERT_BIN) + " --help >/dev/full").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(ConvertCommand, PathsBeginningWithADashFollowTheEndOfOptions) {
  const ScratchDir dir;
  dir.write("-original.itf", kOriginal);
  dir.write("-mutation.itf", kMutation);
  const CommandResult result =
      runConvert({"-t", "--", "-original.itf", "-mutation.itf"}, dir.path().string());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(readFile(dir.file("-mutation.bak")), kMutation);
  EXPECT_EQ(readFile(dir.file("-mutation.itf")), kMutation);  // reversed line 1 1 - 2 2: kept
}

const std::string kFailureGerman = "Es ist ein Fehler aufgetreten. Konvertierung angebrochen";
const std::string kFailureFrench = "Un erreur est rouver. Pas de conversion";

TEST(ConvertCommand, AMissingOriginalFailsAndLeavesTheMutationFileAsItWas) {
  for (const auto& [lang, failureText] :
       {std::pair<std::string, std::string>{"de_CH.UTF-8", kFailureGerman},
        std::pair<std::string, std::string>{"fr_CH.UTF-8", kFailureFrench}}) {
    const ScratchDir dir;
    const std::string mutation = dir.write("mutation.itf", kMutation);
    const std::string original = dir.file("no-such-original.itf");
    const CommandResult result = runConvert({original, mutation}, dir.path().string(), lang);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");  // the status line is shown only once the files are open
    EXPECT_TRUE(contains(result.err, failureText)) << result.err;
    EXPECT_TRUE(contains(result.err, original)) << result.err;
    EXPECT_EQ(readFile(mutation), kMutation);
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"mutation.itf"});
  }
}

TEST(ConvertCommand, AFailureDuringTheLinesRestoresTheMutationFile) {
  // A boundary line of the mutation without vertices stops the run after the status line.
  const ScratchDir dir;
  const std::string broken =
      crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie", "OBJE 7 b", "STPT 2 2",
            "LIPT 1 1", "ELIN", "OBJE 8 c", "ELIN", "ETAB"});
  dir.write("original.itf", kOriginal);
  const std::string mutation = dir.write("mutation.itf", broken);
  const CommandResult result = runConvert({"original.itf", mutation}, dir.path().string());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, mutation + "  wird konvertiert\n");
  EXPECT_TRUE(contains(result.err, kFailureGerman)) << result.err;
  EXPECT_TRUE(contains(result.err, mutation)) << result.err;
  EXPECT_TRUE(contains(result.err, "OBJE 8 c")) << result.err;
  EXPECT_EQ(readFile(mutation), broken);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"mutation.itf", "original.itf"}));
}

TEST(ConvertCommand, AMissingMutationFileFails) {
  const ScratchDir dir;
  dir.write("original.itf", kOriginal);
  const CommandResult result = runConvert({"original.itf", "mutation.itf"}, dir.path().string());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(contains(result.err, kFailureGerman)) << result.err;
  EXPECT_TRUE(contains(result.err, "mutation.itf")) << result.err;
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"original.itf"});
}

}  // namespace
}  // namespace orvanto::testing
