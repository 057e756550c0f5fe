#include "app/win32/dialog_program.h"

#include <windows.h>
// After windows.h, which it builds on:
#include <commctrl.h>

#include "app/dialog_controller.h"
#include "app/win32/main_dialog.h"

namespace orvanto::app::win32 {

int runDialogProgram(const std::vector<std::string>& arguments) {
  // The themed controls of the manifest's common controls, the progress bar among them.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);

  DialogController controller(arguments);
  MainDialog dialog(controller);
  dialog.run();  // which command ended the dialog does not matter
  return 0;
}

}  // namespace orvanto::app::win32
