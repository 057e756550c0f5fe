#include "app/dialog_controller.h"

#include <exception>
#include <functional>
#include <utility>

#include "app/command_line.h"
#include "conversion/start_command.h"
#include "platform/file_system.h"
#include "text/text_catalogue.h"

namespace orvanto::app {

namespace {

// What one press of the start button came to, as far as the dialog cares.
struct StartOutcome {
  bool succeeded = false;
  bool conversion = true;  // false: a string table tool ran
  std::string cause;       // on failure: which file, what went wrong (local encoding)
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
  result.language = text::uiLanguage() == text::Language::French ? "fr" : "de";
  return result;
}

// The one place that drives the engine: hands it the paths and the mode and runs the start
// command, passing its status texts on as they come.
StartOutcome runStartCommand(const std::string& originalFile, const std::string& mutationFile,
                             bool testMode, const StatusSink& status) {
  const conversion::RunResult result =
      conversion::runStartCommand({originalFile, mutationFile, testMode}, status);
  return {result.succeeded, result.kind == conversion::RunResult::Kind::Conversion, result.cause};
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

const std::vector<FileFilter>& DialogController::fileFilters() {
  static const std::vector<FileFilter> filters = {{"Text File (*.itf)", "*.itf"},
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

  BusyView busy(m_view);
  StartOutcome outcome;
  try {
    outcome = runStartCommand(m_originalFile, m_mutationFile, m_testMode, showStatus);
  } catch (const std::exception& error) {
    // The engine reports failures in its result; anything that still escapes it is shown
    // like a failed conversion rather than ending the program.
    outcome = {false, true, error.what()};
  } catch (...) {
    outcome = {false, true, "the run ended with an unexpected error"};
  }
  busy.end();

  if (outcome.succeeded || m_view == nullptr) return;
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

}  // namespace orvanto::app
