#include "app/orvanto_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <utility>

#include "app/orvanto_dlg.h"
#include "app/orvanto_icon.h"
#include "text/text_catalogue.h"

namespace orvanto::app {

COrvantoApp::COrvantoApp(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}

int COrvantoApp::InitInstance() {
  // Qt's own texts (file pickers, the details button of a message box) in the language of
  // the catalogue; they stay English where Qt's translations are not installed.
  QTranslator qtTexts;
  const bool french = text::uiLanguage() == text::Language::French;
  if (qtTexts.load(french ? QStringLiteral("qtbase_fr") : QStringLiteral("qtbase_de"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtTexts);
  }
  // Also the icon of the file pickers and message boxes.
  QApplication::setWindowIcon(orvantoIcon());

  COrvantoDlg dialog(m_arguments);
  dialog.exec();  // which command ended the dialog does not matter

  QCoreApplication::removeTranslator(&qtTexts);
  return 0;
}

}  // namespace orvanto::app
