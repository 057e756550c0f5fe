#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/cancel_on_interrupt.h"
#include "platform/cancel_token.h"
#include "platform/program_start.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // An interrupt, hang-up or termination request cancels the run, which then removes its
  // new file; the process ends by it afterwards. Made before any other thread starts.
  orvanto::platform::CancelToken cancel;
  orvanto::platform::CancelOnInterrupt interrupts(cancel);
  // On Windows the arguments come in UTF-8 from the wide command line.
  const std::vector<std::string> args = orvanto::platform::programArguments(argc, argv);
  int status = 0;
  {
    // The status lines as bytes (on Windows: no CR added, UTF-8 on the console). Ends before
    // an interrupt ends the process, so that the console has its code page back.
    const orvanto::platform::StandardStreams streams;
    orvanto::cli::CommandContext context;
    context.cancel = &cancel;
    context.errorIsTerminal = orvanto::platform::standardErrorIsTerminal();
    status = orvanto::cli::runConvertCommand(args, std::cout, std::cerr, context);
    std::cout.flush();
    std::cerr.flush();
  }
  interrupts.endProcessIfInterrupted();
  return status;
}
