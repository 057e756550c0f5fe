#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_controller.h"
#include "app/qt/map_window.h"

class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orvanto::app {

// The main dialog in Qt: a row for the original file and one for the mutation file, each
// with a file picker, the status line, the start button and the close button. It lays the
// controls out, hands the user's actions to the DialogController and shows what that
// reports. The close button and Enter outside a button accept the dialog; Escape and the
// close box reject it. No button is the default button.
//
// A run goes on off the dialog's thread: meanwhile the start button is a cancel button,
// Escape and the close box cancel the run instead of closing the dialog, the pickers and
// the close button are disabled, and a run that lasts longer than half a second shows a
// progress bar below the status line.
//
// Below the status line, after a conversion, a read-only area shows its summary and
// warnings, a button saves its report and another opens its map (MapWindow); they are
// hidden while there is nothing to show. The preview button beside the start button runs the
// whole conversion without changing a file.
//
// The mutation row takes several files (its picker selects several, a drop of several files
// lands on it): it then shows their count, with their paths as its tooltip. After a run over
// several, a list under the summary gives each file's result; the summary and the map are
// those of the file chosen in it, and the save button saves every report into a folder.
//
// The controls carry object names for tests and tools: "headingLabel", "originalLabel",
// "originalField", "selectOriginalButton", "mutationLabel", "mutationField",
// "selectMutationButton", "statusLabel", "statusLine", "progressBar", "summaryArea",
// "saveReportButton", "mapButton", "resultList", "startButton", "previewButton",
// "closeButton"; the map window is "mapWindow".
class MainDialog : public QDialog, private DialogView {
  Q_OBJECT

 public:
  // Opens an open-file dialog for existing files in `folder` (empty: the toolkit's choice)
  // with the given filter; returns the chosen path, or an empty string when the user
  // cancelled.
  using FilePicker =
      std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
  // The same for the mutation row, where several files may be chosen; returns them, none when
  // the user cancelled.
  using FilesPicker =
      std::function<QStringList(QWidget* parent, const QString& folder, const QString& filter)>;
  // Opens a dialog that chooses an existing folder, opening in `folder`; returns the chosen
  // folder, or an empty string when the user cancelled.
  using FolderPicker = std::function<QString(QWidget* parent, const QString& folder)>;
  // Opens a save dialog proposing `suggested`, which asks before replacing a file; returns
  // the chosen path, or an empty string when the user cancelled.
  using SavePicker =
      std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)>;
  // Shows a prepared message box and returns once the user has closed it.
  using MessagePresenter = std::function<void(QMessageBox& box)>;

  // Shows `controller`, which must outlive the dialog.
  explicit MainDialog(DialogController& controller, QWidget* parent = nullptr);
  ~MainDialog() override;

  void setFilePicker(FilePicker picker);
  void setFilesPicker(FilesPicker picker);
  void setSavePicker(SavePicker picker);
  void setFolderPicker(FolderPicker picker);
  void setMessagePresenter(MessagePresenter presenter);

  // The map window of the last run, while it is open; null otherwise.
  MapWindow* mapWindow() const { return m_mapWindow; }

 public slots:
  // Escape, the close box and the close button; during a run they cancel it instead.
  void accept() override;
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildControls();
  void showCaptions();
  void pickFile(FileRow row);
  void startOrCancel();
  void saveReport();
  void openMap();
  void chooseResult(int row);
  int summaryHeight(const QStringList& lines) const;
  std::optional<FileRow> rowAt(const QPoint& position) const;
  // One entry per dragged item: its local path as bytes, or empty for anything else.
  static std::vector<std::string> draggedItems(const QMimeData* mime);

  // DialogView
  void showPaths(const std::string& originalFile, const std::string& mutationFile) override;
  void showMutationFiles(const MutationFiles& files) override;
  void showStatus(const StatusLine& status) override;
  void showRunning(bool running) override;
  void showProgress(std::optional<int> perMille) override;
  void showFailure(const Failure& failure) override;
  void showSummary(const SummaryPanel& summary) override;
  void showResults(const ResultList& results) override;
  void showMapAvailable(bool available) override;
  void wakeUp() override;

  DialogController& m_controller;
  // The controls, in their fixed order; the tab order follows it and skips the labels.
  QLabel* m_originalLabel = nullptr;
  QLabel* m_mutationLabel = nullptr;
  QPushButton* m_selectOriginalButton = nullptr;
  QPushButton* m_selectMutationButton = nullptr;
  QLineEdit* m_mutationField = nullptr;
  QLineEdit* m_originalField = nullptr;
  QLineEdit* m_statusLine = nullptr;
  QLabel* m_headingLabel = nullptr;
  QPushButton* m_closeButton = nullptr;
  QPushButton* m_startButton = nullptr;
  QLabel* m_statusLabel = nullptr;
  QPlainTextEdit* m_summaryArea = nullptr;
  QPushButton* m_saveReportButton = nullptr;
  QPushButton* m_mapButton = nullptr;
  QPushButton* m_previewButton = nullptr;
  QProgressBar* m_progressBar = nullptr;
  QListWidget* m_resultList = nullptr;
  // The widget that shows each control's caption (the dialog itself for its title).
  std::vector<std::pair<DialogControl, QWidget*>> m_captioned;
  QPointer<MapWindow> m_mapWindow;
  QGridLayout* m_layout = nullptr;
  FilePicker m_pickFile;
  FilesPicker m_pickFiles;
  SavePicker m_pickSaveFile;
  FolderPicker m_pickFolder;
  MessagePresenter m_showMessage;
};

}  // namespace orvanto::app
