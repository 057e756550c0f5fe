#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvanto::cli {

// Exit statuses of the batch command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the mutation file is as it was
inline constexpr int kExitUsage = 2;

// The batch command: orvanto-convert [-t] [--report FILE] [--quiet] ORIGINAL [MUTATION]
// (the options anywhere before "--"). `args` are the arguments after the program name.
// Status texts and, after a successful conversion, its summary (unless --quiet) go to
// `out`; failures, usage errors and a report that could not be written to `err`, all in
// the user's language. Returns the exit status: a report that could not be written makes
// it kExitFailure, although the conversion is done.
int runConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvanto::cli
