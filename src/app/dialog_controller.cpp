#include "app/dialog_controller.h"

#include <algorithm>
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
#include "conversion/batch_run.h"
#include "conversion/run_progress.h"
#include "conversion/start_command.h"
#include "platform/cancel_token.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/temporary_file.h"
#include "platform/worker_thread.h"
#include "text/batch_command_texts.h"
#include "text/byte_strings.h"
#include "text/failure_causes.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"

namespace orvanto::app {

namespace {

using StatusSink = std::function<void(const std::string&)>;

// The names of the reports of several mutation files in a folder: the mutation's name and
// this, e.g. "m17.itf.report.json", as the batch command names them.
constexpr std::string_view kReportEnding = ".report.json";

std::string reportNameOf(const std::string& mutation) {
  return platform::fileNameOf(mutation) + std::string(kReportEnding);
}

bool isToolPath(std::string_view path) {
  return text::endsWith(path, ".rc") || text::endsWith(path, ".rc.csv");
}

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
  // A run over several mutation files that ran (succeeded): each file's result, and the
  // line that counts them (UTF-8).
  std::vector<FileResult> files = {};
  std::string countLine = {};
};

// A run under way: the engine on a thread of its own, and the ticker of its progress.
struct DialogController::Run {
  platform::CancelToken cancel;
  conversion::RunProgress progress;
  std::thread thread;
  std::optional<conversion::ProgressTicker> ticker;
  MapCollector map;  // told what the conversion does, on the run's thread
  // A run over several mutation files: its progress, and a map per file, each told what its
  // file's conversion does on the thread that converts it.
  std::optional<conversion::BatchProgress> batch;
  std::vector<std::unique_ptr<MapCollector>> maps;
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

// Why the runs of `request` would meet, for the user; empty when they would not. The
// reports count under the names that saveReports() gives them in one folder (the folder of
// the temporary files stands for any), so that files of one name from two folders are
// refused as the batch command refuses them with a folder for the reports.
std::string batchConflictOf(const conversion::BatchRequest& request,
                            const std::string& reportFolder) {
  conversion::BatchRequest named = request;
  named.reportPaths.clear();
  if (!reportFolder.empty()) {
    for (const std::string& mutation : request.mutations) {
      named.reportPaths.push_back(platform::pathInFolder(reportFolder, reportNameOf(mutation)));
    }
  }
  const std::optional<conversion::BatchRefusal> refusal = conversion::findBatchConflict(named);
  if (!refusal) return {};
  // The reports' folder is the dialog's own: the name alone says which report.
  conversion::BatchRefusal shown = *refusal;
  if (shown.reason == conversion::BatchRefusal::Reason::SameReport) {
    shown.name = platform::fileNameOf(shown.name);
  }
  return conversion::describeBatchRefusal(shown);
}

// The one place that drives the batch engine: refuses runs that would meet, then converts
// the mutation files of `request` and gathers each file's result as it ends, in their order,
// with the status line following them. `maps` holds one collector per file, the request's
// observers. Anything that escapes the engine is a failure.
StartOutcome runBatchEngine(const conversion::BatchRequest& request,
                            const std::string& reportFolder,
                            const std::function<void(const StatusLine&)>& status,
                            std::vector<std::unique_ptr<MapCollector>>& maps,
                            conversion::BatchProgress& progress) {
  StartOutcome outcome;
  try {
    outcome.cause = batchConflictOf(request, reportFolder);
    if (!outcome.cause.empty()) return outcome;
    const auto converting = [&status](const std::string& mutation) {
      status({mutation, text::convertingStatus(mutation).substr(mutation.size())});
    };
    converting(request.mutations.front());
    text::BatchCounts counts;
    conversion::runBatch(
        request,
        [&](std::size_t index, const conversion::MutationOutcome& ended) {
          FileResult file;
          file.file = request.mutations[index];
          const conversion::RunResult& result = ended.result;
          if (!ended.started) {
            ++counts.notBegun;
          } else if (result.succeeded) {
            ++counts.converted;
            file.outcome =
                request.dryRun ? text::FileOutcome::Previewed : text::FileOutcome::Converted;
            file.summary = text::summaryLines(result.summary);
            // On the run's thread, so that the dialog stays responsive meanwhile.
            file.map = maps[index]->finish();
          } else {
            ++(result.cancelled ? counts.cancelled : counts.failed);
            file.outcome =
                result.cancelled ? text::FileOutcome::Cancelled : text::FileOutcome::Failed;
            file.cause = result.cause;
          }
          // A failed run writes its report too.
          file.reportWritten = ended.started && index < request.reportPaths.size() &&
                               !request.reportPaths[index].empty() && result.reportFailure.empty();
          outcome.files.push_back(std::move(file));
          if (index + 1 < request.mutations.size()) converting(request.mutations[index + 1]);
        },
        &progress);
    outcome.succeeded = true;
    outcome.countLine = text::batchCountsLine(counts, request.dryRun);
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
  m_mutationFiles = commandLine.mutationFiles;
  m_testMode = commandLine.testMode;
}

void DialogController::setView(DialogView* view) {
  {
    const std::lock_guard<std::mutex> lock(m_pendingLock);
    m_view = view;
  }
  showPaths();
}

const std::string& DialogController::mutationFile() const {
  static const std::string none;
  return m_mutationFiles.empty() ? none : m_mutationFiles.front();
}

void DialogController::showPaths() {
  if (m_view == nullptr) return;
  const bool several = m_mutationFiles.size() > 1;
  m_view->showPaths(m_originalFile, several ? std::string() : mutationFile());
  m_view->showMutationFiles(
      {several ? text::mutationFileCount(m_mutationFiles.size()) : std::string(), m_mutationFiles});
}

DialogController::~DialogController() {
  if (m_run) {
    m_run->cancel.request();
    waitUntilIdle();
  }
}

void DialogView::showMutationFiles(const MutationFiles&) {}
void DialogView::showResults(const ResultList&) {}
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
  const std::string& own = row == FileRow::Original ? m_originalFile : mutationFile();
  const std::string& other = row == FileRow::Original ? mutationFile() : m_originalFile;
  for (const std::string* path : {&own, &other}) {
    if (path->empty()) continue;
    std::string folder = platform::folderPart(*path);
    if (!folder.empty() && platform::isDirectory(folder)) return folder;
  }
  return {};
}

void DialogController::takePickedFile(FileRow row, const std::string& chosen) {
  takePickedFiles(row, chosen.empty() ? std::vector<std::string>() : std::vector{chosen});
}

void DialogController::takePickedFiles(FileRow row, const std::vector<std::string>& chosen) {
  // The paths stay as the run took them while it lasts.
  if (!running()) {
    if (row == FileRow::Original && chosen.size() == 1) m_originalFile = chosen.front();
    if (row == FileRow::Mutation && !chosen.empty()) m_mutationFiles = chosen;
  }
  showPaths();
}

std::optional<std::string> DialogController::droppableFile(
    const std::vector<std::string>& items) const {
  const std::optional<std::vector<std::string>> files = droppableFiles(FileRow::Original, items);
  if (!files) return std::nullopt;
  return files->front();
}

std::optional<std::vector<std::string>> DialogController::droppableFiles(
    FileRow row, const std::vector<std::string>& items) const {
  // Like the picker: existing files, no folder.
  if (items.empty() || (row == FileRow::Original && items.size() != 1)) return std::nullopt;
  for (const std::string& path : items) {
    if (path.empty() || !platform::pathExists(path) || platform::isDirectory(path)) {
      return std::nullopt;
    }
  }
  return items;
}

bool DialogController::takeDroppedFile(FileRow row, const std::vector<std::string>& items) {
  const std::optional<std::vector<std::string>> files = droppableFiles(row, items);
  if (!files || running()) return false;
  if (row == FileRow::Original) {
    m_originalFile = files->front();
  } else {
    m_mutationFiles = *files;
  }
  showPaths();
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
  m_reports.clear();
  m_reportMutations = m_mutationFiles;
  m_reportOriginal = m_originalFile;
  m_viewFailure.clear();
  m_progressShown = false;

  m_run = std::make_unique<Run>();
  Run& run = *m_run;
  const unsigned number = ++m_runNumber;
  // A string table tool runs once, whatever the mutation row holds.
  if (m_mutationFiles.size() > 1 && !isToolPath(m_originalFile)) {
    startBatch(dryRun, run);
  } else {
    m_reports.push_back(newReportFile());
    startSingle(dryRun, run);
  }
  // Already ended when no thread was to be had.
  if (!m_run) return;
  const auto show = [this, number](int perMille) {
    post([this, number, perMille] {
      if (!m_run || number != m_runNumber || m_view == nullptr) return;
      m_progressShown = true;
      m_view->showProgress(perMille);
    });
  };
  if (run.batch) {
    conversion::BatchProgress& progress = *run.batch;
    run.ticker.emplace([&progress] { return progress.perMille(); }, show);
  } else {
    run.ticker.emplace(run.progress, show);
  }
}

void DialogController::startSingle(bool dryRun, Run& run) {
  const std::unique_ptr<platform::TemporaryFile>& report = m_reports.front();
  conversion::Request request;
  request.original = m_originalFile;
  request.mutation = mutationFile();
  request.testMode = m_testMode;
  request.dryRun = dryRun;
  request.observer = &run.map;
  request.reportPath = report ? report->path() : std::string();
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
  }
}

void DialogController::startBatch(bool dryRun, Run& run) {
  conversion::BatchRequest request;
  request.original = m_originalFile;
  request.mutations = m_mutationFiles;
  request.testMode = m_testMode;
  request.dryRun = dryRun;
  for (std::size_t i = 0; i < m_mutationFiles.size(); ++i) {
    m_reports.push_back(newReportFile());
    request.reportPaths.push_back(m_reports.back() ? m_reports.back()->path() : std::string());
    run.maps.push_back(std::make_unique<MapCollector>());
    request.observers.push_back(run.maps.back().get());
  }
  request.memoryBudget = conversion::sharedTablesBudget();
  request.cancel = &run.cancel;
  run.batch.emplace(m_mutationFiles.size());
  // Where the reports would be saved stands for any folder: the temporary files' own.
  std::string reportFolder;
  for (const std::unique_ptr<platform::TemporaryFile>& report : m_reports) {
    if (report) {
      reportFolder = platform::folderPart(report->path());
      break;
    }
  }
  if (m_view != nullptr) m_view->showRunning(true);
  try {
    run.thread = platform::startWorkerThread([this, request, reportFolder, &run] {
      StartOutcome outcome = runBatchEngine(
          request, reportFolder,
          [this](const StatusLine& status) {
            post([this, status] {
              if (m_view != nullptr) m_view->showStatus(status);
            });
          },
          run.maps, *run.batch);
      post([this, outcome = std::move(outcome)] { finishRun(outcome); });
    });
  } catch (const std::exception& error) {
    StartOutcome failed{false, false, true, error.what()};
    finishRun(failed);
  }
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
  const std::string& path = mutationFile();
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

  if (outcome.succeeded && !outcome.countLine.empty()) {
    m_results = std::move(outcome.files);
    m_reportSavable = std::any_of(m_results.begin(), m_results.end(),
                                  [](const FileResult& file) { return file.reportWritten; });
    m_chosenResult = 0;
    m_summaryShown = true;
    if (m_view != nullptr) {
      m_view->showStatus({{}, outcome.countLine});
      ResultList list;
      for (const FileResult& file : m_results) {
        list.lines.push_back(
            {platform::fileNameOf(file.file), std::string(text::fileOutcomeText(file.outcome))});
      }
      m_view->showResults(list);
    }
    showChosenResult();
    return;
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

// The chosen file's summary (its failure, for one that failed) and whether its map can be
// opened.
void DialogController::showChosenResult() {
  const FileResult& file = m_results[m_chosenResult];
  m_map =
      file.map && (file.map->lineCount() > 0 || !file.map->warnings().empty()) ? file.map : nullptr;
  if (m_view == nullptr) return;
  SummaryPanel panel;
  panel.canSaveReport = m_reportSavable;
  switch (file.outcome) {
    case text::FileOutcome::Converted:
    case text::FileOutcome::Previewed:
      panel.lines = file.summary;
      break;
    case text::FileOutcome::Failed:
      panel.lines = {m_texts.failureMessage};
      panel.cause = {file.cause, Encoding::Local};
      break;
    case text::FileOutcome::Cancelled: {
      // The cancel text, then what the clean-up left behind, if anything.
      panel.lines = {std::string(text::cancelledStatus())};
      const std::size_t notes = file.cause.find('\n');
      if (notes != std::string::npos) panel.cause = {file.cause.substr(notes + 1), Encoding::Local};
      break;
    }
    case text::FileOutcome::NotBegun:
      break;
  }
  m_view->showSummary(panel);
  m_view->showMapAvailable(m_map != nullptr);
}

void DialogController::chooseResult(std::size_t index) {
  if (running() || index >= m_results.size() || index == m_chosenResult) return;
  m_chosenResult = index;
  // The map of the file chosen before goes first, as with a new run.
  if (m_map != nullptr && m_view != nullptr) m_view->showMapAvailable(false);
  showChosenResult();
}

void DialogController::clearSummary() {
  m_reportSavable = false;
  const bool results = !m_results.empty();
  m_results.clear();
  m_chosenResult = 0;
  if (!m_summaryShown) return;
  m_summaryShown = false;
  if (m_view != nullptr) {
    if (results) m_view->showResults({});
    m_view->showSummary({});
  }
}

bool DialogController::canSaveReport() const {
  if (!m_reportSavable) return false;
  if (!m_results.empty()) return true;
  return !m_reports.empty() && m_reports.front() != nullptr;
}

std::string DialogController::suggestedReportPath() const {
  return (m_reportMutations.empty() ? std::string() : m_reportMutations.front()) + ".report.json";
}

std::string DialogController::suggestedReportFolder() const {
  return m_reportMutations.empty() ? std::string()
                                   : platform::folderPart(m_reportMutations.front());
}

bool DialogController::saveReports(const std::string& folder) {
  if (folder.empty() || !canSaveReport() || m_results.empty()) return false;
  std::string causes;
  for (std::size_t i = 0; i < m_results.size(); ++i) {
    const FileResult& file = m_results[i];
    if (!file.reportWritten || i >= m_reports.size() || !m_reports[i]) continue;
    const std::string target = platform::pathInFolder(folder, reportNameOf(file.file));
    std::string cause;
    // A report never takes the place of a file of the run.
    if (std::any_of(m_reportMutations.begin(), m_reportMutations.end(),
                    [&](const std::string& mutation) {
                      return conversion::namesAFileOfTheRun(target, m_reportOriginal, mutation);
                    })) {
      cause = text::describeReportRefusal(target);
    } else {
      try {
        platform::copyFile(m_reports[i]->path(), target);
      } catch (const platform::FileError& error) {
        cause = text::describeFileFailure(error);
      }
    }
    if (cause.empty()) continue;
    if (!causes.empty()) causes += '\n';
    causes += cause;
  }
  if (causes.empty()) return true;
  if (m_view != nullptr) {
    Failure failure;
    failure.icon = FailureIcon::Warning;
    failure.caption = m_texts.failureCaption;
    failure.message = {std::string(text::reportsSaveFailure()), Encoding::Utf8};
    failure.detail = {causes, Encoding::Local};
    m_view->showFailure(failure);
  }
  return false;
}

bool DialogController::saveReport(const std::string& chosen) {
  if (chosen.empty() || !canSaveReport() || !m_results.empty()) return false;
  try {
    platform::copyFile(m_reports.front()->path(), chosen);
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
