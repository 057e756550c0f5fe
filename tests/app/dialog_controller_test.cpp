#include "app/dialog_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/map_model.h"
#include "conversion/start_command.h"
#include "support/held_run.h"
#include "support/test_files.h"
#include "text/batch_command_texts.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"

namespace orvanto::app {

// Readable failures for the controller's plain data.
void PrintTo(const UserText& text, std::ostream* os) {
  *os << (text.encoding == Encoding::Utf8 ? "utf8 \"" : "local \"") << text.bytes << '"';
}
void PrintTo(const StatusLine& status, std::ostream* os) {
  *os << "{path \"" << status.path << "\", text \"" << status.text << "\"}";
}
void PrintTo(const MutationFiles& files, std::ostream* os) {
  *os << "{count \"" << files.count << "\", " << files.paths.size() << " paths}";
}
void PrintTo(const Failure& failure, std::ostream* os) {
  *os << (failure.icon == FailureIcon::Information ? "information" : "warning") << " \""
      << failure.caption << "\": ";
  PrintTo(failure.message, os);
  *os << ", detail ";
  PrintTo(failure.detail, os);
}

namespace {

using orvanto::testing::crlf;
using orvanto::testing::fixture;
using orvanto::testing::HeldRun;
using orvanto::testing::lf;
using orvanto::testing::readFile;
using orvanto::testing::ScratchDir;
using text::Language;

// A tiny pair of transfer files: any lines outside the tables are copied.
const std::string kMutation = lf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ETOP", "EMOD", "ENDE"});
const std::string kConverted =
    crlf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ETOP", "EMOD", "ENDE"});
const std::string kOriginal = crlf({"SCNT", "MODL MD01MOMN95FR24F", "ENDE"});

// What the run on these files did: nothing but finding the French model.
text::ConversionCounts frenchModelSummary() {
  text::ConversionCounts summary;
  summary.modelLineFound = true;
  summary.frenchModel = true;
  text::Warning warning;
  warning.code = text::WarningCode::MutationInFrenchModel;
  warning.file = text::WarningFile::Mutation;
  warning.line = 2;  // the model line
  text::addWarning(summary, warning);
  return summary;
}

// A view that records what the controller shows it, in order. It can be told to throw
// while it shows the n-th status text, as a broken view would.
class RecordingView : public DialogView {
 public:
  void showPaths(const std::string& originalFile, const std::string& mutationFile) override {
    events.push_back("paths");
    paths = {originalFile, mutationFile};
  }
  void showStatus(const StatusLine& status) override {
    events.push_back("status");
    statuses.push_back(status);
    if (throwAtStatus == statuses.size()) throw std::runtime_error("the view gave up");
  }
  void showRunning(bool running) override { events.push_back(running ? "running" : "idle"); }
  void showProgress(std::optional<int> perMille) override { progress.push_back(perMille); }
  void showFailure(const Failure& failure) override {
    events.push_back("failure");
    failures.push_back(failure);
  }
  void showSummary(const SummaryPanel& summary) override {
    events.push_back(summary.lines.empty() ? "no summary" : "summary");
    summaries.push_back(summary);
  }
  // Shown after every showPaths(): no event of its own.
  void showMutationFiles(const MutationFiles& files) override { row = files; }
  void showResults(const ResultList& list) override {
    events.push_back(list.lines.empty() ? "no results" : "results");
    results.push_back(list);
  }
  void showMapAvailable(bool available) override { maps.push_back(available); }
  // From the run's threads.
  void wakeUp() override {
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      ++m_wakeUps;
    }
    m_woken.notify_all();
  }
  // Waits for the next wakeUp() and shows what the run has to show.
  void waitForWakeUp(DialogController& controller) {
    {
      std::unique_lock<std::mutex> lock(m_lock);
      m_woken.wait(lock, [this] { return m_wakeUps > 0; });
      m_wakeUps = 0;
    }
    controller.runPending();
  }

  std::vector<std::string> events;
  std::pair<std::string, std::string> paths;
  std::vector<StatusLine> statuses;
  std::vector<Failure> failures;
  std::vector<SummaryPanel> summaries;
  MutationFiles row;                // what the mutation row shows besides its field
  std::vector<ResultList> results;  // each list of results shown
  std::vector<std::optional<int>> progress;
  std::vector<bool> maps;         // what showMapAvailable() was told, in order
  std::size_t throwAtStatus = 0;  // 0: never

 private:
  std::mutex m_lock;
  std::condition_variable m_woken;
  int m_wakeUps = 0;
};

// Presses the start button and shows everything the run has to show, up to its end.
void run(DialogController& controller) {
  controller.start();
  controller.waitUntilIdle();
}

// Every test chooses its language; German unless it says otherwise.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { text::setUiLanguage(Language::German); }
};

// The texts of one language, as the user reads them.
struct LanguageTexts {
  const char* name;
  Language language;
  DialogTexts texts;
  std::vector<ControlCaption> captions;  // the window's title first, in the views' order
  const char* converting;                // follows the mutation path in the status line
  const char* success;
  const char* successTestMode;
};

using Control = DialogControl;

const LanguageTexts kGerman{"German",
                            Language::German,
                            {"Fehler", "Es ist ein Fehler aufgetreten. Konvertierung angebrochen",
                             "de", "Der Bericht konnte nicht gespeichert werden.", "Abbrechen"},
                            {{Control::Window, "Mutation"},
                             {Control::Heading, "Dateien ausw\u00e4hlen"},
                             {Control::OriginalLabel, "Originaldatei"},
                             {Control::MutationLabel, "Mutationsdatei"},
                             {Control::SelectOriginal, "Dateiauswahl..."},
                             {Control::SelectMutation, "Dateiauswahl..."},
                             {Control::StatusLabel, "Bearbeitung"},
                             {Control::SaveReport, "Bericht speichern..."},
                             {Control::Map, "Karte..."},
                             {Control::Start, "Starte Konversion"},
                             {Control::Preview, "Vorschau"},
                             {Control::Close, "Beenden"}},
                            "  wird konvertiert",
                            "Konvertierung erfolgreich abgeschlossen",
                            "Konvertierung im Testmodus erfolgreich abgeschlossen. "};
const LanguageTexts kFrench{"French",
                            Language::French,
                            {"Erreur", "Un erreur est rouver. Pas de conversion", "fr",
                             "Le rapport n'a pas pu \u00eatre enregistr\u00e9.", "Annuler"},
                            {{Control::Window, "Mutation"},
                             {Control::Heading, "S\u00e9lection des fichier"},
                             {Control::OriginalLabel, "Fichier original"},
                             {Control::MutationLabel, "Fichier de la mutation"},
                             {Control::SelectOriginal, "S\u00e9lection des fichiers..."},
                             {Control::SelectMutation, "S\u00e9lection des fichiers..."},
                             {Control::StatusLabel, "Etat actuel"},
                             {Control::SaveReport, "Enregistrer le rapport..."},
                             {Control::Map, "Carte..."},
                             {Control::Start, "Lancer la conversion"},
                             {Control::Preview, "Aper\u00e7u"},
                             {Control::Close, "Fermer"}},
                            "  en train de convertir",
                            "Conversion terminer avec succes",
                            "Conversion en mode test terminer avec succes"};

void PrintTo(const LanguageTexts& texts, std::ostream* os) { *os << texts.name; }

// ---------------------------------------------------------------------------------------
// Captions

class Captions : public ControllerTest, public ::testing::WithParamInterface<LanguageTexts> {};

