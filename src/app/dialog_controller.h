#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "text/text_catalogue.h"

namespace orvanto::platform {
class TemporaryFile;
}

namespace orvanto::app {
class MapContent;
}

// The main dialog's behaviour, without any toolkit: the original's path, the mutation files
// (one, or several converted against the one original in one run) and the mode, the table
// of captions, the rules for picked and dropped files, the start and preview buttons, the
// results of the last run and its map (app/map_model.h). A view (Qt, or a native one) lays
// out the controls, hands the user's actions to the controller and shows what the
// controller tells it through DialogView.
//
// Encodings: paths are byte strings in the system's encoding of file names and are never
// converted (on Windows that is UTF-8, which the file layer turns into the system's UTF-16);
// the captions and messages of the text catalogue are UTF-8.
namespace orvanto::app {

// The two rows of the dialog that hold a path: the original row holds one, the mutation row
// one or several.
enum class FileRow { Original, Mutation };

// The window and the controls of the dialog that carry a caption.
enum class DialogControl {
  Window,          // the title bar
  Heading,         // above the two rows
  OriginalLabel,   // label of the original-file row
  MutationLabel,   // label of the mutation-file row
  SelectOriginal,  // the original row's file picker button
  SelectMutation,  // the mutation row's file picker button
  StatusLabel,     // label beside the status line
  SaveReport,      // the button that saves the report of the last run
  Map,             // the button that opens the map of the last run
  Start,           // the start button (while no run is under way)
  Preview,         // the button that runs a preview
  Close,           // the close button
};

// A control and its caption in the user's language (UTF-8).
struct ControlCaption {
  DialogControl control;
  std::string caption;

  bool operator==(const ControlCaption&) const = default;
};

// The dialog's texts that are no control's caption, in the user's language (UTF-8).
struct DialogTexts {
  std::string failureCaption;  // caption of a failure message
  std::string failureMessage;  // message of a failed conversion
  // "de" or "fr": the language for the toolkit's own texts (file picker, message boxes).
  std::string language;
  std::string reportSaveFailure;  // message when the report could not be saved
  std::string cancelButton;       // the start button while a run is under way
};

// One choice of the file picker's filter: its name as shown and the file name pattern.
struct FileFilter {
  std::string name;
  std::string pattern;
};

// How the bytes of a text for the user are to be read: catalogue texts are UTF-8; paths and
// the causes of failures (which quote paths and the system's own reasons) are in the
// system's local 8-bit encoding, as file names are (UTF-8 on Windows).
enum class Encoding { Utf8, Local };

struct UserText {
  std::string bytes;
  Encoding encoding = Encoding::Utf8;

  bool empty() const { return bytes.empty(); }
  bool operator==(const UserText&) const = default;
};

// What the status line shows: a path (empty when the text names none) followed directly by
// a text, e.g. "<mutation path>" and "  wird konvertiert".
struct StatusLine {
  std::string path;  // local encoding
  std::string text;  // UTF-8

  bool operator==(const StatusLine&) const = default;
};

// What the dialog shows below the status line after a conversion: the summary of what it
// did and the warnings, one line each (UTF-8), and whether its report can be saved. No
// lines: no summary area; canSaveReport false: no save button. Of a mutation file that
// failed in a run of several, the line is the failure message and `cause` follows it.
struct SummaryPanel {
  std::vector<std::string> lines;
  bool canSaveReport = false;
  UserText cause = {};  // which file, what went wrong; empty: none

  bool operator==(const SummaryPanel&) const = default;
};

// What the mutation row shows besides showPaths(): for several files their count
// ("3 Mutationsdateien", UTF-8) and every file's path (local encoding, in their order) for
// a tooltip or a list; for one file or none, no count and that file's path, if any.
struct MutationFiles {
  std::string count;
  std::vector<std::string> paths;

  bool operator==(const MutationFiles&) const = default;
};

// The results of a run over several mutation files, one line each in their order (the
// file's name, then a dash and its outcome), and the line chosen, whose summary and map the
// dialog shows. No lines: no list.
struct ResultList {
  std::vector<StatusLine> lines;
  std::size_t chosen = 0;

  bool operator==(const ResultList&) const = default;
};

enum class FailureIcon { Information, Warning };

// A message box with an OK button that reports a failed start.
struct Failure {
  FailureIcon icon = FailureIcon::Information;
  std::string caption;  // UTF-8
  UserText message;
  UserText detail;  // shown on demand behind the box's details button; empty: none

