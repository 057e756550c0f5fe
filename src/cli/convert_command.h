#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvanto::cli {

// Exit statuses of the batch command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the mutation file is as it was
inline constexpr int kExitUsage = 2;

// The batch command: orvanto-convert [-t] ORIGINAL [MUTATION] [-t]
// `args` are the arguments after the program name. Status texts go to `out`, failures and
// usage errors to `err`, all in the user's language. Returns the exit status.
int runConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvanto::cli
