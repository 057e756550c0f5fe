/*
 * Picks the start-up paths and the mode from the end of the argument list.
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
  // For {"x", "a", "b", "-t"}, `end` has moved to "-t", leaving three: "a" and "b" are tested.
  if (end - arguments.begin() >= 2) {
    const std::string& first = *(end - 2);
    const std::string& second = *(end - 1);
    if (platform::pathExists(first)) result.originalFile = first;
    if (platform::pathExists(second)) result.mutationFile = second;
  }
  return result;
}

}  // namespace orvanto::app
