#pragma once

#include <string>
#include <vector>

namespace orvanto::app {

// What the program's command line asks for: the paths that the dialog shows at start-up
// and the mode of every run until the program ends.
struct CommandLine {
  std::string originalFile;                // empty when not given or not existing
  std::vector<std::string> mutationFiles;  // those given that exist, in their order
  bool testMode = false;                   // the final argument was exactly "-t"
};

// Reads the arguments after the program path, one element per argument as the platform
// hands them over (blanks and quotes inside an argument belong to it). A final "-t" selects
// test mode and is dropped. Of two arguments left, the first is the original path and the
// second the mutation path; of more, the first is the original path and every further one
// a mutation path. Each is taken exactly as written and only when a file or folder of that
// name exists (a relative path is tested against the working directory); fewer than two
// arguments give no paths.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

}  // namespace orvanto::app
