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
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/batch_command.h"
#include "support/test_files.h"

namespace orvanto::testing {
namespace {

namespace fs = std::filesystem;

// The smallest pair a conversion accepts: one boundary table with one line from 1 1 to 2 2. Tests
// use it where the files only have to be valid or have to stay as they are; tests of the summary
// and its counts use the fixture folders and the example pair instead.
const std::string kOriginal = crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie",
                                    "OBJE 1 a", "STPT 1 1", "LIPT 2 2", "ELIN", "ETAB"});
// The same line as in kOriginal, run from 2 2 back to 1 1 under another object number and name. It
// still counts as the same line, so a test mode run writes these bytes back unchanged. A test that
// needs to see a file change can't use this pair.
const std::string kMutation = crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie",
                                    "OBJE 7 b", "STPT 2 2", "LIPT 1 1", "ELIN", "ETAB"});

// The blank before the closing quote belongs to the expected output: the German test mode text
// ends with one, while the normal German text and both French ones don't. Trimming it breaks the
// comparison of the whole output.
const std::string kDoneTestMode = "Konvertierung im Testmodus erfolgreich abgeschlossen. ";

// The names of the files in a folder.
std::vector<std::string> filesIn(const ScratchDir& dir) {
  // Subfolders would be listed by name as well, but not what lies in them. Comparing the full list
  // is how the tests notice a stray backup, report or map.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no fixed order. Sorting makes the result comparable
  // with a literal list, which therefore has to be written in sorted order too, such as
  // mutation.bak, mutation.itf, original.itf.
  std::sort(names.begin(), names.end());
  return names;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs the command in `dir` with the locale `lang`.
CommandResult runIn(const ScratchDir& dir, const std::vector<std::string>& args,
                    const std::string& lang = "de_CH.UTF-8") {
  // With the scratch folder as working folder, tests can pass bare names such as m.itf and expect
  // the same bare names in the status lines and messages. Files the command creates beside them,
  // or under a relative report path, land there as well.
  CommandOptions options;
  options.workDir = dir.path().string();
  options.lang = lang;
  return runBatchCommand(args, options);
}

// ---- Usage --------------------------------------------------------------------------

struct UsageCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and made of
  // ASCII letters and digits.
  const char* name;
  std::vector<std::string> args;
  // Holds the message alone. The test puts "orvanto-convert: " before it and the line pointing to
  // --help after it, in the matching language.
  std::string german;  // the line that says what is wrong
  std::string french;
};
// GoogleTest finds this overload by the argument's namespace and prints the case's name in its
// output; without it, it would fall back to dumping the struct's bytes.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Status 2 is kept for usage errors, and tests further down expect 1 for runs that fail. Both
// languages share one folder here because neither run may write to it, so the file list checked at
// the end covers both.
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
    // The first letter of the locale picks the expected text: "fr_CH.UTF-8" starts with f,
    // "de_CH.UTF-8" doesn't. The French help line has a blank before its colon, the German one has
    // none.
    EXPECT_EQ(result.err,
              lang[0] == 'f'
                  ? "orvanto-convert: " + c.french + "\nPour l'aide : orvanto-convert --help\n"
                  : "orvanto-convert: " + c.german + "\nHilfe: orvanto-convert --help\n");
  }
  // The exact list also rules out a mutation.bak, a report or a map file, which a check of the
  // mutation's content alone would miss.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"mutation.itf", "original.itf"}));
  EXPECT_EQ(readFile(dir.file("mutation.itf")), kMutation);
}

// Expected when no path is given at all, and also when a string table script is followed by
// further paths. A single path that is no string table file gets the kNeedsTwo texts instead.
const std::string kBothGerman = "ORIGINAL und MUTATION angeben";
const std::string kBothFrench = "indiquez ORIGINAL et MUTATION";
const std::string kNeedsTwoGerman = "eine Konvertierung braucht ORIGINAL und MUTATION";
const std::string kNeedsTwoFrench = "une conversion demande ORIGINAL et MUTATION";

