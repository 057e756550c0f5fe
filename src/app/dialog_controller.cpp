#include "app/dialog_controller.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "app/command_line.h"
#include "app/map_collector.h"
#include "app/map_model.h"
#include "conversion/run_progress.h"
#include "conversion/start_command.h"
#include "platform/cancel_token.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/temporary_file.h"
#include "platform/worker_thread.h"
#include "text/failure_causes.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"

namespace orvanto::app {

namespace {

using StatusSink = std::function<void(const std::string&)>;

}  // namespace

// What one press of the start button came to, as far as the dialog cares.
struct StartOutcome {
  bool succeeded = false;
  bool cancelled = false;
  bool conversion = true;  // false: a string table tool ran
  std::string cause;       // on failure: which file, what went wrong (local encoding)
  std::vector<std::string> summary = {};  // a conversion's summary lines (UTF-8)
  bool reportWritten = false;
  std::shared_ptr<const MapContent> map = {};  // of a conversion that succeeded
};

// A run under way: the engine on a thread of its own, and the ticker of its progress.
struct DialogController::Run {
  platform::CancelToken cancel;
  conversion::RunProgress progress;
  std::thread thread;
  std::optional<conversion::ProgressTicker> ticker;
  MapCollector map;  // told what the conversion does, on the run's thread
};

namespace {

// The caption of each control, in the order the views label them.
constexpr std::pair<DialogControl, text::Caption> kCaptionTable[] = {
    {DialogControl::Window, text::Caption::WindowTitle},
    {DialogControl::Heading, text::Caption::SelectFiles},
    {DialogControl::OriginalLabel, text::Caption::OriginalFile},
    {DialogControl::MutationLabel, text::Caption::MutationFile},
    {DialogControl::SelectOriginal, text::Caption::SelectFile},
    {DialogControl::SelectMutation, text::Caption::SelectFile},
    {DialogControl::StatusLabel, text::Caption::StatusLabel},
    {DialogControl::SaveReport, text::Caption::SaveReport},
    {DialogControl::Map, text::Caption::Map},
    {DialogControl::Start, text::Caption::StartConversion},
    {DialogControl::Preview, text::Caption::Preview},
    {DialogControl::Close, text::Caption::Close},
};

// The one place that reads the text catalogue: every caption and message of the dialog in
// the user's language.
std::vector<ControlCaption> captionsInUserLanguage() {
  std::vector<ControlCaption> captions;
  for (const auto& [control, caption] : kCaptionTable) {
    captions.push_back({control, std::string(text::caption(caption))});
  }
  return captions;
}

DialogTexts textsInUserLanguage() {
  DialogTexts result;
  result.failureCaption = text::failureCaption();
  result.failureMessage = text::failureMessage();
  result.reportSaveFailure = text::reportSaveFailure();
  result.cancelButton = text::caption(text::Caption::Cancel);
  result.language = text::uiLanguage() == text::Language::French ? "fr" : "de";
  return result;
}

// The one place that drives the engine: hands it the paths, the mode, the report's path
// (empty: none), the cancel token, the progress and the map's observer, and runs the start
// command, passing its status texts on as they come. Anything that escapes the engine is a
// failure.
StartOutcome runEngine(const conversion::Request& request, const StatusSink& status,
                       MapCollector& map) {
  StartOutcome outcome;
  try {
    const conversion::RunResult result = conversion::runStartCommand(request, status);
    outcome = {result.succeeded, result.cancelled,
               result.kind == conversion::RunResult::Kind::Conversion, result.cause};
    if (outcome.succeeded && outcome.conversion) {
      outcome.summary = text::summaryLines(result.summary);
      outcome.reportWritten = !request.reportPath.empty() && result.reportFailure.empty();
      // On the run's thread, so that the dialog stays responsive meanwhile.
      outcome.map = map.finish();
    }
  } catch (const std::exception& error) {
    outcome = {false, false, true, error.what()};
  } catch (...) {
    outcome = {false, false, true, "the run ended with an unexpected error"};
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

}  // namespace

DialogController::DialogController(const std::vector<std::string>& arguments)
    : m_texts(textsInUserLanguage()), m_captions(captionsInUserLanguage()) {
  const CommandLine commandLine = readCommandLine(arguments);
  m_originalFile = commandLine.originalFile;
  m_mutationFile = commandLine.mutationFile;
  m_testMode = commandLine.testMode;
}

void DialogController::setView(DialogView* view) {
  {
    const std::lock_guard<std::mutex> lock(m_pendingLock);
    m_view = view;
  }
  if (m_view != nullptr) m_view->showPaths(m_originalFile, m_mutationFile);
}

DialogController::~DialogController() {
  if (m_run) {
    m_run->cancel.request();
    waitUntilIdle();
  }
}

void DialogView::showSummary(const SummaryPanel&) {}
void DialogView::showMapAvailable(bool) {}
void DialogView::showProgress(std::optional<int>) {}

const std::string& DialogController::caption(DialogControl control) const {
  for (const ControlCaption& entry : m_captions) {
    if (entry.control == control) return entry.caption;
  }
  static const std::string none;
  return none;
}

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

std::string DialogController::pickerFolder(FileRow row) const {
  const std::string& own = row == FileRow::Original ? m_originalFile : m_mutationFile;
  const std::string& other = row == FileRow::Original ? m_mutationFile : m_originalFile;
  for (const std::string* path : {&own, &other}) {
    if (path->empty()) continue;
    std::string folder = platform::folderPart(*path);
    if (!folder.empty() && platform::isDirectory(folder)) return folder;
  }
  return {};
}

void DialogController::takePickedFile(FileRow row, const std::string& chosen) {
  // The paths stay as the run took them while it lasts.
  if (!chosen.empty() && !running())
    (row == FileRow::Original ? m_originalFile : m_mutationFile) = chosen;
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
  if (!file || running()) return false;
  (row == FileRow::Original ? m_originalFile : m_mutationFile) = *file;
  if (m_view != nullptr) m_view->showPaths(m_originalFile, m_mutationFile);
  return true;
}

void DialogController::start() { startRun(false); }

void DialogController::preview() { startRun(true); }

void DialogController::startRun(bool dryRun) {
  if (running()) return;
  // The previous run's summary, report and map go.
  clearSummary();
  if (std::exchange(m_map, nullptr) != nullptr && m_view != nullptr) {
    m_view->showMapAvailable(false);
  }
  m_report.reset();
  m_report = newReportFile();
  m_reportMutation = m_mutationFile;
  m_viewFailure.clear();
  m_progressShown = false;

  m_run = std::make_unique<Run>();
  Run& run = *m_run;
  const unsigned number = ++m_runNumber;
  conversion::Request request;
  request.original = m_originalFile;
  request.mutation = m_mutationFile;
  request.testMode = m_testMode;
  request.dryRun = dryRun;
  request.observer = &run.map;
  request.reportPath = m_report ? m_report->path() : std::string();
  request.cancel = &run.cancel;
  request.progress = &run.progress;
  if (m_view != nullptr) m_view->showRunning(true);
  try {
    run.thread = platform::startWorkerThread([this, request, &run] {
      StartOutcome outcome = runEngine(
          request,
          [this](const std::string& text) { post([this, text] { showStatusText(text); }); },
          run.map);
      post([this, outcome = std::move(outcome)] { finishRun(outcome); });
    });
  } catch (const std::exception& error) {
    // No thread to be had: the run never started.
    StartOutcome failed{false, false, true, error.what()};
    finishRun(failed);
    return;
  }
  run.ticker.emplace(run.progress, [this, number](int perMille) {
    post([this, number, perMille] {
      if (!m_run || number != m_runNumber || m_view == nullptr) return;
      m_progressShown = true;
      m_view->showProgress(perMille);
    });
  });
}

void DialogController::cancel() {
  if (m_run) m_run->cancel.request();
}

void DialogController::post(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(m_pendingLock);
    m_pending.push_back(std::move(task));
    // Under the lock: the view cannot go away meanwhile (setView() takes it too).
    if (m_view != nullptr) m_view->wakeUp();
  }
  m_pendingArrived.notify_all();
}

void DialogController::runPending() {
  std::vector<std::function<void()>> tasks;
  {
    const std::lock_guard<std::mutex> lock(m_pendingLock);
    tasks.swap(m_pending);
  }
  runTasks(tasks);
}

void DialogController::waitUntilIdle() {
  runPending();
  while (running()) {
    std::vector<std::function<void()>> tasks;
    {
      std::unique_lock<std::mutex> lock(m_pendingLock);
      m_pendingArrived.wait(lock, [this] { return !m_pending.empty(); });
      tasks.swap(m_pending);
    }
    runTasks(tasks);
  }
}

// A view that throws while the run goes on stops the run, and its failure is shown like a
// failed conversion once the run has ended, rather than ending the program.
void DialogController::runTasks(std::vector<std::function<void()>>& tasks) {
  for (std::function<void()>& task : tasks) {
    try {
      task();
    } catch (const std::exception& error) {
      if (m_viewFailure.empty()) m_viewFailure = error.what();
      cancel();
    } catch (...) {
      if (m_viewFailure.empty()) m_viewFailure = "the view failed";
      cancel();
    }
  }
}

// The engine reports "<mutation path> <text>" while it converts, then the final text.
void DialogController::showStatusText(const std::string& text) {
  if (m_view == nullptr) return;
  StatusLine status{{}, text};
  const std::string& path = m_mutationFile;
  if (!path.empty() && text.compare(0, path.size(), path) == 0) {
    status = {path, text.substr(path.size())};
  }
  m_view->showStatus(status);
}

void DialogController::finishRun(StartOutcome outcome) {
  if (m_run) {
    m_run->ticker.reset();  // no progress is posted from here on
    if (m_run->thread.joinable()) m_run->thread.join();
    m_run.reset();
  }
  if (m_view != nullptr) {
    if (std::exchange(m_progressShown, false)) m_view->showProgress(std::nullopt);
    m_view->showRunning(false);
  }
  if (!m_viewFailure.empty()) {
    outcome = {false, false, true, std::exchange(m_viewFailure, std::string())};
  }

  if (outcome.succeeded) {
    m_reportSavable = outcome.reportWritten && !outcome.summary.empty();
    m_summaryShown = !outcome.summary.empty();
    if (m_view != nullptr && m_summaryShown) {
      m_view->showSummary({outcome.summary, m_reportSavable});
    }
    if (outcome.map && (outcome.map->lineCount() > 0 || !outcome.map->warnings().empty())) {
      m_map = std::move(outcome.map);
      if (m_view != nullptr) m_view->showMapAvailable(true);
    }
    return;
  }
  if (m_view == nullptr) return;
  Failure failure;
  failure.caption = m_texts.failureCaption;
  if (outcome.cancelled) {
    // What the user asked for; a message only when the clean-up left something behind.
    const std::string_view cancelled = text::cancelledStatus();
    m_view->showStatus({{}, std::string(cancelled)});
    const std::size_t notes = outcome.cause.find('\n');
    if (notes == std::string::npos) return;
    failure.icon = FailureIcon::Warning;
    failure.message = {std::string(cancelled), Encoding::Utf8};
    failure.detail = {outcome.cause.substr(notes + 1), Encoding::Local};
  } else if (outcome.conversion) {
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
