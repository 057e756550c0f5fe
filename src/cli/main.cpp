#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/interrupt_deferral.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  // On Windows: the arguments in UTF-8 from the wide command line, and the status lines as
  // bytes, UTF-8 on the console.
  const orvanto::platform::StandardStreams streams;
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args = orvanto::platform::programArguments(argc, argv);
  int status = 0;
  {
    // Between the rename of the mutation file to its backup and the end of the run, the
    // process must not die; a deferred interrupt takes effect once everything is written.
    const orvanto::platform::InterruptDeferral interruptsWait;
    status = orvanto::cli::runConvertCommand(args, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
  }
  return status;
}
