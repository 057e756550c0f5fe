// The batch command as a user runs it, as a child process: usage errors, help, options,
// the status lines, and failures reported in the user's language.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/batch_command.h"
#include "support/test_files.h"

namespace orvanto::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOriginal = crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie",
                                    "OBJE 1 a", "STPT 1 1", "LIPT 2 2", "ELIN", "ETAB"});
const std::string kMutation = crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie",
                                    "OBJE 7 b", "STPT 2 2", "LIPT 1 1", "ELIN", "ETAB"});

const std::string kDoneTestMode = "Konvertierung im Testmodus erfolgreich abgeschlossen. ";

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

// Runs the command in `dir` with the locale `lang`.
CommandResult runIn(const ScratchDir& dir, const std::vector<std::string>& args,
                    const std::string& lang = "de_CH.UTF-8") {
  CommandOptions options;
  options.workDir = dir.path().string();
  options.lang = lang;
  return runBatchCommand(args, options);
}

// ---- Usage --------------------------------------------------------------------------

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string german;  // the line that says what is wrong
  std::string french;
};
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitWithTwoSayWhatIsWrongAndTouchNoFile) {
  const UsageCase& c = GetParam();
  const ScratchDir dir;
  dir.write("original.itf", kOriginal);
  dir.write("mutation.itf", kMutation);
  for (const std::string lang : {"de_CH.UTF-8", "fr_CH.UTF-8"}) {
    SCOPED_TRACE(lang);
    const CommandResult result = runIn(dir, c.args, lang);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              lang[0] == 'f'
                  ? "orvanto-convert: " + c.french + "\nPour l'aide : orvanto-convert --help\n"
                  : "orvanto-convert: " + c.german + "\nHilfe: orvanto-convert --help\n");
  }
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"mutation.itf", "original.itf"}));
  EXPECT_EQ(readFile(dir.file("mutation.itf")), kMutation);
}

