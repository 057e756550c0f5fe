/*
 * Narrows a range over the arguments rather than copying them, then keeps those paths in it that
 * exist.
 */
#include "app/command_line.h"

#include "platform/file_system.h"

namespace orvanto::app {

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  auto end = arguments.end();
  if (!arguments.empty() && arguments.back() == "-t") {
    result.testMode = true;
    --end;
  }
  // Counted without the dropped "-t": {"a.itf", "-t"} leaves 1, so testMode is set but no path.
  if (end - arguments.begin() < 2) return result;
  if (platform::pathExists(arguments.front())) result.originalFile = arguments.front();
  // Starting at begin() + 1 cannot pass `end`, since at least two arguments are left here.
  for (auto mutation = arguments.begin() + 1; mutation != end; ++mutation) {
    if (platform::pathExists(*mutation)) result.mutationFiles.push_back(*mutation);
  }
  return result;
}

}  // namespace orvanto::app