TEST_P(Captions, AreTheUsersLanguage) {
  const LanguageTexts& expected = GetParam();
  text::setUiLanguage(expected.language);

  const DialogController controller;
  const DialogTexts& texts = controller.texts();

  EXPECT_EQ(texts.failureCaption, expected.texts.failureCaption);
  EXPECT_EQ(texts.failureMessage, expected.texts.failureMessage);
  EXPECT_EQ(texts.language, expected.texts.language);
  EXPECT_EQ(texts.reportSaveFailure, expected.texts.reportSaveFailure);
  EXPECT_EQ(texts.cancelButton, expected.texts.cancelButton);
  EXPECT_EQ(controller.captions(), expected.captions);
  for (const ControlCaption& entry : expected.captions) {
    EXPECT_EQ(controller.caption(entry.control), entry.caption);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Captions, ::testing::Values(kGerman, kFrench),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// File pickers

TEST(FileFilters, OfferTransferFilesFirstThenAllFiles) {
  const std::vector<FileFilter>& filters = DialogController::fileFilters();

  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].name, "Text File (*.itf)");
  EXPECT_EQ(filters[0].pattern, "*.itf");
  EXPECT_EQ(filters[1].name, "All Files (*.*)");
  EXPECT_EQ(filters[1].pattern, "*.*");
}

