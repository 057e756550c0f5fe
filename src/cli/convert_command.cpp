/*
 * Reads the command line into options and paths, refuses combinations that make no sense, and then
 * runs either a single start command or a batch of several mutations. Argument checks come before
 * any run, so a usage error leaves every file alone. Both ways write results to `out` and failures
 * to `err`, and both stop the progress line before they write, because it shares the terminal with
 * them. The exit status is a success only when the runs succeeded and each report and map asked
 * for was written.
 */
#include "cli/convert_command.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "conversion/batch_run.h"
#include "conversion/run_progress.h"
#include "conversion/start_command.h"
#include "platform/file_system.h"
#include "text/batch_command_texts.h"
#include "text/byte_strings.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"

namespace orvanto::cli {

namespace {

// The parser cuts a value off its option by the length of these names, so a renamed option needs
// no other change in the parsing.
constexpr std::string_view kReportOption = "--report";
constexpr std::string_view kMapOption = "--map";
constexpr std::string_view kDryRunOption = "--dry-run";
constexpr std::string_view kJobsOption = "--jobs";
// The names of a mutation's report and map in a folder: the mutation's name and these.
constexpr std::string_view kReportEnding = ".report.json";
constexpr std::string_view kMapEnding = ".geojson";

// A count of jobs: a whole number from 1 on, in decimal digits only.
std::optional<unsigned> jobCount(const std::string& text) {
  // Six digits at most keep the value at 999999 or less, so the sum below cannot overflow. An
  // empty text, as from "--jobs=", is refused here too.
  if (text.empty() || text.size() > 6) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "12" gives 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12. Leading zeros do no harm: "007" is 7.
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Zero is refused because runConvertCommand() keeps it for "no count given".
  if (value == 0) return std::nullopt;
  return value;
}

// A first path with one of these endings may stand without a mutation, takes at most one further
// path, and excludes the report, map and dry-run options.
bool isToolPath(std::string_view path) {
  return text::endsWith(path, ".rc") || text::endsWith(path, ".rc.csv");
}

// The progress line on standard error, shown from a thread of its own between the status
// lines: it starts after the first status line and is wiped before the next one. `measure`
// tells the share done, `format` makes the line of it.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, conversion::ProgressTicker::Measure measure,
               std::function<std::string(int perMille)> format, std::chrono::milliseconds delay)
      : m_err(err), m_measure(std::move(measure)), m_format(std::move(format)), m_delay(delay) {}
  // Also wipes the line when a function is left early, by a return or an exception.
  ~ProgressLine() { stop(); }
  // The ticker's callback holds `this`, so the object must stay where it was made; its users build
  // it in place with emplace().
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void start() {
    // The measure is handed over as a copy, not moved, so that start() can be called again after
    // each stop().
    m_ticker.emplace(
        m_measure,
        [this](int perMille) {
          const std::string line = m_format(perMille);
          m_width = std::max(m_width, line.size());
          m_err << '\r' << line << std::flush;
        },
        m_delay);
  }
  // Ends the ticker and wipes what it showed; the cursor stands at the start of the line.
  void stop() {
    // The ticker goes first: a line written after the wipe would stay on the screen.
    m_ticker.reset();
    // Nothing was shown, or it is wiped already. This makes stop() harmless before the first
    // start() and when called twice.
    if (m_width == 0) return;
    m_err << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
    m_width = 0;
  }

 private:
  std::ostream& m_err;
  conversion::ProgressTicker::Measure m_measure;
  std::function<std::string(int)> m_format;
  std::chrono::milliseconds m_delay;
  // Holds a ticker from start() to stop() only.
  std::optional<conversion::ProgressTicker> m_ticker;
  std::size_t m_width = 0;  // of the longest line shown; written by the ticker's thread only
};

// Returns the exit status, so that a caller can report and leave in one statement.
int reportUsageError(std::ostream& err, text::UsageProblem problem,
                     std::string_view argument = {}) {
  err << text::usageError(problem, argument) << std::flush;
  return kExitUsage;
}

// Filled by position in runConvertCommand(): swapping two of the bools here would still compile
// and silently exchange their meaning.
struct Options {
  bool testMode;
  bool dryRun;
  bool quiet;
  unsigned jobs;
  std::string reportPath;  // a folder, with several mutations
  std::string mapPath;
};

