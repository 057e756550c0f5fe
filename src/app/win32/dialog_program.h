#pragma once

#include <string>
#include <vector>

namespace orvanto::app::win32 {

// The Windows dialog program: shows the main dialog modally over a DialogController made
// from `arguments` (the program's arguments after its own path, UTF-8) and returns the exit
// status once the dialog has closed (0, whichever way it was closed).
int runDialogProgram(const std::vector<std::string>& arguments);

}  // namespace orvanto::app::win32
