#include "app/dialog_controller.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "app/command_line.h"
#include "conversion/start_command.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/temporary_file.h"
#include "text/failure_causes.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"

namespace orvanto::app {

namespace {

// What one press of the start button came to, as far as the dialog cares.
struct StartOutcome {
  bool succeeded = false;
  bool conversion = true;  // false: a string table tool ran
  std::string cause;       // on failure: which file, what went wrong (local encoding)
  std::vector<std::string> summary = {};  // a conversion's summary lines (UTF-8)
  bool reportWritten = false;
};

using StatusSink = std::function<void(const std::string&)>;

// The one place that reads the text catalogue: every caption and message of the dialog in
// the user's language.
DialogTexts textsInUserLanguage() {
  using text::Caption;
  DialogTexts result;
  result.windowTitle = text::caption(Caption::WindowTitle);
  result.heading = text::caption(Caption::SelectFiles);
  result.originalLabel = text::caption(Caption::OriginalFile);
  result.mutationLabel = text::caption(Caption::MutationFile);
  result.statusLabel = text::caption(Caption::StatusLabel);
  result.selectFileButton = text::caption(Caption::SelectFile);
  result.startButton = text::caption(Caption::StartConversion);
  result.closeButton = text::caption(Caption::Close);
  result.failureCaption = text::failureCaption();
  result.failureMessage = text::failureMessage();
  result.saveReportButton = text::caption(Caption::SaveReport);
  result.reportSaveFailure = text::reportSaveFailure();
  result.language = text::uiLanguage() == text::Language::French ? "fr" : "de";
  return result;
}

// The one place that drives the engine: hands it the paths, the mode and the report's path
// (empty: none) and runs the start command, passing its status texts on as they come.
StartOutcome runStartCommand(const std::string& originalFile, const std::string& mutationFile,
                             bool testMode, const std::string& reportPath,
                             const StatusSink& status) {
  const conversion::RunResult result =
      conversion::runStartCommand({originalFile, mutationFile, testMode, reportPath}, status);
  StartOutcome outcome{result.succeeded, result.kind == conversion::RunResult::Kind::Conversion,
                       result.cause};
  if (outcome.succeeded && outcome.conversion) {
    outcome.summary = text::summaryLines(result.summary);
    outcome.reportWritten = !reportPath.empty() && result.reportFailure.empty();
  }
  return outcome;
}

// A fresh temporary file for the report of a run; none when it cannot be made (the run
// goes on without a report, and no save button is offered).
std::unique_ptr<platform::TemporaryFile> newReportFile() {
  try {
    return std::make_unique<platform::TemporaryFile>("orvanto-report", "json");
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Keeps the view busy for a scope: also when the run throws, the wait cursor goes.
class BusyView {
 public:
  explicit BusyView(DialogView* view) : m_view(view) {
    if (m_view != nullptr) m_view->showBusy(true);
  }
  ~BusyView() {
    try {
      end();
    } catch (...) {
      // Nothing left to show it with.
    }
  }
  BusyView(const BusyView&) = delete;
  BusyView& operator=(const BusyView&) = delete;

  void end() {
    if (m_view != nullptr) std::exchange(m_view, nullptr)->showBusy(false);
  }

 private:
  DialogView* m_view;
};

}  // namespace

DialogController::DialogController(const std::vector<std::string>& arguments)
    : m_texts(textsInUserLanguage()) {
  const CommandLine commandLine = readCommandLine(arguments);
  m_originalFile = commandLine.originalFile;
  m_mutationFile = commandLine.mutationFile;
  m_testMode = commandLine.testMode;
}

void DialogController::setView(DialogView* view) {
  m_view = view;
  if (m_view != nullptr) m_view->showPaths(m_originalFile, m_mutationFile);
}

DialogController::~DialogController() = default;

void DialogView::showSummary(const RunSummary&) {}

const std::vector<FileFilter>& DialogController::fileFilters() {
  static const std::vector<FileFilter> filters = {{"Text File (*.itf)", "*.itf"},
                                                  {"All Files (*.*)", "*.*"}};
  return filters;
}

const std::vector<FileFilter>& DialogController::reportFilters() {
  static const std::vector<FileFilter> filters = {{"JSON (*.json)", "*.json"},
                                                  {"All Files (*.*)", "*.*"}};
  return filters;
}

void DialogController::takePickedFile(FileRow row, const std::string& chosen) {
  if (!chosen.empty()) (row == FileRow::Original ? m_originalFile : m_mutationFile) = chosen;
  if (m_view != nullptr) m_view->showPaths(m_originalFile, m_mutationFile);
}

std::optional<std::string> DialogController::droppableFile(
    const std::vector<std::string>& items) const {
  // Like the picker: one existing file, not a folder.
  if (items.size() != 1 || items.front().empty()) return std::nullopt;
  const std::string& path = items.front();
  if (!platform::pathExists(path) || platform::isDirectory(path)) return std::nullopt;
  return path;
}

bool DialogController::takeDroppedFile(FileRow row, const std::vector<std::string>& items) {
  const std::optional<std::string> file = droppableFile(items);
  if (!file) return false;
  (row == FileRow::Original ? m_originalFile : m_mutationFile) = *file;
  if (m_view != nullptr) m_view->showPaths(m_originalFile, m_mutationFile);
  return true;
}

void DialogController::start() {
  // The engine reports "<mutation path> <text>" while it converts, then the final text.
  const StatusSink showStatus = [this](const std::string& text) {
    if (m_view == nullptr) return;
    StatusLine status{{}, text};
    const std::string& path = m_mutationFile;
    if (!path.empty() && text.compare(0, path.size(), path) == 0) {
      status = {path, text.substr(path.size())};
    }
    m_view->showStatus(status);
  };

  // The previous run's summary and report go.
  clearSummary();
  m_report.reset();
  m_report = newReportFile();
  m_reportMutation = m_mutationFile;

  BusyView busy(m_view);
  StartOutcome outcome;
  try {
    outcome = runStartCommand(m_originalFile, m_mutationFile, m_testMode,
                              m_report ? m_report->path() : std::string(), showStatus);
  } catch (const std::exception& error) {
    // The engine reports failures in its result; anything that still escapes it is shown
    // like a failed conversion rather than ending the program.
    outcome = {false, true, error.what()};
  } catch (...) {
    outcome = {false, true, "the run ended with an unexpected error"};
  }
  busy.end();

  if (outcome.succeeded) {
    m_reportSavable = outcome.reportWritten && !outcome.summary.empty();
    m_summaryShown = !outcome.summary.empty();
    if (m_view != nullptr && m_summaryShown) {
      m_view->showSummary({outcome.summary, m_reportSavable});
    }
    return;
  }
  if (m_view == nullptr) return;
  Failure failure;
  failure.caption = m_texts.failureCaption;
  if (outcome.conversion) {
    failure.icon = FailureIcon::Information;
    failure.message = {m_texts.failureMessage, Encoding::Utf8};
    failure.detail = {outcome.cause, Encoding::Local};
  } else {
    // A string table tool names the file and the reason itself.
    failure.icon = FailureIcon::Warning;
    failure.message = {outcome.cause, Encoding::Local};
  }
  m_view->showFailure(failure);
}

void DialogController::clearSummary() {
  m_reportSavable = false;
  if (!m_summaryShown) return;
  m_summaryShown = false;
  if (m_view != nullptr) m_view->showSummary({});
}

bool DialogController::canSaveReport() const { return m_reportSavable && m_report != nullptr; }

std::string DialogController::suggestedReportPath() const {
  return m_reportMutation + ".report.json";
}

bool DialogController::saveReport(const std::string& chosen) {
  if (chosen.empty() || !canSaveReport()) return false;
  try {
    platform::copyFile(m_report->path(), chosen);
    return true;
  } catch (const platform::FileError& error) {
    if (m_view != nullptr) {
      Failure failure;
      failure.icon = FailureIcon::Warning;
      failure.caption = m_texts.failureCaption;
      failure.message = {m_texts.reportSaveFailure, Encoding::Utf8};
      failure.detail = {text::describeFileFailure(error), Encoding::Local};
      m_view->showFailure(failure);
    }
    return false;
  }
}

}  // namespace orvanto::app
