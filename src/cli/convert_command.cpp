#include "cli/convert_command.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "conversion/run_progress.h"
#include "conversion/start_command.h"
#include "text/batch_command_texts.h"
#include "text/byte_strings.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"

namespace orvanto::cli {

namespace {

constexpr std::string_view kReportOption = "--report";
constexpr std::string_view kMapOption = "--map";
constexpr std::string_view kDryRunOption = "--dry-run";

bool isToolPath(std::string_view path) {
  return text::endsWith(path, ".rc") || text::endsWith(path, ".rc.csv");
}

// The progress line on standard error, shown from a thread of its own between the status
// lines: it starts after the first status line and is wiped before the next one.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, const conversion::RunProgress& progress,
               std::chrono::milliseconds delay)
      : m_err(err), m_progress(progress), m_delay(delay) {}
  ~ProgressLine() { stop(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void start() {
    m_ticker.emplace(
        m_progress,
        [this](int perMille) {
          const std::string line = text::progressLine(perMille);
          m_width = std::max(m_width, line.size());
          m_err << '\r' << line << std::flush;
        },
        m_delay);
  }
  // Ends the ticker and wipes what it showed; the cursor stands at the start of the line.
  void stop() {
    m_ticker.reset();
    if (m_width == 0) return;
    m_err << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
    m_width = 0;
  }

 private:
  std::ostream& m_err;
  const conversion::RunProgress& m_progress;
  std::chrono::milliseconds m_delay;
  std::optional<conversion::ProgressTicker> m_ticker;
  std::size_t m_width = 0;  // of the longest line shown; written by the ticker's thread only
};

int reportUsageError(std::ostream& err, text::UsageProblem problem,
                     std::string_view argument = {}) {
  err << text::usageError(problem, argument) << std::flush;
  return kExitUsage;
}

}  // namespace

int runConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const CommandContext& context) {
  bool testMode = false;
  bool quiet = false;
  bool dryRun = false;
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
      path = args[++i];
      return true;
    }
    path = arg.substr(option.size() + 1);
    return !path.empty();
  };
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
      paths.push_back(arg);
    }
  }
  if (paths.empty() || paths.size() > 2) {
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

  conversion::RunProgress progress;
  std::optional<ProgressLine> progressLine;
  if (context.errorIsTerminal && !quiet) progressLine.emplace(err, progress, context.progressDelay);
  conversion::Request request;
  request.original = paths[0];
  request.mutation = paths.size() > 1 ? paths[1] : std::string();
  request.testMode = testMode;
  request.reportPath = reportPath;
  request.mapPath = mapPath;
  request.dryRun = dryRun;
  request.cancel = context.cancel;
  request.progress = &progress;
  bool first = true;
  const conversion::RunResult result =
      conversion::runStartCommand(request, [&](const std::string& status) {
        if (progressLine) progressLine->stop();
        out << status << std::endl;
        if (progressLine && std::exchange(first, false)) progressLine->start();
      });
  if (progressLine) progressLine->stop();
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