struct PickCase {
  const char* name;
  FileRow row;
  bool cancelled;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickedFile : public ControllerTest, public ::testing::WithParamInterface<PickCase> {};

// A picked file sets its own row only; a cancelled picker changes nothing. The view is
// shown the paths either way.
TEST_P(PickedFile, SetsOnlyItsRow) {
  const PickCase& c = GetParam();
  ScratchDir dir;
  const std::string before = dir.write("a.itf", kOriginal);
  const std::string other = dir.write("b.itf", kMutation);
  const std::string chosen = dir.write("chosen file.itf", kMutation);
  DialogController controller({before, other});
  RecordingView view;
  controller.setView(&view);

  controller.takePickedFile(c.row, c.cancelled ? std::string() : chosen);

  const std::string picked = c.cancelled ? (c.row == FileRow::Original ? before : other) : chosen;
  const std::string& pickedPath =
      c.row == FileRow::Original ? controller.originalFile() : controller.mutationFile();
  const std::string& otherPath =
      c.row == FileRow::Original ? controller.mutationFile() : controller.originalFile();
  EXPECT_EQ(pickedPath, picked);
  EXPECT_EQ(otherPath, c.row == FileRow::Original ? other : before);
  EXPECT_EQ(view.events, (std::vector<std::string>{"paths", "paths"}));
  EXPECT_EQ(view.paths, std::pair(controller.originalFile(), controller.mutationFile()));
  EXPECT_FALSE(controller.testMode());
}

INSTANTIATE_TEST_SUITE_P(Rows, PickedFile,
                         ::testing::Values(PickCase{"OriginalChosen", FileRow::Original, false},
                                           PickCase{"MutationChosen", FileRow::Mutation, false},
                                           PickCase{"OriginalCancelled", FileRow::Original, true},
                                           PickCase{"MutationCancelled", FileRow::Mutation, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder a picker opens in: its row's, else the other row's, as far as it exists.
// Placeholders: {A} a file in folder "a", {B} one in folder "b", {X} a file in a folder that
// is gone, "" no path.
struct FolderCase {
  const char* name;
  FileRow row;
  const char* original;
  const char* mutation;
  const char* folder;  // whose folder: "{A}", "{B}" or "" (none)
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class PickerFolder : public ControllerTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(PickerFolder, IsTheRowsElseTheOtherRowsFolder) {
  const FolderCase& c = GetParam();
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "a");
  std::filesystem::create_directory(dir.path() / "b");
  const std::map<std::string, std::string> files = {{"{A}", dir.write("a/o.itf", kOriginal)},
                                                    {"{B}", dir.write("b/m.itf", kMutation)},
                                                    {"{X}", dir.file("gone/m.itf")},
                                                    {"", ""}};
  DialogController controller;
  // As a picker or a drop would have set them; a path whose folder went away meanwhile.
  controller.takePickedFile(FileRow::Original, files.at(c.original));
  controller.takePickedFile(FileRow::Mutation, files.at(c.mutation));

  // The file's path up to its name ("o.itf" and "m.itf" alike), separator included.
  const std::string& file = files.at(c.folder);
  const std::string expected = file.empty() ? "" : file.substr(0, file.size() - 5);
  EXPECT_EQ(controller.pickerFolder(c.row), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PickerFolder,
    ::testing::Values(FolderCase{"OwnRow", FileRow::Original, "{A}", "{B}", "{A}"},
                      FolderCase{"OwnRowOfTheMutation", FileRow::Mutation, "{A}", "{B}", "{B}"},
                      FolderCase{"OtherRowWhenEmpty", FileRow::Original, "", "{B}", "{B}"},
                      FolderCase{"OtherRowWhenGone", FileRow::Mutation, "{A}", "{X}", "{A}"},
                      FolderCase{"NoneWhenBothAreEmpty", FileRow::Original, "", "", ""},
                      FolderCase{"NoneWhenTheOnlyFolderIsGone", FileRow::Original, "", "{X}", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Dropped files

// What is dragged: placeholders {F} an existing file (with a blank in its name), {G} a
// second one, {D} a folder, {X} a path that does not exist; "" an item that is no local
// file (a web address).
struct DropCase {
  const char* name;
  FileRow row;
  std::vector<std::string> items;
  bool taken;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DroppedFile : public ControllerTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DroppedFile, IsTakenWhenItIsOneExistingFile) {
  const DropCase& c = GetParam();
  ScratchDir dir;
  const std::string before = dir.write("before.itf", kOriginal);
  const std::string dropped = dir.write("dropped file.itf", kMutation);
  std::filesystem::create_directory(dir.path() / "folder");
  const std::map<std::string, std::string> placeholders = {{"{F}", dropped},
                                                           {"{G}", before},
                                                           {"{D}", dir.file("folder")},
                                                           {"{X}", dir.file("no.itf")},
                                                           {"", ""}};
  std::vector<std::string> items;
  for (const auto& item : c.items) items.push_back(placeholders.at(item));
  DialogController controller({before, before});
  RecordingView view;
  controller.setView(&view);

  const std::optional<std::string> droppable = controller.droppableFile(items);
  const bool taken = controller.takeDroppedFile(c.row, items);

  EXPECT_EQ(droppable, c.taken ? std::optional(dropped) : std::nullopt);
  EXPECT_EQ(taken, c.taken);
  const bool onOriginal = c.row == FileRow::Original;
  EXPECT_EQ(controller.originalFile(), c.taken && onOriginal ? dropped : before);
  EXPECT_EQ(controller.mutationFile(), c.taken && !onOriginal ? dropped : before);
  EXPECT_EQ(view.events.size(), c.taken ? 2u : 1u);
  EXPECT_EQ(view.paths, std::pair(controller.originalFile(), controller.mutationFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Items, DroppedFile,
    ::testing::Values(DropCase{"FileOnOriginal", FileRow::Original, {"{F}"}, true},
                      DropCase{"FileOnMutation", FileRow::Mutation, {"{F}"}, true},
                      DropCase{"Folder", FileRow::Original, {"{D}"}, false},
                      DropCase{"MissingFile", FileRow::Mutation, {"{X}"}, false},
                      DropCase{"TwoFiles", FileRow::Original, {"{F}", "{G}"}, false},
                      DropCase{"RemoteFile", FileRow::Original, {""}, false},
                      DropCase{"FileAndRemoteFile", FileRow::Mutation, {"{F}", ""}, false},
                      DropCase{"Nothing", FileRow::Original, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The start button

struct StartCase {
  LanguageTexts language;
  bool testMode;
};
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.language.name << (c.testMode ? ", test mode" : "");
}

class StartSucceeds : public ControllerTest, public ::testing::WithParamInterface<StartCase> {};

// The status line shows the mutation path with the converting text while the run is busy,
// then the success text of the mode; the paths stay for the next run.
TEST_P(StartSucceeds, ShowsTheStatusTextsAsTheyCome) {
  const StartCase& c = GetParam();
  text::setUiLanguage(c.language.language);
  ScratchDir dir;
  const std::string original = dir.write("orig.itf", kOriginal);
  const std::string mutation = dir.write("m17.itf", kMutation);
  std::vector<std::string> arguments = {original, mutation};
  if (c.testMode) arguments.push_back("-t");
  DialogController controller(arguments);
  RecordingView view;
  controller.setView(&view);
  // Nothing starts by itself.
  EXPECT_EQ(readFile(mutation), kMutation);

  run(controller);

  const std::string success = c.testMode ? c.language.successTestMode : c.language.success;
  // A French-model file: the summary warns that it may have been converted already.
  EXPECT_EQ(view.events,
            (std::vector<std::string>{"paths", "running", "status", "status", "idle", "summary"}));
  EXPECT_EQ(view.statuses,
            (std::vector<StatusLine>{{mutation, c.language.converting}, {"", success}}));
  EXPECT_TRUE(view.failures.empty());
  EXPECT_EQ(view.summaries.back().lines,
            text::summaryLines(frenchModelSummary(), c.language.language));
  EXPECT_EQ(readFile(mutation), kConverted);
  EXPECT_EQ(readFile(dir.file("m17.bak")), kMutation);
  EXPECT_EQ(readFile(original), kOriginal);

  // The next run takes the same paths and mode and converts the result of the first one;
  // the first run's summary goes when it starts.
  view.statuses.clear();
  view.events.clear();
  run(controller);

  EXPECT_EQ(view.events, (std::vector<std::string>{"no summary", "running", "status", "status",
                                                   "idle", "summary"}));
  EXPECT_EQ(controller.originalFile(), original);
  EXPECT_EQ(controller.mutationFile(), mutation);
  EXPECT_EQ(view.statuses,
            (std::vector<StatusLine>{{mutation, c.language.converting}, {"", success}}));
  EXPECT_TRUE(view.failures.empty());
  EXPECT_EQ(readFile(dir.file("m17.bak")), kConverted);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndModes, StartSucceeds,
                         ::testing::Values(StartCase{kGerman, false}, StartCase{kFrench, false},
                                           StartCase{kGerman, true}, StartCase{kFrench, true}),
                         [](const auto& info) {
                           return std::string(info.param.language.name) +
                                  (info.param.testMode ? "TestMode" : "");
                         });

TEST_F(ControllerTest, StartRunsWithoutAView) {
  ScratchDir dir;
  const std::string mutation = dir.write("m17.itf", kMutation);
  DialogController controller({dir.write("orig.itf", kOriginal), mutation});

  run(controller);

  EXPECT_EQ(readFile(mutation), kConverted);
}

// A failed conversion: the message and caption of the catalogue with the information icon,
// and the cause (which file, what went wrong) as the detail. The view is no longer busy
// when the message shows, and the mutation file is as it was.
struct FailureCase {
  const char* name;
  LanguageTexts language;
  // "original" or "mutation": that row names a file that does not exist; "none": no
  // mutation file was chosen.
  std::string missing;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartFails : public ControllerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartFails, ShowsTheFailureWithItsCause) {
  const FailureCase& c = GetParam();
  text::setUiLanguage(c.language.language);
  ScratchDir dir;
  const std::string original = dir.write("orig.itf", kOriginal);
  const std::string mutation = dir.write("m17.itf", kMutation);
  const std::string missing = dir.file("gone.itf");
  DialogController controller(c.missing == "none" ? std::vector<std::string>{original}
                                                  : std::vector<std::string>{original, mutation});
  if (c.missing == "none") controller.takePickedFile(FileRow::Original, original);
  if (c.missing == "original") controller.takePickedFile(FileRow::Original, missing);
  if (c.missing == "mutation") controller.takePickedFile(FileRow::Mutation, missing);
  RecordingView view;
  controller.setView(&view);

  run(controller);

  ASSERT_EQ(view.failures.size(), 1u);
  const Failure& shown = view.failures.front();
  EXPECT_EQ(shown.icon, FailureIcon::Information);
  EXPECT_EQ(shown.caption, c.language.texts.failureCaption);
  EXPECT_EQ(shown.message, (UserText{c.language.texts.failureMessage, Encoding::Utf8}));
  EXPECT_EQ(shown.detail.encoding, Encoding::Local);
  if (c.missing == "none") {
    EXPECT_FALSE(shown.detail.empty());
    EXPECT_TRUE(view.statuses.empty());
  } else {
    EXPECT_NE(shown.detail.bytes.find(missing), std::string::npos) << shown.detail.bytes;
  }
  ASSERT_GE(view.events.size(), 2u);
  EXPECT_EQ(std::vector(view.events.end() - 2, view.events.end()),
            (std::vector<std::string>{"idle", "failure"}));
  for (const StatusLine& status : view.statuses) {
    EXPECT_NE(status.text, c.language.success);
  }
  EXPECT_EQ(readFile(mutation), kMutation);
  EXPECT_EQ(readFile(original), kOriginal);
}

INSTANTIATE_TEST_SUITE_P(Causes, StartFails,
                         ::testing::Values(FailureCase{"GermanNoOriginal", kGerman, "original"},
                                           FailureCase{"FrenchNoOriginal", kFrench, "original"},
                                           FailureCase{"GermanNoMutation", kGerman, "mutation"},
                                           FailureCase{"FrenchNoMutation", kFrench, "mutation"},
                                           FailureCase{"NoMutationChosen", kGerman, "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Anything that escapes the run is shown like a failed conversion instead of ending the
// program; here the view itself throws while it shows the first or the second status text.
class EscapingError : public ControllerTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EscapingError, IsShownLikeAFailedConversion) {
  ScratchDir dir;
  DialogController controller({dir.write("orig.itf", kOriginal), dir.write("m17.itf", kMutation)});
  RecordingView view;
  view.throwAtStatus = GetParam();
  controller.setView(&view);

  ASSERT_NO_THROW(run(controller));

  ASSERT_EQ(view.failures.size(), 1u);
  const Failure& shown = view.failures.front();
  EXPECT_EQ(shown.icon, FailureIcon::Information);
  EXPECT_EQ(shown.caption, kGerman.texts.failureCaption);
  EXPECT_EQ(shown.message, (UserText{kGerman.texts.failureMessage, Encoding::Utf8}));
  EXPECT_NE(shown.detail.bytes.find("the view gave up"), std::string::npos) << shown.detail.bytes;
  EXPECT_EQ(std::vector(view.events.end() - 2, view.events.end()),
            (std::vector<std::string>{"idle", "failure"}));
}

INSTANTIATE_TEST_SUITE_P(StatusTexts, EscapingError, ::testing::Values(1u, 2u),
                         [](const auto& info) {
                           return info.param == 1 ? std::string("WhileConverting")
                                                  : std::string("AtTheEnd");
                         });

// ---------------------------------------------------------------------------------------
// A run under way: cancel and progress

// Cancelled while it reads: the cancel text on the status line, no message, the mutation
// file as it was and nothing beside it. While the run lasts, a second start and new paths
// are not taken.
TEST_F(ControllerTest, ACancelledRunLeavesTheMutationFileAsItWas) {
  ScratchDir dir;
  const std::string original = dir.write("orig.itf", kOriginal);
  const std::string mutation = dir.write("m17.itf", kMutation);
  DialogController controller({original, mutation});
  RecordingView view;
  controller.setView(&view);
  HeldRun held(mutation);

  controller.start();
  held.waitUntilReached();
  EXPECT_TRUE(controller.running());
  controller.start();
  controller.takePickedFile(FileRow::Mutation, original);
  EXPECT_FALSE(controller.takeDroppedFile(FileRow::Original, {mutation}));
  controller.cancel();
  held.release();
  controller.waitUntilIdle();

  EXPECT_FALSE(controller.running());
  EXPECT_EQ(view.events,
            (std::vector<std::string>{"paths", "running", "paths", "status", "idle", "status"}));
  EXPECT_EQ(view.statuses, (std::vector<StatusLine>{{mutation, kGerman.converting},
                                                    {"", "Konvertierung abgebrochen"}}));
  EXPECT_TRUE(view.failures.empty());
  EXPECT_EQ(controller.mutationFile(), mutation);
  EXPECT_EQ(controller.originalFile(), original);
  EXPECT_EQ(readFile(mutation), kMutation);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
  // Without a run under way a cancel does nothing; the next start converts.
  controller.cancel();
  run(controller);
  EXPECT_EQ(readFile(mutation), kConverted);
}

// A run that lasts shows its progress after half a second, and the bar goes when the run
// ends; a run that ends sooner shows none.
TEST_F(ControllerTest, ARunThatLastsShowsItsProgressUntilItEnds) {
  ScratchDir dir;
  const std::string original = dir.write("orig.itf", kOriginal);
  const std::string mutation = dir.write("m17.itf", kMutation);
  DialogController controller({original, mutation});
  RecordingView view;
  controller.setView(&view);
  {
    HeldRun held(mutation);
    controller.start();
    held.waitUntilReached();
    while (view.progress.empty()) view.waitForWakeUp(controller);
    held.release();
    controller.waitUntilIdle();
  }
  ASSERT_GE(view.progress.size(), 2u);
  for (std::size_t i = 0; i + 1 < view.progress.size(); ++i) {
    ASSERT_TRUE(view.progress[i].has_value());
    EXPECT_GE(*view.progress[i], 0);
    EXPECT_LE(*view.progress[i], 1000);
  }
  EXPECT_EQ(view.progress.back(), std::nullopt);
  EXPECT_EQ(view.events.back(), "summary");
  EXPECT_EQ(readFile(mutation), kConverted);
}

// ---------------------------------------------------------------------------------------
// The string table tools behind the start button

struct ToolCase {
  const char* name;
  const char* original;  // file name in the original row
};
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ToolFails : public ControllerTest, public ::testing::WithParamInterface<ToolCase> {};

// A resource script or its table in the original row runs a string table tool; its
// failure is a warning that names the file and the reason, and the mutation file and the
// status line stay as they were.
TEST_P(ToolFails, WarnsWithTheFileAndTheReason) {
  ScratchDir dir;
  const std::string mutation = dir.write("m17.itf", kMutation);
  const std::string missing = dir.file(GetParam().original);
  DialogController controller;
  controller.takePickedFile(FileRow::Original, missing);
  controller.takePickedFile(FileRow::Mutation, mutation);
  RecordingView view;
  controller.setView(&view);

  run(controller);

  ASSERT_EQ(view.failures.size(), 1u);
  const Failure& shown = view.failures.front();
  EXPECT_EQ(shown.icon, FailureIcon::Warning);
  EXPECT_EQ(shown.caption, kGerman.texts.failureCaption);
  EXPECT_EQ(shown.message.encoding, Encoding::Local);
  EXPECT_NE(shown.message.bytes.find(missing), std::string::npos) << shown.message.bytes;
  EXPECT_NE(shown.message.bytes, kGerman.texts.failureMessage);
  EXPECT_TRUE(shown.detail.empty());
  EXPECT_EQ(view.events, (std::vector<std::string>{"paths", "running", "idle", "failure"}));
  EXPECT_EQ(readFile(mutation), kMutation);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolFails,
                         ::testing::Values(ToolCase{"Export", "strings.rc"},
                                           ToolCase{"Update", "strings.rc.csv"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tool that succeeds shows nothing but the busy view: the export writes the table beside
// the script, and the update writes the new script beside the table.
TEST_F(ControllerTest, ToolsRunQuietlyWhenTheySucceed) {
  ScratchDir dir;
  const std::string script = dir.write("strings.rc", readFile(fixture("tools/strings.rc")));
  const std::string mutation = dir.write("m17.itf", kMutation);
  DialogController controller;
  controller.takePickedFile(FileRow::Original, script);
  controller.takePickedFile(FileRow::Mutation, mutation);
  RecordingView view;
  controller.setView(&view);

  run(controller);
  ASSERT_TRUE(std::filesystem::exists(script + ".csv"));
  controller.takePickedFile(FileRow::Original, script + ".csv");
  run(controller);

  EXPECT_TRUE(std::filesystem::exists(dir.file("strings.rcx")));
  EXPECT_EQ(view.events,
            (std::vector<std::string>{"paths", "running", "idle", "paths", "running", "idle"}));
  EXPECT_EQ(readFile(mutation), kMutation);
  EXPECT_EQ(readFile(script), readFile(fixture("tools/strings.rc")));
}

// ---------------------------------------------------------------------------------------
// The summary and the report

// tests/fixtures/ -> the example pair in examples/.
const std::string kExamplesDir = fixture("../../examples");

// Points the system's folder for temporary files at a scratch folder for one test, so that
// the controller's temporary reports can be seen.
class TemporaryFolder {
 public:
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
      names.push_back(testing::bytesOf(entry.path().filename()));
    }
    return names;
  }

 private:
  ScratchDir m_dir;
  testing::TemporaryFolderOverride m_override{testing::bytesOf(m_dir.path())};
};

class ReportTest : public ControllerTest {
 protected:
  // The example pair in a scratch folder, in the controller's rows.
  std::pair<std::string, std::string> examplePair() {
    return {m_dir.write("original.itf", readFile(kExamplesDir + "/original.itf")),
            m_dir.write("mutation.itf", readFile(kExamplesDir + "/mutation.itf"))};
  }

  ScratchDir m_dir;  // made before the temporary folder is pointed elsewhere
  TemporaryFolder m_temporary;
};

// After a conversion the summary of the example appears below the status line, with the
// save button; the report is saved where the user chooses, under the proposed name.
TEST_F(ReportTest, AConversionShowsItsSummaryAndItsReportCanBeSaved) {
  const auto [original, mutation] = examplePair();
  DialogController controller({original, mutation});
  RecordingView view;
  controller.setView(&view);
  EXPECT_FALSE(controller.canSaveReport());

  run(controller);

  EXPECT_EQ(view.events,
            (std::vector<std::string>{"paths", "running", "status", "status", "idle", "summary"}));
  ASSERT_EQ(view.summaries.size(), 1u);
  const std::vector<std::string> lines = {
      "SurfaceCS_Geometrie: 5 Grenzlinien \u2013 2 identisch, 1 Ring ersetzt, 2 markiert, 1 "
      "Teilst\u00fcck abgetrennt",
      "Point_particulier: Inhalt entfernt (2 Zeilen)",
      "PosPoint_particulier: Inhalt entfernt (1 Zeile)", "Neue Objektnummer: 999999",
      "Warnung: 1 Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte "
      "pr\u00fcfen (Mutationsdatei, Zeile 106). [W_RING_REPLACED]"};
  EXPECT_EQ(view.summaries[0], (SummaryPanel{lines, true}));
  EXPECT_TRUE(controller.canSaveReport());
  EXPECT_EQ(controller.suggestedReportPath(), mutation + ".report.json");
  EXPECT_EQ(m_temporary.files().size(), 1u);  // the report, written during the run

  const std::string chosen = m_dir.file("m17 report.json");
  ASSERT_TRUE(controller.saveReport(chosen));
  const nlohmann::json report = nlohmann::json::parse(readFile(chosen));
  EXPECT_EQ(report["result"], "converted");
  EXPECT_EQ(report["mutation"], mutation);
  EXPECT_EQ(report["areaTables"][0]["identical"], 2);
  EXPECT_EQ(report["newObjectNumbers"]["first"], 999999);
  EXPECT_EQ(report["boundaryLines"].size(), 5u);
  // Saving again replaces the file; a cancelled save dialog does nothing.
  ASSERT_TRUE(controller.saveReport(chosen));
  EXPECT_FALSE(controller.saveReport(""));
  EXPECT_TRUE(view.failures.empty());
  EXPECT_EQ(readFile(mutation), readFile(kExamplesDir + "/expected.itf"));
}

// The report belongs to the last run: a new start removes it before it makes the next one,
// and the controller's end removes the last.
TEST_F(ReportTest, TheTemporaryReportLivesUntilTheNextRunOrTheEnd) {
  const auto [original, mutation] = examplePair();
  std::vector<std::string> first;
  {
    DialogController controller({original, mutation});
    RecordingView view;
    controller.setView(&view);
    run(controller);
    first = m_temporary.files();
    ASSERT_EQ(first.size(), 1u);

    // Converts the converted file: the ring now holds the original's vertices, the lines
    // marked "@" (with the piece split off) stay marked.
    run(controller);
    const std::vector<std::string> second = m_temporary.files();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second, first);
    const std::string saved = m_dir.file("second.json");
    ASSERT_TRUE(controller.saveReport(saved));
    const nlohmann::json report = nlohmann::json::parse(readFile(saved));
    EXPECT_EQ(report["areaTables"][0]["lines"], 6);
    EXPECT_EQ(report["areaTables"][0]["identical"], 3);
    EXPECT_EQ(report["areaTables"][0]["marked"], 3);
    EXPECT_EQ(view.events.back(), "summary");
  }
  EXPECT_EQ(m_temporary.files(), std::vector<std::string>{});
}

// Nothing to show: no summary, no save button. A failed run, a string table tool, and a
// run with nothing to say (a VD-model file without area tables).
TEST_F(ReportTest, NoSummaryWhenThereIsNothingToSay) {
  const auto [original, mutation] = examplePair();
  const std::string script = m_dir.write("strings.rc", readFile(fixture("tools/strings.rc")));
  const std::string vdFile = m_dir.write(
      "vd.itf",
      crlf({"SCNT", "MODL MD01MOVD_MN95", "TOPI Points_fixesCategorie1", "ETOP", "EMOD", "ENDE"}));
  DialogController controller({original, mutation});
  RecordingView view;
  controller.setView(&view);
  run(controller);
  ASSERT_TRUE(controller.canSaveReport());

  // A failed run: the summary of the run before goes, and none comes.
  controller.takePickedFile(FileRow::Original, m_dir.file("gone.itf"));
  view.events.clear();
  run(controller);
  EXPECT_EQ(view.events, (std::vector<std::string>{"no summary", "running", "idle", "failure"}));
  EXPECT_FALSE(controller.canSaveReport());

  controller.takePickedFile(FileRow::Original, script);
  view.events.clear();
  run(controller);
  EXPECT_EQ(view.events, (std::vector<std::string>{"running", "idle"}));
  EXPECT_FALSE(controller.canSaveReport());
  EXPECT_FALSE(controller.saveReport(m_dir.file("never.json")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("never.json")));

  controller.takePickedFile(FileRow::Original, original);
  controller.takePickedFile(FileRow::Mutation, vdFile);
  view.events.clear();
  run(controller);
  EXPECT_EQ(view.events, (std::vector<std::string>{"running", "status", "status", "idle"}));
  EXPECT_FALSE(controller.canSaveReport());
}

// A report that cannot be saved is a warning that names the file and the reason.
TEST_F(ReportTest, AFailedSaveIsAWarningWithTheCause) {
  for (const LanguageTexts& language : {kGerman, kFrench}) {
    SCOPED_TRACE(language.name);
    text::setUiLanguage(language.language);
    ScratchDir dir;
    const std::string original =
        dir.write("original.itf", readFile(kExamplesDir + "/original.itf"));
    const std::string mutation =
        dir.write("mutation.itf", readFile(kExamplesDir + "/mutation.itf"));
    DialogController controller({original, mutation});
    RecordingView view;
    controller.setView(&view);
    run(controller);
    const std::string chosen = dir.file("no-folder/report.json");

    EXPECT_FALSE(controller.saveReport(chosen));

    ASSERT_EQ(view.failures.size(), 1u);
    const Failure& shown = view.failures.front();
    EXPECT_EQ(shown.icon, FailureIcon::Warning);
    EXPECT_EQ(shown.caption, language.texts.failureCaption);
    EXPECT_EQ(shown.message, (UserText{language.texts.reportSaveFailure, Encoding::Utf8}));
    EXPECT_EQ(shown.detail.encoding, Encoding::Local);
    EXPECT_EQ(shown.detail.bytes.rfind(chosen, 0), 0u) << shown.detail.bytes;
    // The report is still there to be saved elsewhere.
    EXPECT_TRUE(controller.canSaveReport());
    EXPECT_TRUE(controller.saveReport(dir.file("report.json")));
  }
}

// Without any view the controller still converts, counts and keeps the report.
TEST_F(ReportTest, WorksWithoutAView) {
  const auto [original, mutation] = examplePair();
  DialogController controller({original, mutation, "-t"});
  run(controller);
  ASSERT_TRUE(controller.canSaveReport());
  const std::string saved = m_dir.file("r.json");
  ASSERT_TRUE(controller.saveReport(saved));
  const nlohmann::json report = nlohmann::json::parse(readFile(saved));
  EXPECT_EQ(report["testMode"], true);
  EXPECT_EQ(report["areaTables"][0]["marked"], 2);
}

// After a conversion the view learns that its map can be opened; the map holds what the run
// wrote. The next start takes it away; a run that fails has none.
TEST_F(ReportTest, TheMapOfARunIsOfferedAfterItAndGoesWithTheNextStart) {
  const auto [original, mutation] = examplePair();
  DialogController controller({original, mutation});
  RecordingView view;
  controller.setView(&view);
  EXPECT_EQ(controller.map(), nullptr);

  run(controller);

  EXPECT_EQ(view.maps, (std::vector<bool>{true}));
  const std::shared_ptr<const MapContent> map = controller.map();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->count(MapOutcome::Identical), 2u);
  EXPECT_EQ(map->count(MapOutcome::RingReplaced), 1u);
  EXPECT_EQ(map->count(MapOutcome::Marked), 2u);
  EXPECT_EQ(map->lineCount(), 7u);  // with the piece split off and the ring before

  controller.takePickedFile(FileRow::Original, m_dir.file("gone.itf"));
  run(controller);
  EXPECT_EQ(view.maps, (std::vector<bool>{true, false}));
  EXPECT_EQ(controller.map(), nullptr);
  // A window that had opened the map keeps it.
  EXPECT_EQ(map->lineCount(), 7u);

  // A run without any boundary line has nothing to draw.
  const std::string vdFile = m_dir.write(
      "vd.itf",
      crlf({"SCNT", "MODL MD01MOVD_MN95", "TOPI Points_fixesCategorie1", "ETOP", "EMOD", "ENDE"}));
  controller.takePickedFile(FileRow::Original, original);
  controller.takePickedFile(FileRow::Mutation, vdFile);
  run(controller);
  EXPECT_EQ(view.maps, (std::vector<bool>{true, false}));
  EXPECT_EQ(controller.map(), nullptr);
}

// The bytes and the time of last change of a file, or none when it is not there.
struct FileState {
  std::optional<std::string> bytes;
  std::optional<std::filesystem::file_time_type> changed;
  bool operator==(const FileState&) const = default;
};
FileState stateOf(const std::string& path) {
  const std::filesystem::path file = orvanto::testing::pathOf(path);
  if (!std::filesystem::exists(file)) return {};
  return {readFile(path), std::filesystem::last_write_time(file)};
}

// A preview does the whole run, with its status texts, summary, report and map, and changes
// no file: neither the mutation file nor its backup (none before, or one of an earlier run).
TEST_F(ReportTest, APreviewShowsWhatARunWouldDoAndChangesNoFile) {
  for (const Language language : {Language::German, Language::French}) {
    SCOPED_TRACE(language == Language::German ? "German" : "French");
    text::setUiLanguage(language);
    ScratchDir dir;
    const std::string original =
        dir.write("original.itf", readFile(kExamplesDir + "/original.itf"));
    const std::string mutation =
        dir.write("mutation.itf", readFile(kExamplesDir + "/mutation.itf"));
    const std::string backup = dir.file("mutation.bak");
    DialogController controller({original, mutation});
    RecordingView view;
    controller.setView(&view);

    for (const bool afterARun : {false, true}) {
      SCOPED_TRACE(afterARun ? "after a run" : "first");
      if (afterARun) run(controller);
      const FileState mutationBefore = stateOf(mutation);
      const FileState backupBefore = stateOf(backup);
      const FileState originalBefore = stateOf(original);
      view.events.clear();
      view.statuses.clear();

      controller.preview();
      controller.waitUntilIdle();

      EXPECT_EQ(stateOf(mutation), mutationBefore);
      EXPECT_EQ(stateOf(backup), backupBefore);
      EXPECT_EQ(stateOf(original), originalBefore);
      EXPECT_EQ(backupBefore.bytes.has_value(), afterARun);
      const std::string& converting =
          language == Language::German ? kGerman.converting : kFrench.converting;
      EXPECT_EQ(view.statuses, (std::vector<StatusLine>{{mutation, converting},
                                                        {"", std::string(text::previewStatus())}}));
      EXPECT_EQ(view.events.back(), "summary");
      EXPECT_TRUE(view.failures.empty());
      EXPECT_TRUE(controller.canSaveReport());
      ASSERT_NE(controller.map(), nullptr);
      EXPECT_EQ(view.maps.back(), true);
    }
    // The preview's report is the report of what a run would write.
    const std::string saved = dir.file("preview.json");
    ASSERT_TRUE(controller.saveReport(saved));
    const nlohmann::json report = nlohmann::json::parse(readFile(saved));
    EXPECT_EQ(report["areaTables"][0]["lines"], 6);
    EXPECT_EQ(report["areaTables"][0]["identical"], 3);
  }
}

// ---------------------------------------------------------------------------------------
// Several mutation files

// The mutation row takes several files from its picker and from a drop, the original row
// only one; the row shows their count, and every path for a tooltip or a list.
TEST_F(ControllerTest, TheMutationRowTakesSeveralFilesFromThePickerAndADrop) {
  for (const LanguageTexts& language : {kGerman, kFrench}) {
    SCOPED_TRACE(language.name);
    text::setUiLanguage(language.language);
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "Mutationen");
    const std::string original = dir.write("o.itf", kOriginal);
    const std::string a = dir.write("Mutationen/a.itf", kMutation);
    const std::string b = dir.write("b b.itf", kMutation);
    const std::string c = dir.write("c.itf", kMutation);
    DialogController controller({original, c});
    RecordingView view;
    controller.setView(&view);
    EXPECT_EQ(view.row, (MutationFiles{"", {c}}));

    controller.takePickedFiles(FileRow::Mutation, {a, b, c});
    EXPECT_EQ(controller.mutationFiles(), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(controller.mutationFile(), a);
    EXPECT_EQ(view.paths, std::pair(original, std::string()));
    const std::string three =
        language.language == Language::German ? "3 Mutationsdateien" : "3 fichiers de mutation";
    EXPECT_EQ(view.row, (MutationFiles{three, {a, b, c}}));
    // The picker opens in the first one's folder.
    EXPECT_EQ(controller.pickerFolder(FileRow::Mutation), dir.file("Mutationen/"));
    // A cancelled picker, and several files for the original row, change nothing.
    controller.takePickedFiles(FileRow::Mutation, {});
    controller.takePickedFiles(FileRow::Original, {a, b});
    EXPECT_EQ(controller.originalFile(), original);
    EXPECT_EQ(controller.mutationFiles(), (std::vector<std::string>{a, b, c}));

    // A drop of several on the original row is refused; on the mutation row they are all
    // taken, unless one of them is no existing file.
    EXPECT_FALSE(controller.droppableFiles(FileRow::Original, {b, c}));
    EXPECT_FALSE(controller.takeDroppedFile(FileRow::Original, {b, c}));
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{b, dir.file("Mutationen")},
          std::vector<std::string>{b, dir.file("gone.itf")}, std::vector<std::string>{b, ""},
          std::vector<std::string>{}}) {
      EXPECT_FALSE(controller.droppableFiles(FileRow::Mutation, refused));
      EXPECT_FALSE(controller.takeDroppedFile(FileRow::Mutation, refused));
    }
    EXPECT_EQ(controller.mutationFiles(), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(controller.droppableFiles(FileRow::Mutation, {c, b}),
              (std::vector<std::string>{c, b}));
    EXPECT_TRUE(controller.takeDroppedFile(FileRow::Mutation, {c, b}));
    EXPECT_EQ(controller.mutationFiles(), (std::vector<std::string>{c, b}));
    EXPECT_EQ(view.row.paths, (std::vector<std::string>{c, b}));

    // One file again: the field shows its path, the row no count.
    controller.takePickedFile(FileRow::Mutation, b);
    EXPECT_EQ(view.paths, std::pair(original, b));
    EXPECT_EQ(view.row, (MutationFiles{"", {b}}));
    EXPECT_TRUE(controller.takeDroppedFile(FileRow::Original, {c}));
    EXPECT_EQ(controller.originalFile(), c);
  }
}

// The example pair's mutation as three files, a file that has nothing to convert and a file
// that is no transfer file, all against the example's original in a scratch folder.
class SeveralFiles : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    m_original = m_dir.write("original.itf", readFile(kExamplesDir + "/original.itf"));
  }

  std::string exampleMutation(const std::string& name) {
    return m_dir.write(name, readFile(kExamplesDir + "/mutation.itf"));
  }
  std::string vdFile(const std::string& name) {
    return m_dir.write(name, crlf({"SCNT", "MODL MD01MOVD_MN95", "TOPI Points_fixesCategorie1",
                                   "ETOP", "EMOD", "ENDE"}));
  }
  std::string zipFile(const std::string& name) {
    return m_dir.write(name, std::string("PK\x03\x04 no transfer file", 21));
  }
  static std::vector<std::string> withOriginal(const std::string& original,
                                               std::vector<std::string> mutations) {
    mutations.insert(mutations.begin(), original);
    return mutations;
  }

  std::string m_original;
};

// Each file converted as a run of its own, the broken one failing without stopping the
// others: the status line follows the files and ends in the count, the list gives each
// outcome in order, the first file's summary and map are shown, and choosing another shows
// its own. Every converted file is what a run of its own makes of it.
TEST_F(SeveralFiles, ConvertsEachAsARunOfItsOwnAndListsTheResults) {
  const std::string m1 = exampleMutation("m1.itf");
  const std::string broken = zipFile("broken.itf");
  const std::string vd = vdFile("vd.itf");
  const std::string m2 = exampleMutation("m2.itf");
  DialogController controller(withOriginal(m_original, {m1, broken, vd, m2}));
  RecordingView view;
  controller.setView(&view);

  run(controller);

  const std::string& converting = kGerman.converting;
  EXPECT_EQ(view.statuses, (std::vector<StatusLine>{{m1, converting},
                                                    {broken, converting},
                                                    {vd, converting},
                                                    {m2, converting},
                                                    {"", "3 konvertiert, 1 fehlgeschlagen"}}));
  EXPECT_EQ(view.events,
            (std::vector<std::string>{"paths", "running", "status", "status", "status", "status",
                                      "idle", "status", "results", "summary"}));
  EXPECT_TRUE(view.failures.empty());
  ASSERT_EQ(view.results.size(), 1u);
  EXPECT_EQ(view.results[0], (ResultList{{{"m1.itf", " \u2013 konvertiert"},
                                          {"broken.itf", " \u2013 fehlgeschlagen"},
                                          {"vd.itf", " \u2013 konvertiert"},
                                          {"m2.itf", " \u2013 konvertiert"}},
                                         0}));
  for (const std::string& converted : {m1, m2}) {
    EXPECT_EQ(readFile(converted), readFile(kExamplesDir + "/expected.itf")) << converted;
    EXPECT_EQ(readFile(conversion::backupName(converted)),
              readFile(kExamplesDir + "/mutation.itf"));
  }
  EXPECT_EQ(readFile(broken), std::string("PK\x03\x04 no transfer file", 21));
  EXPECT_FALSE(std::filesystem::exists(orvanto::testing::pathOf(m_dir.file("broken.bak"))));
  // A report per file, written during the run.
  EXPECT_EQ(m_temporary.files().size(), 4u);

  // The first file's summary, as after a run of its own, and its map.
  ASSERT_EQ(view.summaries.size(), 1u);
  EXPECT_EQ(view.summaries[0].lines.size(), 5u);
  EXPECT_EQ(view.summaries[0].lines[3], "Neue Objektnummer: 999999");
  EXPECT_TRUE(view.summaries[0].canSaveReport);
  EXPECT_TRUE(view.summaries[0].cause.empty());
  ASSERT_NE(controller.map(), nullptr);
  EXPECT_EQ(controller.map()->lineCount(), 7u);
  EXPECT_EQ(view.maps, (std::vector<bool>{true}));

  // The broken file: the failure message and its cause, and no map.
  controller.chooseResult(1);
  EXPECT_EQ(view.summaries.back().lines, std::vector<std::string>{kGerman.texts.failureMessage});
  EXPECT_EQ(view.summaries.back().cause.encoding, Encoding::Local);
  EXPECT_NE(view.summaries.back().cause.bytes.find(broken), std::string::npos)
      << view.summaries.back().cause.bytes;
  EXPECT_TRUE(view.summaries.back().canSaveReport);
  EXPECT_EQ(controller.map(), nullptr);
  // The file with nothing to say: no summary lines, no map; the save button stays.
  controller.chooseResult(2);
  EXPECT_EQ(view.summaries.back(), (SummaryPanel{{}, true}));
  EXPECT_EQ(controller.map(), nullptr);
  // The last one has its own map, a map of its own run.
  controller.chooseResult(3);
  const std::shared_ptr<const MapContent> last = controller.map();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->lineCount(), 7u);
  controller.chooseResult(0);
  EXPECT_NE(controller.map(), last);
  EXPECT_EQ(view.maps, (std::vector<bool>{true, false, false, false, true, false, true}));
  // A line that is not there changes nothing.
  const std::size_t shown = view.summaries.size();
  controller.chooseResult(4);
  EXPECT_EQ(view.summaries.size(), shown);

  // The next start takes the list away; one file runs as ever.
  view.events.clear();
  controller.takePickedFile(FileRow::Mutation, m1);
  run(controller);
  EXPECT_EQ(view.events, (std::vector<std::string>{"paths", "no results", "no summary", "running",
                                                   "status", "status", "idle", "summary"}));
  EXPECT_FALSE(controller.savesReportsIntoAFolder());
  EXPECT_EQ(m_temporary.files().size(), 1u);
}

// A preview of several files changes none of them and says so in each line and the count.
TEST_F(SeveralFiles, APreviewChangesNoFile) {
  text::setUiLanguage(Language::French);
  const std::string m1 = exampleMutation("m1.itf");
  const std::string m2 = exampleMutation("m2.itf");
  DialogController controller(withOriginal(m_original, {m1, m2}));
  RecordingView view;
  controller.setView(&view);

  controller.preview();
  controller.waitUntilIdle();

  EXPECT_EQ(view.statuses.back(),
            (StatusLine{"", "2 aper\u00e7us termin\u00e9s, 0 en \u00e9chec"}));
  EXPECT_EQ(view.results.back(), (ResultList{{{"m1.itf", " \u2013 aper\u00e7u termin\u00e9"},
                                              {"m2.itf", " \u2013 aper\u00e7u termin\u00e9"}},
                                             0}));
  for (const std::string& mutation : {m1, m2}) {
    EXPECT_EQ(readFile(mutation), readFile(kExamplesDir + "/mutation.itf"));
    EXPECT_FALSE(
        std::filesystem::exists(orvanto::testing::pathOf(conversion::backupName(mutation))));
  }
  EXPECT_NE(controller.map(), nullptr);
  EXPECT_TRUE(controller.canSaveReport());
}

// Files whose runs would meet are refused before anything starts, as a failed conversion
// whose cause names them; no file is touched.
TEST_F(SeveralFiles, RunsThatWouldMeetAreRefusedBeforeAnythingStarts) {
  std::filesystem::create_directory(m_dir.path() / "other");
  const std::string m17 = exampleMutation("m17.itf");
  const std::string m17xyz = exampleMutation("m17.xyz");
  const std::string otherM17 = exampleMutation("other/m17.itf");
  const std::string m18 = exampleMutation("m18.itf");
  struct Case {
    const char* name;
    std::vector<std::string> mutations;
    std::string cause;  // begins the failure's detail
  };
  const Case cases[] = {
      {"named twice",
       {m17, m18, m17},
       m17 + ": zweimal als Mutationsdatei angegeben (" + m17 + ")"},
      {"the original", {m17, m_original}, m_original + ": ist die Originaldatei " + m_original},
      {"backups of one name",
       {m17, m17xyz},
       m17 + " und " + m17xyz + ": beide Sicherungen hiessen " + m_dir.file("m17.bak")},
      // Their reports would take one name in the folder they are saved to.
      {"one name in two folders",
       {m17, otherM17},
       m17 + " und " + otherM17 + ": beide Berichte hiessen m17.itf.report.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogController controller(withOriginal(m_original, c.mutations));
    RecordingView view;
    controller.setView(&view);

    run(controller);

    EXPECT_EQ(view.events, (std::vector<std::string>{"paths", "running", "idle", "failure"}));
    ASSERT_EQ(view.failures.size(), 1u);
    const Failure& shown = view.failures.front();
    EXPECT_EQ(shown.icon, FailureIcon::Information);
    EXPECT_EQ(shown.message, (UserText{kGerman.texts.failureMessage, Encoding::Utf8}));
    EXPECT_EQ(shown.detail.bytes.rfind(c.cause, 0), 0u) << shown.detail.bytes;
    EXPECT_FALSE(controller.canSaveReport());
    for (const std::string& mutation : {m17, m17xyz, otherM17, m18}) {
      EXPECT_EQ(readFile(mutation), readFile(kExamplesDir + "/mutation.itf")) << mutation;
    }
    EXPECT_FALSE(std::filesystem::exists(orvanto::testing::pathOf(m_dir.file("m17.bak"))));
  }
}

// A resource script in the original row runs its string table tool once, whatever the
// mutation row holds; no mutation file is converted and no list of results shows.
TEST_F(SeveralFiles, AStringTableToolRunsOnceWithSeveralMutationFiles) {
  const std::string script = m_dir.write("strings.rc", readFile(fixture("tools/strings.rc")));
  const std::string m1 = exampleMutation("m1.itf");
  const std::string m2 = exampleMutation("m2.itf");
  DialogController controller(withOriginal(script, {m1, m2}));
  RecordingView view;
  controller.setView(&view);

  run(controller);

  EXPECT_EQ(view.events, (std::vector<std::string>{"paths", "running", "idle"}));
  EXPECT_TRUE(std::filesystem::exists(orvanto::testing::pathOf(script + ".csv")));
  for (const std::string& mutation : {m1, m2}) {
    EXPECT_EQ(readFile(mutation), readFile(kExamplesDir + "/mutation.itf"));
  }
  EXPECT_FALSE(controller.savesReportsIntoAFolder());
}

// Sets ORVANTO_THREADS=1 while it lives: the whole batch then runs on the run's thread.
class OneThread {
 public:
  explicit OneThread(bool set) : m_set(set) {
    if (m_set) change("1");
  }
  ~OneThread() {
    if (m_set) change(nullptr);
  }
  OneThread(const OneThread&) = delete;
  OneThread& operator=(const OneThread&) = delete;

 private:
  static void change(const char* value) {
#if defined(_WIN32)
    ::_putenv_s("ORVANTO_THREADS", value != nullptr ? value : "");
#else
    if (value != nullptr) {
      ::setenv("ORVANTO_THREADS", value, 1);
    } else {
      ::unsetenv("ORVANTO_THREADS");
    }
#endif
  }
  bool m_set;
};

// A cancel while the first file converts: it stays as it was, and so does every file not
// yet done; those done stay done. On one thread the rest are never begun.
TEST_F(SeveralFiles, ACancelLeavesEveryFileNotDoneAsItWas) {
  for (const bool oneThread : {true, false}) {
    SCOPED_TRACE(oneThread ? "one thread" : "several threads");
    const OneThread threads(oneThread);
    ScratchDir dir;
    const std::string original =
        dir.write("original.itf", readFile(kExamplesDir + "/original.itf"));
    std::vector<std::string> mutations;
    for (const char* name : {"m1.itf", "m2.itf", "m3.itf"}) {
      mutations.push_back(dir.write(name, readFile(kExamplesDir + "/mutation.itf")));
    }
    DialogController controller(withOriginal(original, mutations));
    RecordingView view;
    controller.setView(&view);
    HeldRun held(mutations[0]);

    controller.start();
    held.waitUntilReached();
    controller.cancel();
    held.release();
    controller.waitUntilIdle();

    EXPECT_TRUE(view.failures.empty());
    ASSERT_EQ(view.results.size(), 1u);
    const std::vector<StatusLine>& lines = view.results[0].lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, " \u2013 abgebrochen");
    text::BatchCounts counts;
    counts.cancelled = 1;
    for (std::size_t i = 0; i < mutations.size(); ++i) {
      const bool converted = lines[i].text == " \u2013 konvertiert";
      EXPECT_EQ(readFile(mutations[i]) == readFile(kExamplesDir + "/expected.itf"), converted) << i;
      EXPECT_EQ(readFile(mutations[i]) == readFile(kExamplesDir + "/mutation.itf"), !converted)
          << i;
      if (i == 0) continue;
      if (oneThread) {
        EXPECT_EQ(lines[i].text, " \u2013 nicht begonnen") << i;
      }
      if (converted) ++counts.converted;
      if (lines[i].text == " \u2013 abgebrochen") ++counts.cancelled;
      if (lines[i].text == " \u2013 nicht begonnen") ++counts.notBegun;
    }
    EXPECT_EQ(view.statuses.back(), (StatusLine{"", text::batchCountsLine(counts, false)}));
    // The cancelled file's summary says so.
    EXPECT_EQ(view.summaries.back().lines, std::vector<std::string>{"Konvertierung abgebrochen"});
  }
}

// "Bericht speichern..." after a run of several saves every report written into one folder
// under the mutation's name, also that of a file that failed; a report never replaces a
// file of the run, and what cannot be saved is named in one warning.
TEST_F(SeveralFiles, SavesEveryReportIntoAFolder) {
  const std::string m1 = exampleMutation("m1.itf");
  const std::string broken = zipFile("broken.itf");
  // A mutation under the name the first one's report would take in this folder.
  const std::string inTheWay = exampleMutation("m1.itf.report.json");
  DialogController controller(withOriginal(m_original, {m1, broken, inTheWay}));
  RecordingView view;
  controller.setView(&view);
  run(controller);
  ASSERT_TRUE(controller.savesReportsIntoAFolder());
  ASSERT_TRUE(controller.canSaveReport());
  EXPECT_EQ(controller.suggestedReportFolder(), m_dir.file(""));

  ScratchDir reports;
  EXPECT_FALSE(controller.saveReports(""));
  EXPECT_FALSE(controller.saveReport(reports.file("one.json")));
  ASSERT_TRUE(controller.saveReports(testing::bytesOf(reports.path())));
  const std::map<std::string, std::string> results = {
      {"m1.itf", "converted"}, {"broken.itf", "failed"}, {"m1.itf.report.json", "converted"}};
  for (const auto& [name, result] : results) {
    const nlohmann::json report =
        nlohmann::json::parse(readFile(reports.file(name + ".report.json")));
    EXPECT_EQ(report["result"], result) << name;
    EXPECT_EQ(report["mutation"], m_dir.file(name)) << name;
  }
  EXPECT_TRUE(view.failures.empty());
  // Saved again, they replace those there.
  ASSERT_TRUE(controller.saveReports(testing::bytesOf(reports.path())));

  // Into the mutations' own folder: the first report would take the place of a mutation
  // file; the others are saved.
  const std::string converted = readFile(inTheWay);
  EXPECT_FALSE(controller.saveReports(m_dir.file("")));
  EXPECT_EQ(readFile(inTheWay), converted);
  EXPECT_TRUE(
      std::filesystem::exists(orvanto::testing::pathOf(m_dir.file("broken.itf.report.json"))));
  ASSERT_EQ(view.failures.size(), 1u);
  EXPECT_EQ(view.failures[0].icon, FailureIcon::Warning);
  EXPECT_EQ(view.failures[0].message,
            (UserText{"Nicht alle Berichte konnten gespeichert werden.", Encoding::Utf8}));
  EXPECT_NE(view.failures[0].detail.bytes.find(inTheWay), std::string::npos)
      << view.failures[0].detail.bytes;
  // A folder that is not there: every report is named.
  EXPECT_FALSE(controller.saveReports(m_dir.file("gone")));
  ASSERT_EQ(view.failures.size(), 2u);
  EXPECT_EQ(
      std::count(view.failures[1].detail.bytes.begin(), view.failures[1].detail.bytes.end(), '\n'),
      2);
}

TEST(ReportFilters, OfferJsonFilesFirstThenAllFiles) {
  const std::vector<FileFilter>& filters = DialogController::reportFilters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].name, "JSON (*.json)");
  EXPECT_EQ(filters[0].pattern, "*.json");
  EXPECT_EQ(filters[1].pattern, "*.*");
}

}  // namespace
}  // namespace orvanto::app
