#pragma once

#include <memory>
#include <string>
#include <vector>

namespace orvanto::app::win32 {

class MainDialog;
class MapWindow;

// The Windows dialog program: shows the main dialog modally over a DialogController made
// from `arguments` (the program's arguments after its own path, UTF-8) and returns the exit
// status once the dialog has closed (0, whichever way it was closed).
int runDialogProgram(const std::vector<std::string>& arguments);

// Lets the map button of `dialog` open the map of the last run in a MapWindow owned by the
// dialog and held in `mapWindow`, or bring it to the front while it is open; the next run
// closes it. `mapWindow` must outlive the dialog.
void connectMapWindow(MainDialog& dialog, std::unique_ptr<MapWindow>& mapWindow);

}  // namespace orvanto::app::win32
