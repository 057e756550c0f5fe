#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvanto::cli {

// Exit statuses of the batch command.
enum ExitStatus : int { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// The batch command: orvanto-convert [-t] ORIGINAL [MUTATION] [-t]
// `args` are the arguments after the program name. Status texts go to `out`, failures and
// usage errors to `err`. Returns the exit status.
int RunConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvanto::cli
