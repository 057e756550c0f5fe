#include "app/win32/dialog_program.h"

#include <windows.h>
// After windows.h, which it builds on:
#include <commctrl.h>

#include "app/dialog_controller.h"
#include "app/win32/main_dialog.h"
#include "app/win32/map_window.h"

namespace orvanto::app::win32 {

int runDialogProgram(const std::vector<std::string>& arguments) {
  // The themed controls of the manifest's common controls, the progress bar among them.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);

  DialogController controller(arguments);
  std::unique_ptr<MapWindow> mapWindow;
  MainDialog dialog(controller);
  connectMapWindow(dialog, mapWindow);
  dialog.run();  // which command ended the dialog does not matter
  return 0;
}

void connectMapWindow(MainDialog& dialog, std::unique_ptr<MapWindow>& mapWindow) {
  dialog.setMapOpener([&mapWindow](HWND owner, const std::shared_ptr<const MapContent>& map) {
    // A window the user has closed, or one over another run's map, makes way for a new one.
    if (mapWindow == nullptr || mapWindow->window() == nullptr ||
        &mapWindow->content() != map.get()) {
      mapWindow.reset();
      mapWindow = std::make_unique<MapWindow>(map, owner);
    }
    mapWindow->bringToFront();
  });
  dialog.setMapCloser([&mapWindow] { mapWindow.reset(); });
}

}  // namespace orvanto::app::win32
