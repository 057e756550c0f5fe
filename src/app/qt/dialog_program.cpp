#include "app/qt/dialog_program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/dialog_controller.h"
#include "app/qt/main_dialog.h"
#include "app/qt/program_icon.h"

namespace orvanto::app {

int runDialogProgram(const std::vector<std::string>& arguments) {
  DialogController controller(arguments);

  // Qt's own texts (file pickers, the details button of a message box) in the language of
  // the dialog's captions; they stay English where Qt's translations are not installed.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_") + QString::fromStdString(controller.texts().language),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTexts);
  }
  // Also the icon of the file pickers and message boxes.
  QApplication::setWindowIcon(programIcon());

  MainDialog dialog(controller);
  dialog.exec();  // which command ended the dialog does not matter

  QCoreApplication::removeTranslator(&qtTexts);
  return 0;
}

}  // namespace orvanto::app
