#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/interrupt_deferral.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // On Windows the arguments come in UTF-8 from the wide command line.
  const std::vector<std::string> args = orvanto::platform::programArguments(argc, argv);
  // Between the rename of the mutation file to its backup and the end of the run, the
  // process must not die; a deferred interrupt takes effect once everything is written.
  const orvanto::platform::InterruptDeferral interruptsWait;
  // The status lines as bytes (on Windows: no CR added, UTF-8 on the console). Ends before
  // the deferral, so that the console has its code page back when an interrupt ends the
  // process.
  const orvanto::platform::StandardStreams streams;
  const int status = orvanto::cli::runConvertCommand(args, std::cout, std::cerr);
  std::cout.flush();
  std::cerr.flush();
  return status;
}
