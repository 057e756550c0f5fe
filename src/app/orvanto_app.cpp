#include "app/orvanto_app.h"

#include <QGuiApplication>
#include <utility>

#include "app/orvanto_dlg.h"
#include "app/orvanto_icon.h"

namespace orvanto::app {

COrvantoApp::COrvantoApp(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}

int COrvantoApp::InitInstance() {
  // Also the icon of the file pickers and message boxes.
  QGuiApplication::setWindowIcon(orvantoIcon());
  COrvantoDlg dialog(m_arguments);
  dialog.exec();  // which command ended the dialog does not matter
  return 0;
}

}  // namespace orvanto::app