// The files of each mutation in `folder` ("" when none is asked for): "<file name>" and
// `ending`, e.g. "m17.itf.report.json".
std::vector<std::string> filesInFolder(const std::string& folder,
                                       const std::vector<std::string>& mutations,
                                       std::string_view ending) {
  // Entry i belongs to mutation i. An empty list is a valid answer, since the batch takes a
  // missing entry as no path. "a/m17.itf" and "b/m17.itf" get the same name here;
  // findBatchConflict() refuses that pair afterwards.
  std::vector<std::string> files;
  if (folder.empty()) return files;
  for (const std::string& mutation : mutations) {
    files.push_back(
        platform::pathInFolder(folder, platform::fileNameOf(mutation) + std::string(ending)));
  }
  return files;
}

// Several mutations against one original: each converted as a run of its own, its status
// lines and summary (or its failure) shown in the order given as soon as it and those
// before it have ended, then one line that counts them.
int convertSeveral(const std::vector<std::string>& paths, const Options& options, std::ostream& out,
                   std::ostream& err, const CommandContext& context) {
  conversion::BatchRequest request;
  request.original = paths[0];
  request.mutations.assign(paths.begin() + 1, paths.end());
  request.testMode = options.testMode;
  request.dryRun = options.dryRun;
  for (const auto& [folder, option] :
       {std::pair{options.reportPath, kReportOption}, std::pair{options.mapPath, kMapOption}}) {
    // One file cannot hold the reports of several runs, so here the path must be an existing
    // folder, while a single run also takes a file name.
    if (!folder.empty() && !platform::isDirectory(folder)) {
      return reportUsageError(err, text::UsageProblem::OptionNeedsFolder, option);
    }
  }
  request.reportPaths = filesInFolder(options.reportPath, request.mutations, kReportEnding);
  request.mapPaths = filesInFolder(options.mapPath, request.mutations, kMapEnding);
  request.jobs = options.jobs;
  request.memoryBudget = conversion::sharedTablesBudget();
  request.cancel = context.cancel;
  // Checked before the first run begins, so that a clash of names leaves all mutations unconverted
  // rather than some of them.
  if (const std::optional<conversion::BatchRefusal> conflict =
          conversion::findBatchConflict(request)) {
    err << text::failureCaption() << ": " << text::failureMessage() << "\n"
        << conversion::describeBatchRefusal(*conflict) << std::endl;
    return kExitFailure;
  }

  // Must be declared before the progress line, whose functions refer to it: the line is then
  // destroyed first.
  conversion::BatchProgress progress(request.mutations.size());
  std::optional<ProgressLine> progressLine;
  if (context.errorIsTerminal && !options.quiet) {
    progressLine.emplace(
        err, [&progress] { return progress.perMille(); },
        [&progress](int perMille) {
          return text::batchProgressLine(progress.ended(), progress.mutations(), perMille);
        },
        context.progressDelay);
    // Started before any status line, because the first outcome arrives only once the first
    // mutation has ended.
    progressLine->start();
  }
  text::BatchCounts counts;
  // Kept apart from the counts: a mutation whose report failed still counts as converted, but the
  // exit status must tell.
  bool everyFileWritten = true;
  // Set by the first mutation that has status texts; one without any leaves it as it is and gets
  // no blank line.
  bool shownBefore = false;
  // runBatch() calls back on this thread and in the order of the mutations, so the counts and
  // flags need no lock.
  conversion::runBatch(
      request,
      [&](std::size_t, const conversion::MutationOutcome& outcome) {
        if (progressLine) progressLine->stop();
        // A blank line between the mutations that show something.
        if (!outcome.status.empty() && std::exchange(shownBefore, true)) out << '\n';
        if (!outcome.started) {
          // Left out after a cancel: it has no texts, and only the closing line mentions it.
          ++counts.notBegun;
        } else {
          const conversion::RunResult& result = outcome.result;
          for (const std::string& status : outcome.status) out << status << '\n';
          if (result.succeeded) {
            ++counts.converted;
            if (!options.quiet) {
              for (const std::string& line : text::summaryLines(result.summary))
                out << line << '\n';
            }
          } else if (result.cancelled) {
            ++counts.cancelled;
          } else {
            ++counts.failed;
          }
          // Flushed before anything goes to `err`, so that on a terminal a failure follows the
          // status lines of its own mutation.
          out << std::flush;
          if (!result.succeeded) {
            if (!result.cancelled) {
              err << text::failureCaption() << ": " << text::failureMessage() << "\n";
            }
            err << result.cause << std::endl;
          }
          if (!result.reportFailure.empty()) {
            err << text::reportNotWritten(result.reportFailure) << std::endl;
            everyFileWritten = false;
          }
          if (!result.mapFailure.empty()) {
            err << text::mapNotWritten(result.mapFailure) << std::endl;
            everyFileWritten = false;
          }
        }
        if (progressLine) progressLine->start();
      },
      &progress);
  // The callback starts the line again even after the last mutation, so it has to be wiped once
  // more.
  if (progressLine) progressLine->stop();
  out << '\n' << text::batchCountsLine(counts, options.dryRun) << std::endl;
  // Failed, cancelled and unbegun mutations all count against success: with 2 of 3 converted and 1
  // not begun, 2 != 3 gives kExitFailure.
  return counts.converted == request.mutations.size() && everyFileWritten ? kExitSuccess
                                                                          : kExitFailure;
}

}  // namespace

int runConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const CommandContext& context) {
  bool testMode = false;
  bool quiet = false;
  bool dryRun = false;
  unsigned jobs = 0;  // 0: one per processor
  bool optionsEnded = false;
  std::string reportPath;
  std::string mapPath;
  std::vector<std::string> paths;
  // An option with a path: "--report FILE" or "--report=FILE". The next argument is the
  // path, whatever it looks like. Returns false when the path is missing.
  const auto takePath = [&args](std::size_t& i, std::string_view option, std::string& path) {
    const std::string& arg = args[i];
    if (arg == option) {
      if (i + 1 == args.size() || args[i + 1].empty()) return false;
      // Moves the caller's index too, so that the loop does not read the path as an argument of
      // its own.
      path = args[++i];
      return true;
    }
    // Relies on isPathOption() having found the '='. For "--map=a.geojson" the name has 5
    // characters, so the path starts at 6; "--map=" leaves it empty and fails.
    path = arg.substr(option.size() + 1);
    return !path.empty();
  };
  // The '=' must follow the name directly, so "--mapper" is not taken for "--map" but ends as an
  // unknown option.
  const auto isPathOption = [](const std::string& arg, std::string_view option) {
    return arg == option || (text::startsWith(arg, option) && arg.size() > option.size() &&
                             arg[option.size()] == '=');
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
      out << text::batchCommandHelp() << std::flush;
      return out ? kExitSuccess : kExitFailure;  // e.g. standard output on a full disk
    } else if (!optionsEnded && arg == "-t") {
      testMode = true;
    } else if (!optionsEnded && (arg == "-q" || arg == "--quiet")) {
      quiet = true;
    } else if (!optionsEnded && arg == kDryRunOption) {
      dryRun = true;
    } else if (!optionsEnded && (text::startsWith(arg, "-j") || isPathOption(arg, kJobsOption))) {
      std::string count;
      if (arg == "-j" || arg == kJobsOption) {
        if (i + 1 == args.size()) return reportUsageError(err, text::UsageProblem::BadJobCount);
        count = args[++i];
      } else {
        // "-j4" drops 2 characters, "--jobs=4" drops 6 + 1; both leave "4". The long form starts
        // with "--", so it never matches "-j".
        count = arg.substr(text::startsWith(arg, "-j") ? 2 : kJobsOption.size() + 1);
      }
      const std::optional<unsigned> parsed = jobCount(count);
      if (!parsed) return reportUsageError(err, text::UsageProblem::BadJobCount);
      jobs = *parsed;
    } else if (!optionsEnded && isPathOption(arg, kReportOption)) {
      if (!takePath(i, kReportOption, reportPath)) {
        return reportUsageError(err, text::UsageProblem::MissingOptionPath, kReportOption);
      }
    } else if (!optionsEnded && isPathOption(arg, kMapOption)) {
      if (!takePath(i, kMapOption, mapPath)) {
        return reportUsageError(err, text::UsageProblem::MissingOptionPath, kMapOption);
      }
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return reportUsageError(err, text::UsageProblem::UnknownOption, arg);
    } else {
      // Also takes a lone "-", an empty argument, and whatever follows "--", even a second "--".
      paths.push_back(arg);
    }
  }
  if (paths.empty() || (paths.size() > 2 && isToolPath(paths[0]))) {
    return reportUsageError(err, text::UsageProblem::WrongNumberOfPaths);
  }
  if (paths.size() == 1 && !isToolPath(paths[0])) {
    return reportUsageError(err, text::UsageProblem::MissingMutation);
  }
  if (isToolPath(paths[0])) {
    if (!reportPath.empty()) {
      return reportUsageError(err, text::UsageProblem::OptionWithoutConversion, kReportOption);
    }
    if (!mapPath.empty()) {
      return reportUsageError(err, text::UsageProblem::OptionWithoutConversion, kMapOption);
    }
    if (dryRun) {
      return reportUsageError(err, text::UsageProblem::OptionWithoutConversion, kDryRunOption);
    }
  }

  // The first path is no tool path here, as the check of the number of paths has refused that. The
  // job count matters only on this branch.
  if (paths.size() > 2) {
    const Options options{testMode, dryRun, quiet, jobs, reportPath, mapPath};
    return convertSeveral(paths, options, out, err, context);
  }

  conversion::RunProgress progress;
  std::optional<ProgressLine> progressLine;
  if (context.errorIsTerminal && !quiet) {
    progressLine.emplace(
        err, [&progress] { return progress.perMille(); },
        [](int perMille) { return text::progressLine(perMille); }, context.progressDelay);
  }
  conversion::Request request;
  request.original = paths[0];
  request.mutation = paths.size() > 1 ? paths[1] : std::string();
  request.testMode = testMode;
  // A folder takes the report and the map under the mutation's name, as with several.
  const auto inFolder = [&request](const std::string& path, std::string_view ending) {
    // Reads the mutation from the request, which must therefore be set before. With the mutation
    // "m17.itf", the folder "out" gives "m17.itf.report.json" inside it; a path that is no folder
    // is used as it stands.
    if (path.empty() || !platform::isDirectory(path)) return path;
    return platform::pathInFolder(path,
                                  platform::fileNameOf(request.mutation) + std::string(ending));
  };
  request.reportPath = inFolder(reportPath, kReportEnding);
  request.mapPath = inFolder(mapPath, kMapEnding);
  request.dryRun = dryRun;
  request.cancel = context.cancel;
  request.progress = &progress;
  bool first = true;
  const conversion::RunResult result =
      conversion::runStartCommand(request, [&](const std::string& status) {
        if (progressLine) progressLine->stop();
        out << status << std::endl;
        // Only the first status line starts the progress; after a later one it stays away.
        if (progressLine && std::exchange(first, false)) progressLine->start();
      });
  // A run can end while the line still shows, and the summary or failure would then be written
  // over it.
  if (progressLine) progressLine->stop();
  // The summary and the general failure message belong to conversions; another kind of run that
  // fails shows its cause alone.
  const bool conversion = result.kind == conversion::RunResult::Kind::Conversion;
  if (result.succeeded && conversion && !quiet) {
    for (const std::string& line : text::summaryLines(result.summary)) out << line << '\n';
    out << std::flush;
  }
  if (!result.succeeded) {
    // A cancel is what the user asked for: its text, without the failure message.
    if (conversion && !result.cancelled) {
      err << text::failureCaption() << ": " << text::failureMessage() << "\n";
    }
    err << result.cause << std::endl;
  }
  if (!result.reportFailure.empty()) {
    err << text::reportNotWritten(result.reportFailure) << std::endl;
  }
  if (!result.mapFailure.empty()) {
    err << text::mapNotWritten(result.mapFailure) << std::endl;
  }
  return result.succeeded && result.reportFailure.empty() && result.mapFailure.empty()
             ? kExitSuccess
             : kExitFailure;
}

}  // namespace orvanto::cli