  bool operator==(const Failure&) const = default;
};

// What a view shows on the controller's behalf. Every call comes on the view's own thread,
// except wakeUp().
class DialogView {
 public:
  // Both path fields, each shown from its beginning. With several mutation files
  // `mutationFile` is empty: showMutationFiles(), which follows every call, tells what the
  // row shows instead.
  virtual void showPaths(const std::string& originalFile, const std::string& mutationFile) = 0;
  // The mutation row's files, right after each showPaths(). A view that only ever shows one
  // mutation file may leave this as it is.
  virtual void showMutationFiles(const MutationFiles& files);
  // The status line.
  virtual void showStatus(const StatusLine& status) = 0;
  // True while a run is under way: the start button is a cancel button (caption
  // DialogTexts::cancelButton) that calls DialogController::cancel(); Escape and the close
  // box cancel the run instead of ending the dialog; the pickers, drops, the preview button
  // and the close button take nothing. False again before any message.
  virtual void showRunning(bool running) = 0;
  // The share of the run done, in per mille, on a progress bar; none: no bar. A run that
  // ends within half a second shows none.
  virtual void showProgress(std::optional<int> perMille);
  // Shows the message box and returns once the user has closed it.
  virtual void showFailure(const Failure& failure) = 0;
  // The summary below the status line, or none (an empty summary). A view without a summary
  // area may leave this as it is: it shows nothing.
  virtual void showSummary(const SummaryPanel& summary);
  // The list of results after a run over several mutation files, or none (no lines); the
  // chosen file's summary follows through showSummary(). The user's choice of another line
  // goes to DialogController::chooseResult().
  virtual void showResults(const ResultList& results);
  // Whether the last run has a map to open (DialogController::map()): true after a
  // conversion or a preview that drew something, false again when the next run starts; of
  // a run over several mutation files, that of the chosen one, false and then true again
  // when another is chosen. A view without a map may leave this as it is.
  virtual void showMapAvailable(bool available);
  // Called on the run's thread: asks the view to call DialogController::runPending() on its
  // own thread soon (a message to itself). It must not wait for that.
  virtual void wakeUp() = 0;

 protected:
  ~DialogView() = default;
};

struct StartOutcome;  // what one press of the start button came to

// What became of one mutation file of a run over several, as the controller keeps it.
struct FileResult {
  std::string file;
  text::FileOutcome outcome = text::FileOutcome::NotBegun;
  std::vector<std::string> summary = {};  // of a file converted (UTF-8)
  std::string cause = {};                 // of a file that failed or was cancelled (local encoding)
  bool reportWritten = false;
  std::shared_ptr<const MapContent> map = {};  // of a file converted
};

class DialogController {
 public:
  // `arguments` are the program's arguments after its own path (see readCommandLine): they
  // may fill the original's path and the mutation files, and select test mode for every run
  // until the program ends.
  explicit DialogController(const std::vector<std::string>& arguments = {});
  // Cancels a run under way and waits for its end; removes the temporary report files.
  ~DialogController();
  DialogController(const DialogController&) = delete;
  DialogController& operator=(const DialogController&) = delete;

  // The view that shows this controller, or null. A new view is shown the paths at once;
  // a view detaches itself before it goes away.
  void setView(DialogView* view);

  const DialogTexts& texts() const { return m_texts; }
  // Every captioned control with its caption, the window's title first: the one table that
  // the views loop over to label their controls.
  const std::vector<ControlCaption>& captions() const { return m_captions; }
  const std::string& caption(DialogControl control) const;
  // The file picker's filter choices: the transfer files first, then all files.
  static const std::vector<FileFilter>& fileFilters();
  // The filter choices of the report's save dialog: JSON files first, then all files.
  static const std::vector<FileFilter>& reportFilters();

  // The paths, empty until set by the command line, a picker or a drop; they keep their
  // values between runs.
  const std::string& originalFile() const { return m_originalFile; }
  // The mutation file, the first of several; empty when none is chosen.
  const std::string& mutationFile() const;
  // Every mutation file, in the order chosen.
  const std::vector<std::string>& mutationFiles() const { return m_mutationFiles; }
  bool testMode() const { return m_testMode; }

  // The folder a file picker opens in: the folder of the row's path (the first mutation
  // file's), else that of the other row's path, as far as it exists; empty (the toolkit's
  // choice) when neither does.
  std::string pickerFolder(FileRow row) const;
  // The file picker of `row` was closed: `chosen` is the picked file (the picker accepts
  // only existing files), empty when the user cancelled, which changes nothing. The view
  // is shown the paths either way.
  void takePickedFile(FileRow row, const std::string& chosen);
  // The same for a picker that takes several files, as the mutation row's does: `chosen`
  // are the picked files in their order, none when the user cancelled. The original row
  // takes exactly one file, the mutation row one or more.
  void takePickedFiles(FileRow row, const std::vector<std::string>& chosen);

  // Items dragged over the dialog, one entry each: its local path, or empty for an item
  // that is not a local file. A drop is taken only when it is one existing file (no
  // folder); the result is that file.
  std::optional<std::string> droppableFile(const std::vector<std::string>& items) const;
  // The files a drop of `items` on `row` would set: on the original row one existing file,
  // on the mutation row one or more, every item an existing file (no folder); none when
  // the drop is not taken.
  std::optional<std::vector<std::string>> droppableFiles(
      FileRow row, const std::vector<std::string>& items) const;
  // Drops `items` on `row`: sets that row when droppableFiles() accepts them, and shows the
  // paths. Returns whether the drop was taken.
  bool takeDroppedFile(FileRow row, const std::vector<std::string>& items);