const std::string kBothGerman = "ORIGINAL und MUTATION angeben";
const std::string kBothFrench = "indiquez ORIGINAL et MUTATION";
const std::string kNeedsTwoGerman = "eine Konvertierung braucht ORIGINAL und MUTATION";
const std::string kNeedsTwoFrench = "une conversion demande ORIGINAL et MUTATION";

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(
        UsageCase{"NoArguments", {}, kBothGerman, kBothFrench},
        UsageCase{"TestModeOnly", {"-t"}, kBothGerman, kBothFrench},
        UsageCase{"OnePath", {"original.itf"}, kNeedsTwoGerman, kNeedsTwoFrench},
        UsageCase{"TestModeAndOnePath", {"-t", "original.itf"}, kNeedsTwoGerman, kNeedsTwoFrench},
        UsageCase{
            "ThreePaths", {"original.itf", "mutation.itf", "third.itf"}, kBothGerman, kBothFrench},
        UsageCase{"UnknownOption",
                  {"-x", "original.itf", "mutation.itf"},
                  "unbekannte Option: -x",
                  "option inconnue : -x"},
        UsageCase{"UnknownLongOptionLast",
                  {"original.itf", "mutation.itf", "--test"},
                  "unbekannte Option: --test",
                  "option inconnue : --test"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(ConvertCommand, HelpExplainsTheUsageInTheUsersLanguage) {
  const ScratchDir dir;
  for (const std::string option : {"--help", "-h"}) {
    const CommandResult german = runIn(dir, {option}, "de_CH.UTF-8");
    EXPECT_EQ(german.status, 0);
    EXPECT_EQ(german.err, "");
    EXPECT_TRUE(contains(german.out, "orvanto-convert [-t] ORIGINAL [MUTATION]")) << german.out;
    EXPECT_TRUE(contains(german.out, "Testmodus")) << german.out;
    EXPECT_TRUE(contains(german.out, "Gegenst\u00fcck")) << german.out;

    const CommandResult french = runIn(dir, {option}, "fr_CH.UTF-8");
    EXPECT_EQ(french.status, 0);
    EXPECT_TRUE(contains(french.out, "orvanto-convert [-t] ORIGINAL [MUTATION]")) << french.out;
    EXPECT_TRUE(contains(french.out, "mode test")) << french.out;
    EXPECT_TRUE(contains(french.out, "r\u00e9\u00e9crit")) << french.out;
  }
  // Help wins over the paths and converts nothing.
  dir.write("original.itf", kOriginal);
  dir.write("mutation.itf", kMutation);
  const CommandResult result = runIn(dir, {"original.itf", "mutation.itf", "--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"mutation.itf", "original.itf"}));

  // Help that cannot be written is not reported as success.
#if defined(_WIN32)
  // Windows has no device that is always full: a pipe whose reader has gone fails alike.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, &inherit, 0));
  ::CloseHandle(reader);
  CommandOptions toClosedPipe;
  toClosedPipe.stdoutHandle = writer;
  const CommandResult unwritten = runBatchCommand({"--help"}, toClosedPipe);
  ::CloseHandle(writer);
  EXPECT_EQ(unwritten.status, 1);
#else
  const int status = std::system((std::string(ORVANTO_CONVERT_BIN) + " --help >/dev/full").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
#endif
}

TEST(ConvertCommand, PathsBeginningWithADashFollowTheEndOfOptions) {
  const ScratchDir dir;
  dir.write("-original.itf", kOriginal);
  dir.write("-mutation.itf", kMutation);
  const CommandResult result = runIn(dir, {"-t", "--", "-original.itf", "-mutation.itf"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFile(dir.file("-mutation.bak")), kMutation);
  EXPECT_EQ(readFile(dir.file("-mutation.itf")), kMutation);  // reversed line 1 1 - 2 2: kept
}

// ---- Whole runs ---------------------------------------------------------------------

TEST(ConvertCommand, TestModeMayStandFirstOrLastAndRelativePathsWork) {
  const std::string folder = fixture("conversion/french-model");
  for (const auto& args : {std::vector<std::string>{"-t", "o.itf", "m.itf"},
                           std::vector<std::string>{"o.itf", "m.itf", "-t"}}) {
    const ScratchDir dir;
    dir.write("o.itf", readFile(folder + "/original.itf"));
    dir.write("m.itf", readFile(folder + "/mutation.itf"));
    const CommandResult result = runIn(dir, args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "m.itf  wird konvertiert\n" + kDoneTestMode + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(dir.file("m.itf")), readFile(folder + "/expected-test-mode.itf"));
    EXPECT_EQ(readFile(dir.file("m.bak")), readFile(folder + "/mutation.itf"));
    EXPECT_EQ(readFile(dir.file("o.itf")), readFile(folder + "/original.itf"));
  }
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
    const ScratchDir dir;
    const std::string folder = fixture("conversion/vd-model");
    dir.write("original.itf", readFile(folder + "/original.itf"));
    dir.write("mutation.itf", readFile(folder + "/mutation.itf"));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"original.itf", "mutation.itf"});
    const CommandResult result = runIn(dir, args, "fr_CH.UTF-8");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "mutation.itf  en train de convertir\n" + c.done + "\n");
    EXPECT_EQ(result.err, "");
  }
}

// Names outside ASCII reach the command intact (on Windows through the wide command line)
// and the status line shows them as given, byte for byte.
TEST(ConvertCommand, ConvertsTheExamplePairInAFolderWithUmlautsAndBlanks) {
  const ScratchDir dir;
  const std::string folder = dir.file("Vermessung Z\u00fcrich");
  fs::create_directory(pathOf(folder));
  const std::string original = folder + "/original.itf";
  const std::string mutation = folder + "/Mutation \u00e4 1.itf";
  writeFile(original, readFile(fixture("../../examples/original.itf")));
  writeFile(mutation, readFile(fixture("../../examples/mutation.itf")));

  for (const std::string lang : {"de_CH.UTF-8", "fr_CH.UTF-8"}) {
    SCOPED_TRACE(lang);
    writeFile(mutation, readFile(fixture("../../examples/mutation.itf")));
    CommandOptions options;
    options.lang = lang;
    const CommandResult result = runBatchCommand({original, mutation}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, lang[0] == 'f' ? mutation +
                                               "  en train de convertir\n"
                                               "Conversion terminer avec succes\n"
                                         : mutation +
                                               "  wird konvertiert\n"
                                               "Konvertierung erfolgreich abgeschlossen\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(mutation), readFile(fixture("../../examples/expected.itf")));
    EXPECT_EQ(readFile(folder + "/Mutation \u00e4 1.bak"),
              readFile(fixture("../../examples/mutation.itf")));
  }
}

// ---- Failures -----------------------------------------------------------------------

// A failure: exit status 1, the failure message and caption for a conversion, then the
// cause (which file, what happened) in the user's language; the files as they were.
struct FailureCase {
  const char* name;
  std::function<std::vector<std::string>(const ScratchDir&)> prepare;  // returns the args
  bool started;  // the status line showed the run under way
  std::string germanCause;
  std::string frenchCause;
  bool conversion = true;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

const std::string kBrokenMutation =
    crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie", "OBJE 7 b", "STPT 2 2",
          "LIPT 1 1", "ELIN", "OBJE 8 c", "ELIN", "ETAB"});

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, ReportTheFileAndWhatHappenedInTheUsersLanguage) {
  const FailureCase& c = GetParam();
  for (const std::string lang : {"de_CH.UTF-8", "fr_CH.UTF-8"}) {
    SCOPED_TRACE(lang);
    const ScratchDir dir;
    const std::vector<std::string> args = c.prepare(dir);
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& name : filesIn(dir)) {
      before.emplace_back(name,
                          fs::is_directory(dir.file(name)) ? "<folder>" : readFile(dir.file(name)));
    }
    const bool french = lang[0] == 'f';
    const CommandResult result = runIn(dir, args, lang);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, !c.started ? ""
                          : french   ? "m.itf  en train de convertir\n"
                                     : "m.itf  wird konvertiert\n");
    const std::string report =
        !c.conversion ? std::string()
        : french      ? "Erreur: Un erreur est rouver. Pas de conversion\n"
                      : "Fehler: Es ist ein Fehler aufgetreten. Konvertierung angebrochen\n";
    EXPECT_EQ(result.err, report + (french ? c.frenchCause : c.germanCause) + "\n");
    std::vector<std::pair<std::string, std::string>> after;
    for (const std::string& name : filesIn(dir)) {
      after.emplace_back(name,
                         fs::is_directory(dir.file(name)) ? "<folder>" : readFile(dir.file(name)));
    }
    EXPECT_EQ(after, before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        FailureCase{"AbsentOriginal",
                    [](const ScratchDir& dir) {
                      dir.write("m.itf", kMutation);
                      return std::vector<std::string>{"absent.itf", "m.itf"};
                    },
                    false,  // the status line is shown only once the files are open
                    "absent.itf: kann nicht zum Lesen ge\u00f6ffnet werden: Datei nicht gefunden",
                    "absent.itf : ne peut pas \u00eatre ouvert en lecture : fichier introuvable"},
        FailureCase{"MissingMutation",
                    [](const ScratchDir& dir) {
                      dir.write("o.itf", kOriginal);
                      return std::vector<std::string>{"o.itf", "m.itf"};
                    },
                    false, "m.itf: Mutationsdatei nicht gefunden",
                    "m.itf : fichier de mutation introuvable"},
        FailureCase{"SameFileTwice",
                    [](const ScratchDir& dir) {
                      dir.write("m.itf", kMutation);
                      return std::vector<std::string>{"m.itf", "m.itf"};
                    },
                    false,
                    "m.itf: die Mutationsdatei ist dieselbe Datei wie die Originaldatei m.itf",
                    "m.itf : le fichier de mutation est le m\u00eame fichier que le fichier "
                    "original m.itf"},
        FailureCase{"FolderAsMutation",
                    [](const ScratchDir& dir) {
                      dir.write("o.itf", kOriginal);
                      fs::create_directory(dir.file("m.itf"));
                      return std::vector<std::string>{"o.itf", "m.itf"};
                    },
                    false, "m.itf: die Mutationsdatei ist ein Ordner",
                    "m.itf : le fichier de mutation est un dossier"},
        // The run stops after the status line; the mutation file is restored.
        FailureCase{"BoundaryLineWithoutVertices",
                    [](const ScratchDir& dir) {
                      dir.write("o.itf", kOriginal);
                      dir.write("m.itf", kBrokenMutation);
                      return std::vector<std::string>{"o.itf", "m.itf"};
                    },
                    true, "m.itf: die Grenzlinie \"OBJE 8 c\" hat keine St\u00fctzpunkte",
                    "m.itf : la ligne de limite \"OBJE 8 c\" n'a aucun sommet"},
        // A string table tool names the file and the reason, without the conversion's
        // failure message.
        FailureCase{"ScriptMissing",
                    [](const ScratchDir&) { return std::vector<std::string>{"strings.rc"}; }, false,
                    "strings.rc: kann nicht zum Lesen ge\u00f6ffnet werden: Datei nicht gefunden",
                    "strings.rc : ne peut pas \u00eatre ouvert en lecture : fichier introuvable",
                    false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The same failure with absolute paths: the cause names the file as the user wrote it.
TEST(ConvertCommand, TheCauseNamesThePathAsGiven) {
  const ScratchDir dir;
  const std::string mutation = dir.write("mutation.itf", kMutation);
  const std::string original = dir.file("no-such-original.itf");
  const CommandResult result = runIn(dir, {original, mutation});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(contains(result.err, original + ": kann nicht zum Lesen ge\u00f6ffnet werden"))
      << result.err;
  EXPECT_EQ(readFile(mutation), kMutation);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"mutation.itf"});
}

}  // namespace
}  // namespace orvanto::testing
