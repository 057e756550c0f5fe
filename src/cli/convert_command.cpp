#include "cli/convert_command.h"

#include <ostream>
#include <string_view>

#include "conversion/start_command.h"
#include "text/batch_command_texts.h"
#include "text/byte_strings.h"
#include "text/text_catalogue.h"

namespace orvanto::cli {

namespace {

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
  bool optionsEnded = false;
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
      out << text::batchCommandHelp() << std::flush;
      return out ? kExitSuccess : kExitFailure;  // e.g. standard output on a full disk
    } else if (!optionsEnded && arg == "-t") {
      testMode = true;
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

  const conversion::Request request{paths[0], paths.size() > 1 ? paths[1] : std::string(),
                                    testMode};
  const conversion::RunResult result = conversion::runStartCommand(
      request, [&out](const std::string& status) { out << status << std::endl; });
  if (result.succeeded) return kExitSuccess;

  if (result.kind == conversion::RunResult::Kind::Conversion) {
    err << text::failureCaption() << ": " << text::failureMessage() << "\n";
  }
  err << result.cause << std::endl;
  return kExitFailure;
}

}  // namespace orvanto::cli
