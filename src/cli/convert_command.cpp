/*
 * Turns the batch command's arguments into one conversion::Request, runs it and maps the result to
 * an exit status. A single pass collects options and paths; the checks on the number and
 * combination of paths follow, so a usage error returns before the run starts.
 */
#include "cli/convert_command.h"

#include <ostream>
#include <string_view>

#include "conversion/start_command.h"
#include "text/batch_command_texts.h"
#include "text/byte_strings.h"
#include "text/run_summary.h"
#include "text/text_catalogue.h"

namespace orvanto::cli {

namespace {

constexpr std::string_view kReportOption = "--report";

// A path with one of these endings starts a string table tool, which needs no mutation file and
// writes no report.
bool isToolPath(std::string_view path) {
  return text::endsWith(path, ".rc") || text::endsWith(path, ".rc.csv");
}

int reportUsageError(std::ostream& err, text::UsageProblem problem,
                     std::string_view argument = {}) {
  err << text::usageError(problem, argument) << std::flush;
  return kExitUsage;
}

}  // namespace

int runConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool testMode = false;
  bool quiet = false;
  bool optionsEnded = false;
  std::string reportPath;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      // Only the first "--" is dropped; a later one falls through to the paths, as does "-t" from
      // here on.
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
      out << text::batchCommandHelp() << std::flush;
      return out ? kExitSuccess : kExitFailure;  // e.g. standard output on a full disk
    } else if (!optionsEnded && arg == "-t") {
      testMode = true;
    } else if (!optionsEnded && (arg == "-q" || arg == "--quiet")) {
      quiet = true;
    } else if (!optionsEnded && arg == kReportOption) {
      // The next argument is the report's path, whatever it looks like.
      if (i + 1 == args.size() || args[i + 1].empty()) {
        return reportUsageError(err, text::UsageProblem::MissingReportPath);
      }
      // The increment consumes the value, so the loop does not read it again: "--report -t a b"
      // names the report "-t" and leaves test mode off.
      reportPath = args[++i];
    } else if (!optionsEnded && text::startsWith(arg, std::string(kReportOption) + "=")) {
      // Skips the eight characters of the option and the "=": "--report=r.json" gives "r.json".
      reportPath = arg.substr(kReportOption.size() + 1);
      if (reportPath.empty()) return reportUsageError(err, text::UsageProblem::MissingReportPath);
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short to count as an option and becomes a path.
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
  if (!reportPath.empty() && isToolPath(paths[0])) {
    return reportUsageError(err, text::UsageProblem::ReportWithoutConversion);
  }

  const conversion::Request request{paths[0], paths.size() > 1 ? paths[1] : std::string(), testMode,
                                    reportPath};
  // std::endl flushes each status, so it shows while the run goes on.
  const conversion::RunResult result = conversion::runStartCommand(
      request, [&out](const std::string& status) { out << status << std::endl; });
  const bool conversion = result.kind == conversion::RunResult::Kind::Conversion;
  if (result.succeeded && conversion && !quiet) {
    for (const std::string& line : text::summaryLines(result.summary)) out << line << '\n';
    out << std::flush;
  }
  if (!result.succeeded) {
    if (conversion) err << text::failureCaption() << ": " << text::failureMessage() << "\n";
    err << result.cause << std::endl;
  }
  // Checked apart from the run's success, since a finished conversion can still lack its report.
  if (!result.reportFailure.empty()) {
    err << text::reportNotWritten(result.reportFailure) << std::endl;
  }
  return result.succeeded && result.reportFailure.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace orvanto::cli