// The folder holds just original.itf and mutation.itf, yet several cases name files that don't
// exist, such as m2.itf or strings.rc. They still expect the usage message, so the arguments have
// to be judged before a missing file is noticed. In the cases with several mutations, r.json and
// m.geojson are refused because no folder of that name exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(
        UsageCase{"NoArguments", {}, kBothGerman, kBothFrench},
        UsageCase{"TestModeOnly", {"-t"}, kBothGerman, kBothFrench},
        UsageCase{"OnePath", {"original.itf"}, kNeedsTwoGerman, kNeedsTwoFrench},
        UsageCase{"TestModeAndOnePath", {"-t", "original.itf"}, kNeedsTwoGerman, kNeedsTwoFrench},
        UsageCase{"UnknownOption",
                  {"-x", "original.itf", "mutation.itf"},
                  "unbekannte Option: -x",
                  "option inconnue : -x"},
        UsageCase{"UnknownLongOptionLast",
                  {"original.itf", "mutation.itf", "--test"},
                  "unbekannte Option: --test",
                  "option inconnue : --test"},
        UsageCase{"ReportWithoutPath",
                  {"original.itf", "mutation.itf", "--report"},
                  "--report braucht einen Dateinamen",
                  "--report demande un nom de fichier"},
        UsageCase{"ReportWithAnEmptyPath",
                  {"--report=", "original.itf", "mutation.itf"},
                  "--report braucht einen Dateinamen",
                  "--report demande un nom de fichier"},
        UsageCase{"ReportOfAStringTableTool",
                  {"--report", "r.json", "strings.rc"},
                  "--report gilt nur f\u00fcr eine Konvertierung",
                  "--report ne vaut que pour une conversion"},
        UsageCase{"MapWithoutPath",
                  {"original.itf", "mutation.itf", "--map"},
                  "--map braucht einen Dateinamen",
                  "--map demande un nom de fichier"},
        UsageCase{"MapWithAnEmptyPath",
                  {"--map=", "original.itf", "mutation.itf"},
                  "--map braucht einen Dateinamen",
                  "--map demande un nom de fichier"},
        UsageCase{"MapOfAStringTableTool",
                  {"strings.rc.csv", "--map=m.geojson"},
                  "--map gilt nur f\u00fcr eine Konvertierung",
                  "--map ne vaut que pour une conversion"},
        UsageCase{"AStringTableToolWithSeveralPaths",
                  {"strings.rc", "a.itf", "b.itf"},
                  kBothGerman,
                  kBothFrench},
        UsageCase{"ReportsOfSeveralMutationsInAFile",
                  {"--report", "r.json", "original.itf", "mutation.itf", "m2.itf"},
                  "--report braucht bei mehreren Mutationsdateien einen bestehenden Ordner",
                  "--report demande un dossier existant pour plusieurs fichiers de mutation"},
        UsageCase{"MapsOfSeveralMutationsInAFile",
                  {"--map=m.geojson", "original.itf", "mutation.itf", "m2.itf"},
                  "--map braucht bei mehreren Mutationsdateien einen bestehenden Ordner",
                  "--map demande un dossier existant pour plusieurs fichiers de mutation"},
        UsageCase{"NoJobs",
                  {"-j", "0", "original.itf", "mutation.itf"},
                  "-j braucht eine ganze Zahl ab 1",
                  "-j demande un nombre entier \u00e0 partir de 1"},
        UsageCase{"JobsWithoutCount",
                  {"original.itf", "mutation.itf", "--jobs"},
                  "-j braucht eine ganze Zahl ab 1",
                  "-j demande un nombre entier \u00e0 partir de 1"},
        UsageCase{"JobsNotANumber",
                  {"-jx", "original.itf", "mutation.itf"},
                  "-j braucht eine ganze Zahl ab 1",
                  "-j demande un nombre entier \u00e0 partir de 1"},
        UsageCase{"PreviewOfAStringTableTool",
                  {"--dry-run", "strings.rc"},
                  "--dry-run gilt nur f\u00fcr eine Konvertierung",
                  "--dry-run ne vaut que pour une conversion"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(ConvertCommand, HelpExplainsTheUsageInTheUsersLanguage) {
  const ScratchDir dir;
  for (const std::string option : {"--help", "-h"}) {
    const CommandResult german = runIn(dir, {option}, "de_CH.UTF-8");
    EXPECT_EQ(german.status, 0);
    EXPECT_EQ(german.err, "");
    EXPECT_TRUE(
        contains(german.out, "orvanto-convert [-t] [--report DATEI] [--map DATEI] [--dry-run]"))
        << german.out;
    EXPECT_TRUE(contains(german.out, "Testmodus")) << german.out;
    EXPECT_TRUE(contains(german.out, "Gegenst\u00fcck")) << german.out;

    const CommandResult french = runIn(dir, {option}, "fr_CH.UTF-8");
    EXPECT_EQ(french.status, 0);
    EXPECT_TRUE(
        contains(french.out, "orvanto-convert [-t] [--report FICHIER] [--map FICHIER] [--dry-run]"))
        << french.out;
    EXPECT_TRUE(contains(french.out, "mode test")) << french.out;
    EXPECT_TRUE(contains(french.out, "r\u00e9\u00e9crit")) << french.out;
  }
  // Help wins over the paths and converts nothing.
  dir.write("original.itf", kOriginal);
  dir.write("mutation.itf", kMutation);
  // The paths come first and would make a valid conversion, so a command that started work before
  // reading the last argument would leave a mutation.bak and fail the file list check.
  const CommandResult result = runIn(dir, {"original.itf", "mutation.itf", "--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"mutation.itf", "original.itf"}));

  // Help that cannot be written is not reported as success.
#if defined(_WIN32)
  // Windows has no device that is always full: a pipe whose reader has gone fails alike.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  // The security attributes make both ends inheritable, which the child needs in order to write to
  // the pipe. That is also why the reader is closed before the child starts: a child that
  // inherited it would keep the pipe alive, and the write would not fail.
  ASSERT_TRUE(::CreatePipe(&reader, &writer, &inherit, 0));
  ::CloseHandle(reader);
  CommandOptions toClosedPipe;
  // The writer stays open in this process until the child has ended, so that the handle is still
  // valid when the child is started with it.
  toClosedPipe.stdoutHandle = writer;
  const CommandResult unwritten = runBatchCommand({"--help"}, toClosedPipe);
  ::CloseHandle(writer);
  EXPECT_EQ(unwritten.status, 1);
#else
  // On Linux a write to /dev/full fails as if the disk were full. The redirection needs a shell,
  // hence std::system instead of runBatchCommand.
  const int status = std::system((std::string(ORVANTO_CONVERT_BIN) + " --help >/dev/full").c_str());
  // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only after a
  // normal exit, so the test stops here if the child was killed by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
#endif
}

// Without "--" these names would be read as unknown options. The -t stands before it and so still
// counts as an option.
TEST(ConvertCommand, PathsBeginningWithADashFollowTheEndOfOptions) {
  const ScratchDir dir;
  dir.write("-original.itf", kOriginal);
  dir.write("-mutation.itf", kMutation);
  const CommandResult result = runIn(dir, {"-t", "--", "-original.itf", "-mutation.itf"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The backup takes the mutation's name with .bak in place of .itf, and holds the bytes from
  // before the run.
  EXPECT_EQ(readFile(dir.file("-mutation.bak")), kMutation);
  EXPECT_EQ(readFile(dir.file("-mutation.itf")), kMutation);  // reversed line 1 1 - 2 2: kept
}

// ---- Whole runs ---------------------------------------------------------------------

TEST(ConvertCommand, TestModeMayStandFirstOrLastAndRelativePathsWork) {
  const std::string folder = fixture("conversion/french-model");
  for (const auto& args : {std::vector<std::string>{"-t", "o.itf", "m.itf"},
                           std::vector<std::string>{"o.itf", "m.itf", "-t"}}) {
    // A new folder for each order of arguments, because a run rewrites m.itf and leaves m.bak; the
    // second pass would otherwise start from a converted file.
    const ScratchDir dir;
    dir.write("o.itf", readFile(folder + "/original.itf"));
    dir.write("m.itf", readFile(folder + "/mutation.itf"));
    const CommandResult result = runIn(dir, args);
    EXPECT_EQ(result.status, 0) << result.err;
    // The status texts, then the summary: the fixture's land cover lines 11 and 12 kept, 13
    // marked and split, ring 14 replaced, 16 marked; the surface element marked; the real
    // estate lines 51 and 52 kept; three point tables emptied.
    EXPECT_EQ(result.out,
              "m.itf  wird konvertiert\n" + kDoneTestMode +
                  "\n"
                  "SurfaceCS_Geometrie: 5 Grenzlinien \u2013 2 identisch, 1 Ring ersetzt, 2 "
                  "markiert (davon 1 schon \u201e@\u201c), 1 Teilst\u00fcck abgetrennt\n"
                  "Element_surfacique_Geometrie: 1 Grenzlinie \u2013 1 markiert\n"
                  "Bien_fonds_Geometrie: 2 Grenzlinien \u2013 2 identisch\n"
                  "Couverture_du_sol.Point_particulier: Inhalt entfernt (2 Zeilen)\n"
                  "PosPoint_particulier: Inhalt entfernt (1 Zeile)\n"
                  "Objets_divers.Point_particulier: Inhalt entfernt (1 Zeile)\n"
                  "Neue Objektnummer: 999999\n"
                  "Warnung: Die Mutationsdatei ist bereits im franz\u00f6sischen Modell; ein "
                  "zweiter Lauf konvertiert eine schon konvertierte Datei (Mutationsdatei, "
                  "Zeile 5). [W_MUTATION_FRENCH_MODEL]\n"
                  "Warnung: 1 Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
                  "pr\u00fcfen (Mutationsdatei, Zeile 30). [W_RING_REPLACED]\n"
                  "Warnung: 1 Grenzlinie hatte schon das letzte Attribut \u201e@\u201c "
                  "(undefiniert): sie wird nie zugeordnet und z\u00e4hlt als markiert "
                  "(Mutationsdatei, Zeile 37). [W_ALREADY_UNDEFINED]\n");
    // The warnings of the conversion belong to the summary on standard output and don't change the
    // exit status: three of them are shown above, with status 0 and nothing on standard error.
    EXPECT_EQ(result.err, "");
    // Three comparisons that belong together: the converted file is the expected one, the backup
    // equals the mutation before the run, and the original is untouched.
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
  // The same fixture is run without and with -t. The summary expected below is the same for both,
  // so the line that reports the end is the one difference in the output.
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
    // Puts the paths after the options; for the first case, which has no options, the arguments
    // are just the two paths.
    args.insert(args.end(), {"original.itf", "mutation.itf"});
    const CommandResult result = runIn(dir, args, "fr_CH.UTF-8");
    EXPECT_EQ(result.status, 0) << result.err;
    // A VD-model file: nothing emptied, the surface elements of the single objects copied;
    // the tables without boundary lines have nothing to say.
    EXPECT_EQ(result.out,
              "mutation.itf  en train de convertir\n" + c.done +
                  "\n"
                  "SurfaceCS_Geometrie : 2 lignes de limite \u2013 1 identique, 1 marqu\u00e9e\n"
                  "Element_surfacique_Geometrie : 2 lignes de limite \u2013 1 identique, 1 "
                  "marqu\u00e9e\n");
    EXPECT_EQ(result.err, "");
  }
}

// ---- The summary and the report -----------------------------------------------------

const std::string kExamplesDir = fixture("../../examples");

// The summary of the example pair, as examples/README.md explains it.
const std::string kExampleSummaryGerman =
    "SurfaceCS_Geometrie: 5 Grenzlinien \u2013 2 identisch, 1 Ring ersetzt, 2 markiert, 1 "
    "Teilst\u00fcck abgetrennt\n"
    "Point_particulier: Inhalt entfernt (2 Zeilen)\n"
    "PosPoint_particulier: Inhalt entfernt (1 Zeile)\n"
    "Neue Objektnummer: 999999\n"
    "Warnung: 1 Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
    "pr\u00fcfen (Mutationsdatei, Zeile 106). [W_RING_REPLACED]\n";
// The French wording of the same run, line for line. Its numbers have to match the German text: 5
// boundary lines are 2 identical, 1 ring replaced and 2 marked. A change to the example files
// means changing both constants. The plural follows the count, as in "2 lignes" and "1 ligne".
const std::string kExampleSummaryFrench =
    "SurfaceCS_Geometrie : 5 lignes de limite \u2013 2 identiques, 1 anneau "
    "remplac\u00e9, 2 marqu\u00e9es, 1 tron\u00e7on s\u00e9par\u00e9\n"
    "Point_particulier : contenu supprim\u00e9 (2 lignes)\n"
    "PosPoint_particulier : contenu supprim\u00e9 (1 ligne)\n"
    "Nouveau num\u00e9ro d'objet : 999999\n"
    "Attention : 1 anneau a repris les sommets de l'original, veuillez le "
    "v\u00e9rifier (fichier de mutation, ligne 106). [W_RING_REPLACED]\n";

// A scratch folder with the example pair.
void writeExamplePair(const ScratchDir& dir) {
  // The tests work on copies because a run rewrites its mutation file. The files in the examples
  // folder stay as they are and serve as the reference for the results.
  dir.write("original.itf", readFile(kExamplesDir + "/original.itf"));
  dir.write("mutation.itf", readFile(kExamplesDir + "/mutation.itf"));
}

// The example pair as examples/README.md explains it, in both languages, with the report
// given either way the option takes it.
TEST(ConvertCommand, SummarisesTheRunAndWritesTheReport) {
  struct Case {
    std::string lang;
    // One case puts the option first with its path as a separate argument, the other puts it last
    // and joins the path with "=".
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {"de_CH.UTF-8",
       {"--report", "r.json", "original.itf", "mutation.itf"},
       "mutation.itf  wird konvertiert\n"
       "Konvertierung erfolgreich abgeschlossen\n" +
           kExampleSummaryGerman},
      {"fr_CH.UTF-8",
       {"original.itf", "mutation.itf", "--report=r.json"},
       "mutation.itf  en train de convertir\n"
       "Conversion terminer avec succes\n" +
           kExampleSummaryFrench},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const ScratchDir dir;
    writeExamplePair(dir);
    const CommandResult result = runIn(dir, c.args, c.lang);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    // Compared with one expected file in both languages: the locale changes the messages, not the
    // converted data.
    EXPECT_EQ(readFile(dir.file("mutation.itf")), readFile(kExamplesDir + "/expected.itf"));
    // Parsing throws if the report is not valid JSON, and GoogleTest counts the exception as a
    // failure of this test.
    const nlohmann::json report = nlohmann::json::parse(readFile(dir.file("r.json")));
    EXPECT_EQ(report["result"], "converted");
    // One entry for each boundary line of the summary: 2 identical, 1 ring replaced and 2 marked
    // make 5.
    EXPECT_EQ(report["boundaryLines"].size(), 5u);
    EXPECT_EQ(report["areaTables"][0]["ringReplaced"], 1);
    EXPECT_EQ(filesIn(dir),
              (std::vector<std::string>{"mutation.bak", "mutation.itf", "original.itf", "r.json"}));
  }
}

// A preview shows the summary and writes the report, but leaves the mutation file as it
// was and makes no backup.
TEST(ConvertCommand, APreviewWritesOnlyTheReport) {
  const ScratchDir dir;
  writeExamplePair(dir);
  // Read before the run, since the comparison below needs the content as it was then.
  const std::string mutation = readFile(dir.file("mutation.itf"));
  const CommandResult result =
      runIn(dir, {"--dry-run", "original.itf", "mutation.itf", "--report", "r.json"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "mutation.itf  wird konvertiert\n"
            "Vorschau abgeschlossen, keine Datei ge\u00e4ndert\n" +
                kExampleSummaryGerman);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(readFile(dir.file("mutation.itf")), mutation);
  // The report of a preview gives the same result word as that of a real run, so this field
  // doesn't tell a reader whether the mutation file was changed.
  EXPECT_EQ(nlohmann::json::parse(readFile(dir.file("r.json")))["result"], "converted");
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"mutation.itf", "original.itf", "r.json"}));
}

// Several mutations against one original: each converted as a run of its own, shown in
// the order given with its status lines and summary, its report in the folder given, a
// failure of one stopping none of the others, and one line at the end that counts them.
TEST(ConvertCommand, ConvertsSeveralMutationsEachAsARunOfItsOwn) {
  // One job, then as many jobs as there are mutations. The expected output is the same for both,
  // so with three jobs the blocks must still appear in the order of the arguments, whichever run
  // ends first.
  for (const std::string jobs : {"-j1", "--jobs=3"}) {
    SCOPED_TRACE(jobs);
    const ScratchDir dir;
    writeExamplePair(dir);
    const std::string mutation = readFile(dir.file("mutation.itf"));
    // A copy with the same content gives the same block under another name, so one expected
    // summary serves for both.
    dir.write("m2.itf", mutation);
    // The folder has to exist beforehand: with several mutations, a report path that is not an
    // existing folder is a usage error and nothing is converted.
    std::filesystem::create_directory(testing::pathOf(dir.file("reports")));
    const CommandResult result = runIn(
        dir, {jobs, "--report", "reports", "original.itf", "mutation.itf", "gone.itf", "m2.itf"});
    // One failed mutation is enough for status 1, although the other two are converted.
    EXPECT_EQ(result.status, 1);
    // Each converted mutation's block, a blank line between them.
    const auto block = [](const std::string& name) {
      std::string text = name;
      text += "  wird konvertiert\nKonvertierung erfolgreich abgeschlossen\n";
      text += kExampleSummaryGerman;
      return text;
    };
    // gone.itf is the second of the three but leaves no trace here: its failure goes to standard
    // error. The output is the block of mutation.itf, a blank line, the block of m2.itf, another
    // blank line and the count.
    EXPECT_EQ(result.out, block("mutation.itf") + "\n" + block("m2.itf") +
                              "\n2 konvertiert, 1 fehlgeschlagen\n");
    EXPECT_NE(result.err.find("gone.itf"), std::string::npos) << result.err;
    for (const std::string name : {"mutation.itf", "m2.itf"}) {
      EXPECT_EQ(readFile(dir.file(name)), readFile(kExamplesDir + "/expected.itf")) << name;
      // The report's name is the mutation's full name, extension included, with .report.json
      // added: mutation.itf.report.json.
      const nlohmann::json report =
          nlohmann::json::parse(readFile(dir.file("reports/" + name + ".report.json")));
      EXPECT_EQ(report["result"], "converted");
    }
    // A mutation that doesn't exist still gets its report, so the folder holds one for each
    // argument.
    EXPECT_EQ(nlohmann::json::parse(readFile(dir.file("reports/gone.itf.report.json")))["result"],
              "failed");
  }

  // In French, every one converted.
  const ScratchDir dir;
  writeExamplePair(dir);
  dir.write("m2.itf", readFile(dir.file("mutation.itf")));
  // The closing count is still printed with --quiet. The search text begins and ends with a line
  // break, which pins the count to a line of its own.
  const CommandResult french =
      runIn(dir, {"--quiet", "original.itf", "mutation.itf", "m2.itf"}, "fr_CH.UTF-8");
  EXPECT_EQ(french.status, 0) << french.err;
  EXPECT_NE(french.out.find("\n2 converties, 0 en \u00e9chec\n"), std::string::npos) << french.out;
}

// Files of the runs that would meet are refused before anything starts.
TEST(ConvertCommand, RefusesSeveralMutationsWhoseFilesWouldMeet) {
  const ScratchDir dir;
  writeExamplePair(dir);
  const std::string mutation = readFile(dir.file("mutation.itf"));
  // The extension is replaced to name a backup, so mutation.itf and mutation.xyz would both be
  // saved as mutation.bak, and the second backup would take the place of the first.
  dir.write("mutation.xyz", mutation);
  const CommandResult result = runIn(dir, {"original.itf", "mutation.itf", "mutation.xyz"});
  // Status 1, not the 2 of a usage error: the arguments are well formed, it is the files they name
  // that clash.
  EXPECT_EQ(result.status, 1);
  // No status line appears, not even for the first mutation, so the check comes before the first
  // run and not between the two.
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("mutation.itf und mutation.xyz: beide Sicherungen hiessen "
                            "mutation.bak; nichts wurde konvertiert"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(filesIn(dir),
            (std::vector<std::string>{"mutation.itf", "mutation.xyz", "original.itf"}));
}

// The new object number and the ring warning are part of the summary and disappear with it. The
// two status lines, the converted file and the report stay the same as without the option.
TEST(ConvertCommand, QuietLeavesOutTheSummaryOnly) {
  for (const std::string quiet : {"--quiet", "-q"}) {
    const ScratchDir dir;
    writeExamplePair(dir);
    const CommandResult result =
        runIn(dir, {quiet, "original.itf", "mutation.itf", "--report", "r.json"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "mutation.itf  wird konvertiert\nKonvertierung erfolgreich abgeschlossen\n");
    EXPECT_EQ(readFile(dir.file("mutation.itf")), readFile(kExamplesDir + "/expected.itf"));
    EXPECT_EQ(nlohmann::json::parse(readFile(dir.file("r.json")))["result"], "converted");
  }
}

// A report that cannot be written is a warning and exit status 1; the conversion is done
// and its summary shown.
TEST(ConvertCommand, AReportThatCannotBeWrittenIsAWarning) {
  const struct {
    // Two different reasons: the first path lies in a folder that doesn't exist, so the file can't
    // be created; the second would overwrite the original file and is refused.
    std::string report;
    std::string german;
    std::string french;
  } cases[] = {
      {"no-folder/r.json", "no-folder/r.json: kann nicht angelegt werden: Datei nicht gefunden",
       "no-folder/r.json : ne peut pas \u00eatre cr\u00e9\u00e9 : fichier introuvable"},
      {"original.itf", "original.itf: der Bericht w\u00fcrde eine Datei der Konvertierung ersetzen",
       "original.itf : le rapport remplacerait un fichier de la conversion"},
  };
  for (const auto& c : cases) {
    for (const std::string lang : {"de_CH.UTF-8", "fr_CH.UTF-8"}) {
      SCOPED_TRACE(c.report + ", " + lang);
      const bool french = lang[0] == 'f';
      // The conversion itself succeeds in each pass and rewrites the mutation, so each combination
      // of path and language needs a folder of its own.
      const ScratchDir dir;
      writeExamplePair(dir);
      const CommandResult result =
          runIn(dir, {"--report", c.report, "original.itf", "mutation.itf"}, lang);
      // The status tells a calling script that something it asked for is missing, even though the
      // mutation was converted.
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(contains(result.out, french ? "Nouveau num\u00e9ro d'objet : 999999\n"
                                              : "Neue Objektnummer: 999999\n"))
          << result.out;
      // This warning goes to standard error, unlike the warnings about the conversion, which are
      // part of the summary on standard output.
      EXPECT_EQ(result.err,
                french
                    ? "Attention : le rapport n'a pas \u00e9t\u00e9 \u00e9crit : " + c.french + "\n"
                    : "Warnung: Der Bericht wurde nicht geschrieben: " + c.german + "\n");
      EXPECT_EQ(readFile(dir.file("mutation.itf")), readFile(kExamplesDir + "/expected.itf"));
      // Matters most for the second case, where the report was pointed at this very file.
      EXPECT_EQ(readFile(dir.file("original.itf")), readFile(kExamplesDir + "/original.itf"));
      EXPECT_EQ(filesIn(dir),
                (std::vector<std::string>{"mutation.bak", "mutation.itf", "original.itf"}));
    }
  }
}

// Names outside ASCII reach the command intact (on Windows through the wide command line)
// and the status line shows them as given, byte for byte.
TEST(ConvertCommand, ConvertsTheExamplePairInAFolderWithUmlautsAndBlanks) {
  const ScratchDir dir;
  const std::string folder = dir.file("Vermessung Z\u00fcrich");
  fs::create_directory(pathOf(folder));
  const std::string original = folder + "/original.itf";
  // The blank and the letter outside ASCII stand in the file name as well as in the folder name,
  // so they have to survive in the arguments, the status line and the name of the backup.
  const std::string mutation = folder + "/Mutation \u00e4 1.itf";
  writeFile(original, readFile(fixture("../../examples/original.itf")));
  writeFile(mutation, readFile(fixture("../../examples/mutation.itf")));

  for (const std::string lang : {"de_CH.UTF-8", "fr_CH.UTF-8"}) {
    SCOPED_TRACE(lang);
    // The run in the previous language has converted this file in place. Without putting the
    // unconverted content back, the second pass would convert a converted file and its backup
    // would not equal the example mutation.
    writeFile(mutation, readFile(fixture("../../examples/mutation.itf")));
    CommandOptions options;
    options.lang = lang;
    const CommandResult result = runBatchCommand({original, mutation}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    // The status line, then the summary of the example pair.
    EXPECT_EQ(result.out, lang[0] == 'f' ? mutation +
                                               "  en train de convertir\n"
                                               "Conversion terminer avec succes\n" +
                                               kExampleSummaryFrench
                                         : mutation +
                                               "  wird konvertiert\n"
                                               "Konvertierung erfolgreich abgeschlossen\n" +
                                               kExampleSummaryGerman);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(mutation), readFile(fixture("../../examples/expected.itf")));
    // Only the extension is replaced; the blanks and the umlaut stay in the backup's name. In the
    // second pass this backup already exists from the first, and the run must cope with that.
    EXPECT_EQ(readFile(folder + "/Mutation \u00e4 1.bak"),
              readFile(fixture("../../examples/mutation.itf")));
  }
}

// ---- Failures -----------------------------------------------------------------------

// A failure: exit status 1, the failure message and caption for a conversion, then the
// cause (which file, what happened) in the user's language; the files as they were.
struct FailureCase {
  const char* name;
  // A function and not a list of files, because it has to set up a fresh folder once per language
  // and some cases need more than files, such as a folder named m.itf.
  std::function<std::vector<std::string>(const ScratchDir&)> prepare;  // returns the args
  bool started;  // the status line showed the run under way
  // The last line of standard error in full, file name included, without the line break that the
  // test adds.
  std::string germanCause;
  std::string frenchCause;
  // False for the string table tools, whose error output is the cause alone. As the last member
  // with a default it can be left out of the cases that are conversions.
  bool conversion = true;
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// Object 7 is a complete boundary line, object 8 has no vertices between OBJE and ELIN. The run
// therefore gets past the first line before it fails, which puts the failure after the status line
// and leaves one line for the report.
const std::string kBrokenMutation =
    crlf({"SCNT", "MODL MD01MOMN95FR24F", "TABL SurfaceCS_Geometrie", "OBJE 7 b", "STPT 2 2",
          "LIPT 1 1", "ELIN", "OBJE 8 c", "ELIN", "ETAB"});

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, ReportTheFileAndWhatHappenedInTheUsersLanguage) {
  const FailureCase& c = GetParam();
  for (const std::string lang : {"de_CH.UTF-8", "fr_CH.UTF-8"}) {
    SCOPED_TRACE(lang);
    const ScratchDir dir;
    // Has to come before the snapshot below, because it creates the files that are to stay
    // unchanged.
    const std::vector<std::string> args = c.prepare(dir);
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& name : filesIn(dir)) {
      // A folder can't be read as a file, so a fixed marker stands for it; it still shows if a
      // folder is replaced by a file.
      before.emplace_back(name,
                          fs::is_directory(dir.file(name)) ? "<folder>" : readFile(dir.file(name)));
    }
    const bool french = lang[0] == 'f';
    const CommandResult result = runIn(dir, args, lang);
    EXPECT_EQ(result.status, 1);
    // The name m.itf is fixed here, so a case with started set must use it for its mutation.
    EXPECT_EQ(result.out, !c.started ? ""
                          : french   ? "m.itf  en train de convertir\n"
                                     : "m.itf  wird konvertiert\n");
    const std::string report =
        !c.conversion ? std::string()
        : french      ? "Erreur: Un erreur est rouver. Pas de conversion\n"
                      : "Fehler: Es ist ein Fehler aufgetreten. Konvertierung angebrochen\n";
    // The whole of standard error is compared, so a second message or a cause in the wrong
    // language fails the test.
    EXPECT_EQ(result.err, report + (french ? c.frenchCause : c.germanCause) + "\n");
    std::vector<std::pair<std::string, std::string>> after;
    for (const std::string& name : filesIn(dir)) {
      after.emplace_back(name,
                         fs::is_directory(dir.file(name)) ? "<folder>" : readFile(dir.file(name)));
    }
    // Names and contents are compared together: a leftover backup shows as an extra entry, a
    // half-written mutation as a different content.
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
                      // The path exists but is no file, which has to give a message of its own and
                      // not the "not found" of the case with a missing mutation.
                      fs::create_directory(dir.file("m.itf"));
                      return std::vector<std::string>{"o.itf", "m.itf"};
                    },
                    false, "m.itf: die Mutationsdatei ist ein Ordner",
                    "m.itf : le fichier de mutation est un dossier"},
        // The run stops after the status line; the mutation file is restored.
        FailureCase{"BoundaryLineWithoutVertices",
                    [](const ScratchDir& dir) {
                      // The original is valid, so the failure can come only from the mutation.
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
  // file() gives the path without creating anything, so the original is really missing, while
  // write() above has created the mutation.
  const std::string original = dir.file("no-such-original.itf");
  const CommandResult result = runIn(dir, {original, mutation});
  EXPECT_EQ(result.status, 1);
  // The search text starts with the absolute path. The command runs inside that same folder, so a
  // message shortened to the bare file name would fail here.
  EXPECT_TRUE(contains(result.err, original + ": kann nicht zum Lesen ge\u00f6ffnet werden"))
      << result.err;
  EXPECT_EQ(readFile(mutation), kMutation);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"mutation.itf"});
}

// A failed run writes its report too, and reports the failure as before.
TEST(ConvertCommand, AFailedRunWritesItsReport) {
  const ScratchDir dir;
  dir.write("o.itf", kOriginal);
  dir.write("m.itf", kBrokenMutation);
  const CommandResult result = runIn(dir, {"o.itf", "m.itf", "--report", "r.json"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "m.itf  wird konvertiert\n");
  const std::string cause = "m.itf: die Grenzlinie \"OBJE 8 c\" hat keine St\u00fctzpunkte";
  // The same two lines as for a failure without --report: writing the report adds nothing to the
  // error output.
  EXPECT_EQ(result.err,
            "Fehler: Es ist ein Fehler aufgetreten. Konvertierung angebrochen\n" + cause + "\n");
  EXPECT_EQ(readFile(dir.file("m.itf")), kBrokenMutation);
  const nlohmann::json report = nlohmann::json::parse(readFile(dir.file("r.json")));
  EXPECT_EQ(report["result"], "failed");
  // The report repeats the cause word for word as standard error shows it, here in German because
  // of the locale of the run.
  EXPECT_EQ(report["cause"], cause);
  // Object 7 was dealt with before object 8 stopped the run, so the report keeps what was done up
  // to the failure, although the mutation file is back to its old content.
  EXPECT_EQ(report["boundaryLines"].size(), 1u);
}

}  // namespace
}  // namespace orvanto::testing
