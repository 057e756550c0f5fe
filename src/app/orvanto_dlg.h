#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QMimeData;
class QPushButton;

namespace orvanto::app {

// The main dialog: a row for the original file and one for the mutation file, each with a
// file picker, the status line, the start button and the close button. It only collects
// the two paths and shows what the conversion engine reports; the run itself is the
// engine's. The close button and Enter in a field accept the dialog; Escape and the close
// box reject it. No button is the default button.
class COrvantoDlg : public QDialog {
  Q_OBJECT

 public:
  // Opens an open-file dialog for existing files with the given filter; returns the chosen
  // path, or an empty string when the user cancelled.
  using FilePicker = std::function<QString(QWidget* parent, const QString& filter)>;
  // Shows a prepared message box and returns once the user has closed it.
  using MessagePresenter = std::function<void(QMessageBox& box)>;

  // `arguments` are the program's arguments after its own path (see readCommandLine).
  explicit COrvantoDlg(const std::vector<std::string>& arguments = {}, QWidget* parent = nullptr);
  ~COrvantoDlg() override;

  void setFilePicker(FilePicker picker);
  void setMessagePresenter(MessagePresenter presenter);

  // Paths as byte strings, handed to the engine unchanged; they keep their values between
  // runs. Empty until chosen by a picker, the command line or a drop.
  std::string m_strOriginalFile;
  std::string m_strMutationFile;
  // " @" in normal mode, " 0" in test mode (final command-line argument "-t").
  std::string m_strSuffix = " @";
  // Filter choices of the two file pickers, the .itf files first.
  QString m_strFilter;

  // The controls, in their fixed order; the tab order follows it and skips the labels.
  QLabel* m_lblOriginalFile = nullptr;
  QLabel* m_lblMutationFile = nullptr;
  QPushButton* m_btnSelectOriginal = nullptr;
  QPushButton* m_btnSelectMutation = nullptr;
  QLineEdit* m_editMutationFile = nullptr;
  QLineEdit* m_editOriginalFile = nullptr;
  QLineEdit* m_editStatus = nullptr;
  QLabel* m_lblSelectFiles = nullptr;
  QPushButton* m_btnClose = nullptr;
  QPushButton* m_btnStart = nullptr;
  QLabel* m_lblStatus = nullptr;

 public slots:
  void OnSelectOriginalFile();
  void OnSelectMutationFile();
  // Hands the paths and the mode to the engine and runs the start command; shows the status
  // texts in the status line and a failure in a message box.
  void OnStartConversion();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  enum class Row { None, Original, Mutation };

  void buildControls();
  // Sets the icon and the captions, then takes the paths and the mode from the arguments.
  void OnInitDialog(const std::vector<std::string>& arguments);
  void selectFile(std::string& member);
  // Shows the path members in their fields.
  void showPaths();
  void showStatus(const std::string& text);
  void showFailure(const std::string& cause, bool conversion);
  Row rowAt(const QPoint& position) const;
  // The path of the one existing local file that `mime` carries, or empty.
  static std::string droppedFile(const QMimeData* mime);

  conversion::ConversionEngine m_engine;
  QGridLayout* m_layout = nullptr;
  FilePicker m_pickFile;
  MessagePresenter m_showMessage;
};

}  // namespace orvanto::app
