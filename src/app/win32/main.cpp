#include <windows.h>

#include "app/win32/dialog_program.h"
#include "platform/program_start.h"

// The program's arguments come from the wide command line in UTF-8, whatever the narrow
// ones of WinMain hold.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return orvanto::app::win32::runDialogProgram(orvanto::platform::programArguments(0, nullptr));
}