  // The start button: hands the paths and the mode to the engine, which runs a conversion
  // (or a string table tool for an original path ending in ".rc" or ".rc.csv") on a thread
  // of its own; returns at once. The view shows the run under way (showRunning), its
  // status texts and its progress as they come; a failure, and anything that escapes the
  // engine or the view meanwhile, ends in showFailure(), a cancelled run in the cancel text
  // on the status line. A summary shown before goes when the run starts; a conversion that
  // succeeds shows its summary afterwards. Its report is written meanwhile into a temporary
  // file of the program's own, which stays until the next start or the end of the
  // controller. Does nothing while a run is under way.
  //
  // With several mutation files (and an original that starts no string table tool) the
  // start converts each against the original, read once, as a run of its own, several at
  // a time: a failure of one stops none of the others. Files whose runs would meet (the
  // same file twice, the original among them, one another's backup, two backups or
  // reports of one name) are refused before anything starts, as a failure. The status
  // line follows the files in their order and ends in the line that counts them; then
  // the list of results (showResults) gives each file's outcome, and its summary and map
  // are those of the chosen file. Each report is written into a temporary file of its own.
  void start();
  // The preview button: runs like start() the whole conversion, with its status texts,
  // summary, report and map, but writes neither the mutation file nor its backup; every
  // file stays as it was. The status line ends in the preview's own text.
  void preview();
  // The cancel button, Escape or the close box during a run: the run stops within moments
  // and leaves the mutation file as it was (unless it was already putting its result in
  // place, which it then finishes); of several, each under way is left so and the rest are
  // not begun. Does nothing when no run is under way.
  void cancel();
  bool running() const { return m_run != nullptr; }
  // On the view's thread, after wakeUp(): shows what the run has to show, in order.
  void runPending();
  // On the view's thread: runs what the run has to show as it comes, until the run has ended
  // and its end is shown (at once when none is under way).
  void waitUntilIdle();

  // Whether the save button is offered: the last run's summary is shown and its report
  // was written; of a run over several mutation files, a report of any of them was.
  bool canSaveReport() const;
  // The path the save dialog proposes: the last run's mutation path with ".report.json".
  std::string suggestedReportPath() const;
  // The save button: copies the last run's report to `chosen` (replacing a file there, as
  // the save dialog confirmed); empty when the user cancelled, which does nothing. A
  // failure ends in showFailure(). Returns whether the report was saved.
  bool saveReport(const std::string& chosen);

  // Whether the last run went over several mutation files: the save button then asks for
  // a folder (saveReports) instead of a file.
  bool savesReportsIntoAFolder() const { return !m_results.empty(); }
  // The folder the folder picker proposes: that of the first mutation file of the last run.
  std::string suggestedReportFolder() const;
  // The save button after a run over several mutation files: copies every report written
  // into `folder` as "<mutation file name>.report.json", replacing a file there, but never
  // one of the run's own files; empty when the user cancelled, which does nothing. Those
  // that cannot be saved end in one showFailure() that names each. Returns whether every
  // report was saved.
  bool saveReports(const std::string& folder);

  // Chooses the line `index` of the list of results: shows its file's summary and whether
  // its map can be opened. Does nothing for a line that is not there or during a run.
  void chooseResult(std::size_t index);

  // The map of the last conversion or preview, gathered as it ran (of several mutation
  // files, the chosen one's); null before, while a run is under way, and after a run that
  // failed or drew nothing. A map window keeps it as long as it is open.
  std::shared_ptr<const MapContent> map() const { return m_map; }

 private:
  struct Run;  // a run under way, on a thread of its own

  void startRun(bool dryRun);
  void startSingle(bool dryRun, Run& run);
  void startBatch(bool dryRun, Run& run);
  void showPaths();
  void showChosenResult();
  void clearSummary();
  // Hands `task` to the view's thread; from the run's thread.
  void post(std::function<void()> task);
  void runTasks(std::vector<std::function<void()>>& tasks);
  void showStatusText(const std::string& text);
  void finishRun(StartOutcome outcome);

  DialogTexts m_texts;
  std::vector<ControlCaption> m_captions;
  std::string m_originalFile;
  std::vector<std::string> m_mutationFiles;
  bool m_testMode = false;
  DialogView* m_view = nullptr;  // changed on the view's thread under m_pendingLock
  std::unique_ptr<Run> m_run;    // null while no run is under way
  unsigned m_runNumber = 0;      // of the last run started
  bool m_progressShown = false;
  std::string m_viewFailure;  // what the view threw while the run went on, if anything
  // What the run has handed to the view's thread, in order.
  std::mutex m_pendingLock;
  std::condition_variable m_pendingArrived;
  std::vector<std::function<void()>> m_pending;
  // The last run's reports, one per mutation file (null where none could be made), and its
  // mutation files.
  std::vector<std::unique_ptr<platform::TemporaryFile>> m_reports;
  std::vector<std::string> m_reportMutations;
  std::string m_reportOriginal;
  bool m_summaryShown = false;
  bool m_reportSavable = false;
  std::vector<FileResult> m_results;  // of the last run over several mutation files
  std::size_t m_chosenResult = 0;
  std::shared_ptr<const MapContent> m_map;  // of the last run (the chosen file's)
};

}  // namespace orvanto::app
