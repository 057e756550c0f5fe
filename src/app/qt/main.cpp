#include <QApplication>
#include <string>
#include <vector>

#include "app/qt/dialog_program.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvanto"));
  QApplication::setDesktopFileName(QStringLiteral("orvanto"));
  // QApplication has taken out the options meant for Qt itself (such as -platform); the
  // rest are the program's own, byte for byte as the platform handed them over.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return orvanto::app::runDialogProgram(arguments);
}
