#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/cancel_token.h"

namespace orvanto::cli {

// Exit statuses of the batch command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the mutation file is as it was
inline constexpr int kExitUsage = 2;

// What the program around the command gives it besides the arguments.
struct CommandContext {
  // Set from another thread (an interrupt), it stops a conversion before its commit.
  const platform::CancelToken* cancel = nullptr;
  // Standard error is a terminal: a conversion shows its progress there, one line updated
  // in place at most ten times a second, first after `progressDelay` (unless --quiet).
  bool errorIsTerminal = false;
  std::chrono::milliseconds progressDelay{500};
};

// The batch command: orvanto-convert [-t] [--report FILE] [--map FILE] [--dry-run] [--quiet]
// ORIGINAL [MUTATION]
// (the options anywhere before "--"). `args` are the arguments after the program name.
// Status texts and, after a successful conversion, its summary (unless --quiet) go to
// `out`; failures, a cancel, usage errors and a report that could not be written to `err`,
// all in the user's language, and the progress on a terminal (see CommandContext). Returns the exit
// status: a report that could not be written makes it kExitFailure, although the conversion is
// done; so does a cancel.
int runConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const CommandContext& context = {});

}  // namespace orvanto::cli
