#include "app/qt/main_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "app/qt/map_window.h"
#include "app/qt/program_icon.h"

namespace orvanto::app {

namespace {

// Grid rows and columns of the dialog.
enum GridRow : int {
  kRowHeading = 0,
  kRowOriginal = 2,
  kRowMutation = 3,
  kRowStatus = 5,
  kRowSummary = 6,  // also the space above the buttons while it is empty
  kRowResults = 7,  // the results of a run over several mutation files
  kRowButtons = 8,
};

// The summary area shows this many lines at most, the list of results this many files;
// more scroll.
constexpr int kSummaryLinesShown = 8;
constexpr int kResultLinesShown = 6;
enum GridColumn : int { kColumnLabel = 0, kColumnField = 1, kColumnButton = 2 };

QString utf8Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QString shownText(const UserText& text) {
  const QByteArray bytes = QByteArray::fromStdString(text.bytes);
  return text.encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : QString::fromLocal8Bit(bytes);
}

// Byte strings from and to the file system's encoding of path names.
QString pathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string pathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A picker's filter in Qt's form: "Name (pattern);;Name (pattern)".
QString pickerFilter(const std::vector<FileFilter>& filters = DialogController::fileFilters()) {
  QStringList choices;
  for (const FileFilter& filter : filters) {
    const std::string withPattern = "(" + filter.pattern + ")";
    const bool named = filter.name.size() >= withPattern.size() &&
                       filter.name.compare(filter.name.size() - withPattern.size(),
                                           withPattern.size(), withPattern) == 0;
    choices << utf8Text(named ? filter.name : filter.name + " " + withPattern);
  }
  return choices.join(QStringLiteral(";;"));
}

// Dialog units: a quarter of the average character width across, an eighth of the line
// height down, so that the arrangement follows the font and the screen's scaling.
class DialogUnits {
 public:
  explicit DialogUnits(const QFontMetrics& metrics)
      : m_baseX(metrics.horizontalAdvance(
                    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                52.0),
        m_baseY(metrics.height()) {}
  int x(int units) const { return static_cast<int>(units * m_baseX / 4.0 + 0.5); }
  int y(int units) const { return static_cast<int>(units * m_baseY / 8.0 + 0.5); }

 private:
  double m_baseX;
  double m_baseY;
};

QString defaultPickFile(QWidget* parent, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

QStringList defaultPickFiles(QWidget* parent, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileNames(parent, QString(), folder, filter);
}

QString defaultPickSaveFile(QWidget* parent, const QString& suggested, const QString& filter) {
  return QFileDialog::getSaveFileName(parent, QString(), suggested, filter);
}

QString defaultPickFolder(QWidget* parent, const QString& folder) {
  return QFileDialog::getExistingDirectory(parent, QString(), folder);
}

void defaultShowMessage(QMessageBox& box) { box.exec(); }

// The dialog only reads the dropped path: never let the source move the file away.
bool acceptAsCopy(QDropEvent* event) {
  if (event->possibleActions() & Qt::CopyAction) {
    event->setDropAction(Qt::CopyAction);
  } else if (event->possibleActions() & Qt::LinkAction) {
    event->setDropAction(Qt::LinkAction);
  } else {
    return false;
  }
  event->accept();
  return true;
}

template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A label's or a button's text, or a window's title.
void showCaption(QWidget* widget, const QString& caption) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(caption);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(caption);
  } else {
    widget->setWindowTitle(caption);
  }
}

}  // namespace

MainDialog::MainDialog(DialogController& controller, QWidget* parent)
    : QDialog(parent),
      m_controller(controller),
      m_pickFile(defaultPickFile),
      m_pickFiles(defaultPickFiles),
      m_pickSaveFile(defaultPickSaveFile),
      m_pickFolder(defaultPickFolder),
      m_showMessage(defaultShowMessage) {
  // A title bar with the system menu and the close box; no minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAcceptDrops(true);
  setWindowIcon(programIcon());
  buildControls();
  showCaptions();
  m_controller.setView(this);
  m_selectOriginalButton->setFocus();
}

MainDialog::~MainDialog() { m_controller.setView(nullptr); }

void MainDialog::setFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }

void MainDialog::setFilesPicker(FilesPicker picker) { m_pickFiles = std::move(picker); }

void MainDialog::setSavePicker(SavePicker picker) { m_pickSaveFile = std::move(picker); }

void MainDialog::setFolderPicker(FolderPicker picker) { m_pickFolder = std::move(picker); }

void MainDialog::setMessagePresenter(MessagePresenter presenter) {
  m_showMessage = std::move(presenter);
}

void MainDialog::buildControls() {
  const DialogUnits dlu(fontMetrics());

  m_originalLabel = named(new QLabel(this), "originalLabel");
  m_mutationLabel = named(new QLabel(this), "mutationLabel");
  m_selectOriginalButton = named(new QPushButton(this), "selectOriginalButton");
  m_selectMutationButton = named(new QPushButton(this), "selectMutationButton");
  m_mutationField = named(new QLineEdit(this), "mutationField");
  m_originalField = named(new QLineEdit(this), "originalField");
  m_statusLine = named(new QLineEdit(this), "statusLine");
  m_headingLabel = named(new QLabel(this), "headingLabel");
  m_closeButton = named(new QPushButton(this), "closeButton");
  m_startButton = named(new QPushButton(this), "startButton");
  m_statusLabel = named(new QLabel(this), "statusLabel");
  m_summaryArea = named(new QPlainTextEdit(this), "summaryArea");
  m_saveReportButton = named(new QPushButton(this), "saveReportButton");
  m_mapButton = named(new QPushButton(this), "mapButton");
  m_previewButton = named(new QPushButton(this), "previewButton");
  m_progressBar = named(new QProgressBar(this), "progressBar");
  m_resultList = named(new QListWidget(this), "resultList");
  m_captioned = {{DialogControl::Window, this},
                 {DialogControl::Heading, m_headingLabel},
                 {DialogControl::OriginalLabel, m_originalLabel},
                 {DialogControl::MutationLabel, m_mutationLabel},
                 {DialogControl::SelectOriginal, m_selectOriginalButton},
                 {DialogControl::SelectMutation, m_selectMutationButton},
                 {DialogControl::StatusLabel, m_statusLabel},
                 {DialogControl::SaveReport, m_saveReportButton},
                 {DialogControl::Map, m_mapButton},
                 {DialogControl::Start, m_startButton},
                 {DialogControl::Preview, m_previewButton},
                 {DialogControl::Close, m_closeButton}};

  // The path fields only show what a picker, the command line or a drop chose; a path longer
  // than the field scrolls. Drops land on the dialog, which decides by the row.
  for (QLineEdit* field : {m_originalField, m_mutationField, m_statusLine}) {
    field->setReadOnly(true);
    field->setAcceptDrops(false);
    field->setMinimumWidth(dlu.x(228));
  }
  // The status line has no frame and the dialog's background.
  m_statusLine->setFrame(false);
  QPalette statusPalette = m_statusLine->palette();
  statusPalette.setBrush(QPalette::Base, statusPalette.brush(QPalette::Window));
  m_statusLine->setPalette(statusPalette);

  // The summary is read-only text that the user may select and copy; the area and its
  // button appear only when a run has something to say.
  m_summaryArea->setReadOnly(true);
  m_summaryArea->setAcceptDrops(false);
  m_summaryArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_summaryArea->setMinimumWidth(dlu.x(228));
  m_summaryArea->hide();
  m_saveReportButton->hide();
  m_mapButton->hide();
  // The progress of a run in per mille; it takes the summary's place while a run lasts.
  m_progressBar->setRange(0, 1000);
  m_progressBar->setMinimumWidth(dlu.x(228));
  m_progressBar->hide();
  // Each file of a run over several with its result; the chosen one's summary shows above.
  m_resultList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_resultList->setAcceptDrops(false);
  m_resultList->setMinimumWidth(dlu.x(228));
  m_resultList->hide();

  for (QPushButton* button : {m_selectOriginalButton, m_selectMutationButton, m_closeButton,
                              m_saveReportButton, m_mapButton}) {
    button->setMinimumWidth(dlu.x(72));
  }
  m_startButton->setMinimumWidth(dlu.x(69));
  m_previewButton->setMinimumWidth(dlu.x(69));
  // No button is the default, not even the last one that had the focus: Enter is handled
  // by keyPressEvent.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

  m_layout = new QGridLayout(this);
  m_layout->setContentsMargins(dlu.x(10), dlu.y(10), dlu.x(7), dlu.y(10));
  m_layout->setHorizontalSpacing(dlu.x(6));
  m_layout->addWidget(m_headingLabel, kRowHeading, kColumnLabel, 1, 2);
  m_layout->setRowMinimumHeight(kRowHeading + 1, dlu.y(4));
  m_layout->addWidget(m_originalLabel, kRowOriginal, kColumnLabel);
  m_layout->addWidget(m_originalField, kRowOriginal, kColumnField);
  m_layout->addWidget(m_selectOriginalButton, kRowOriginal, kColumnButton);
  m_layout->addWidget(m_mutationLabel, kRowMutation, kColumnLabel);
  m_layout->addWidget(m_mutationField, kRowMutation, kColumnField);
  m_layout->addWidget(m_selectMutationButton, kRowMutation, kColumnButton);
  m_layout->setRowMinimumHeight(kRowMutation + 1, dlu.y(8));
  m_layout->addWidget(m_statusLabel, kRowStatus, kColumnLabel);
  m_layout->addWidget(m_statusLine, kRowStatus, kColumnField);
  m_layout->addWidget(m_summaryArea, kRowSummary, kColumnField);
  m_layout->addWidget(m_progressBar, kRowSummary, kColumnField, Qt::AlignTop);
  // The report's and the map's buttons one below the other, beside the summary.
  auto* runButtons = new QVBoxLayout;
  runButtons->setSpacing(dlu.y(3));
  runButtons->addWidget(m_saveReportButton);
  runButtons->addWidget(m_mapButton);
  runButtons->addStretch();
  m_layout->addLayout(runButtons, kRowSummary, kColumnButton);
  m_layout->setRowMinimumHeight(kRowSummary, dlu.y(22));
  m_layout->addWidget(m_resultList, kRowResults, kColumnField);
  auto* startButtons = new QHBoxLayout;
  startButtons->setSpacing(dlu.x(4));
  startButtons->addWidget(m_startButton);
  startButtons->addWidget(m_previewButton);
  startButtons->addStretch();
  m_layout->addLayout(startButtons, kRowButtons, kColumnField);
  m_layout->addWidget(m_closeButton, kRowButtons, kColumnButton);
  m_layout->setColumnStretch(kColumnField, 1);
  // The window takes the size its contents ask for; the user does not resize it.
  m_layout->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(m_selectOriginalButton, m_selectMutationButton);
  setTabOrder(m_selectMutationButton, m_mutationField);
  setTabOrder(m_mutationField, m_originalField);
  setTabOrder(m_originalField, m_statusLine);
  setTabOrder(m_statusLine, m_summaryArea);
  setTabOrder(m_summaryArea, m_resultList);
  setTabOrder(m_resultList, m_saveReportButton);
  setTabOrder(m_saveReportButton, m_mapButton);
  setTabOrder(m_mapButton, m_closeButton);
  setTabOrder(m_closeButton, m_startButton);
  setTabOrder(m_startButton, m_previewButton);

  connect(m_selectOriginalButton, &QPushButton::clicked, this,
          [this] { pickFile(FileRow::Original); });
  connect(m_selectMutationButton, &QPushButton::clicked, this,
          [this] { pickFile(FileRow::Mutation); });
  connect(m_startButton, &QPushButton::clicked, this, &MainDialog::startOrCancel);
  connect(m_saveReportButton, &QPushButton::clicked, this, &MainDialog::saveReport);
  connect(m_mapButton, &QPushButton::clicked, this, &MainDialog::openMap);
  connect(m_previewButton, &QPushButton::clicked, this, [this] { m_controller.preview(); });
  connect(m_resultList, &QListWidget::currentRowChanged, this, &MainDialog::chooseResult);
  connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void MainDialog::showCaptions() {
  for (const ControlCaption& entry : m_controller.captions()) {
    for (const auto& [control, widget] : m_captioned) {
      if (control == entry.control) showCaption(widget, utf8Text(entry.caption));
    }
  }
  m_summaryArea->setAccessibleName(m_statusLabel->text());
  m_originalField->setAccessibleName(m_originalLabel->text());
  m_mutationField->setAccessibleName(m_mutationLabel->text());
  m_statusLine->setAccessibleName(m_statusLabel->text());
  m_progressBar->setAccessibleName(m_statusLabel->text());
  m_resultList->setAccessibleName(m_statusLabel->text());
}

void MainDialog::pickFile(FileRow row) {
  const QString folder = pathText(m_controller.pickerFolder(row));
  if (row == FileRow::Mutation) {
    std::vector<std::string> chosen;
    for (const QString& path : m_pickFiles(this, folder, pickerFilter())) {
      chosen.push_back(pathBytes(path));
    }
    m_controller.takePickedFiles(row, chosen);
    return;
  }
  const QString chosen = m_pickFile(this, folder, pickerFilter());
  m_controller.takePickedFile(row, chosen.isEmpty() ? std::string() : pathBytes(chosen));
}

void MainDialog::startOrCancel() {
  if (m_controller.running()) {
    m_controller.cancel();
  } else {
    m_controller.start();
  }
}

void MainDialog::accept() {
  // Enter outside a button during a run: the close button is disabled meanwhile.
  if (!m_controller.running()) QDialog::accept();
}

void MainDialog::reject() {
  if (m_controller.running()) {
    m_controller.cancel();
  } else {
    QDialog::reject();
  }
}

void MainDialog::saveReport() {
  if (m_controller.savesReportsIntoAFolder()) {
    const QString folder = m_pickFolder(this, pathText(m_controller.suggestedReportFolder()));
    if (!folder.isEmpty()) m_controller.saveReports(pathBytes(folder));
    return;
  }
  const QString chosen = m_pickSaveFile(this, pathText(m_controller.suggestedReportPath()),
                                        pickerFilter(DialogController::reportFilters()));
  if (!chosen.isEmpty()) m_controller.saveReport(pathBytes(chosen));
}

void MainDialog::chooseResult(int row) {
  if (row < 0) return;
  // An open map follows the chosen file: the controller closes it with the map of the file
  // chosen before, and it opens again on the new one's.
  const bool mapOpen = m_mapWindow != nullptr && m_mapWindow->isVisible();
  m_controller.chooseResult(static_cast<std::size_t>(row));
  if (mapOpen && m_controller.map() != nullptr) openMap();
}

void MainDialog::openMap() {
  const std::shared_ptr<const MapContent> map = m_controller.map();
  if (!map) return;
  if (m_mapWindow == nullptr) {
    m_mapWindow = new MapWindow(map, this);
    m_mapWindow->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_mapWindow->show();
  m_mapWindow->raise();
  m_mapWindow->activateWindow();
}

void MainDialog::showMapAvailable(bool available) {
  m_mapButton->setVisible(available);
  // A new run (or another file chosen): the map of the last one goes with it. The window
  // deletes itself once closed; a map opened next gets a window of its own.
  if (!available && m_mapWindow != nullptr) {
    m_mapWindow->close();
    m_mapWindow = nullptr;
  }
}

void MainDialog::showPaths(const std::string& originalFile, const std::string& mutationFile) {
  m_originalField->setText(pathText(originalFile));
  m_mutationField->setText(pathText(mutationFile));
  // Show the beginning of a long path; the rest is reached by scrolling.
  m_originalField->setCursorPosition(0);
  m_mutationField->setCursorPosition(0);
}

void MainDialog::showMutationFiles(const MutationFiles& files) {
  QStringList paths;
  if (!files.count.empty()) {
    m_mutationField->setText(utf8Text(files.count));
    m_mutationField->setCursorPosition(0);
    for (const std::string& path : files.paths) paths << pathText(path);
  }
  // Several files: the field names their count, the tooltip every path.
  m_mutationField->setToolTip(paths.join(QLatin1Char('\n')));
}

void MainDialog::showStatus(const StatusLine& status) {
  m_statusLine->setText(pathText(status.path) + utf8Text(status.text));
  m_statusLine->setCursorPosition(0);
}

void MainDialog::showRunning(bool running) {
  m_startButton->setText(utf8Text(running ? m_controller.texts().cancelButton
                                          : m_controller.caption(DialogControl::Start)));
  for (QPushButton* button :
       {m_selectOriginalButton, m_selectMutationButton, m_previewButton, m_closeButton}) {
    button->setEnabled(!running);
  }
}

void MainDialog::showProgress(std::optional<int> perMille) {
  if (perMille) m_progressBar->setValue(*perMille);
  m_progressBar->setVisible(perMille.has_value());
}

void MainDialog::wakeUp() {
  // Queued to the dialog's thread; dropped if the dialog is gone by then.
  QMetaObject::invokeMethod(
      this, [this] { m_controller.runPending(); }, Qt::QueuedConnection);
}

void MainDialog::showFailure(const Failure& failure) {
  const QMessageBox::Icon icon =
      failure.icon == FailureIcon::Warning ? QMessageBox::Warning : QMessageBox::Information;
  QMessageBox box(icon, utf8Text(failure.caption), shownText(failure.message), QMessageBox::Ok,
                  this);
  if (!failure.detail.empty()) box.setDetailedText(shownText(failure.detail));
  m_showMessage(box);
}

void MainDialog::showSummary(const SummaryPanel& summary) {
  QStringList lines;
  for (const std::string& line : summary.lines) lines << utf8Text(line);
  if (!summary.cause.empty()) lines << shownText(summary.cause).split(QLatin1Char('\n'));
  m_summaryArea->setPlainText(lines.join(QLatin1Char('\n')));
  m_summaryArea->setFixedHeight(summaryHeight(lines));
  m_summaryArea->setVisible(!summary.lines.empty());
  m_saveReportButton->setVisible(summary.canSaveReport);
}

void MainDialog::showResults(const ResultList& results) {
  // Filled without choosing anything: the controller chose the line already.
  const QSignalBlocker quiet(m_resultList);
  m_resultList->clear();
  for (const StatusLine& line : results.lines) {
    m_resultList->addItem(pathText(line.path) + utf8Text(line.text));
  }
  if (!results.lines.empty()) m_resultList->setCurrentRow(static_cast<int>(results.chosen));
  const int shown = std::min(static_cast<int>(results.lines.size()), kResultLinesShown);
  m_resultList->setFixedHeight(shown * m_resultList->sizeHintForRow(0) +
                               2 * m_resultList->frameWidth());
  m_resultList->setVisible(!results.lines.empty());
}

// As high as the summary's lines take once wrapped at the width of the fields' column, up
// to kSummaryLinesShown lines; longer summaries scroll.
int MainDialog::summaryHeight(const QStringList& lines) const {
  const QFontMetrics metrics = m_summaryArea->fontMetrics();
  const int frame = 2 * m_summaryArea->frameWidth();
  const int margin = 2 * static_cast<int>(m_summaryArea->document()->documentMargin() + 0.5);
  // The area has the status line's width; an average character is kept in reserve so that a
  // line that only just fits is counted as wrapped rather than hidden.
  const int width = std::max(m_statusLine->width(), m_summaryArea->minimumWidth()) - frame -
                    margin - metrics.averageCharWidth();
  QTextOption option;
  option.setWrapMode(m_summaryArea->wordWrapMode());
  int shown = 0;
  for (const QString& line : lines) {
    QTextLayout layout(line, m_summaryArea->font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
      part.setLineWidth(width);
      ++shown;
    }
    layout.endLayout();
  }
  shown = std::min(std::max(shown, 1), kSummaryLinesShown);
  // Half a line more: the area scrolls when its last line does not show whole.
  return shown * metrics.lineSpacing() + metrics.lineSpacing() / 2 + frame + margin;
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier);
  if (!enter || !plain) {
    QDialog::keyPressEvent(event);
    return;
  }
  // Enter presses the button that has the focus; anywhere else it ends the dialog as the
  // close button does.
  if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr) {
    button->click();
  } else {
    accept();
  }
}

std::optional<FileRow> MainDialog::rowAt(const QPoint& position) const {
  for (const auto& [gridRow, row] : {std::pair{int{kRowOriginal}, FileRow::Original},
                                     std::pair{int{kRowMutation}, FileRow::Mutation}}) {
    const QRect area = m_layout->cellRect(gridRow, kColumnLabel)
                           .united(m_layout->cellRect(gridRow, kColumnButton));
    if (area.contains(position)) return row;
  }
  return std::nullopt;
}

std::vector<std::string> MainDialog::draggedItems(const QMimeData* mime) {
  std::vector<std::string> items;
  if (mime == nullptr || !mime->hasUrls()) return items;
  for (const QUrl& url : mime->urls()) {
    items.push_back(url.isLocalFile() ? pathBytes(url.toLocalFile()) : std::string());
  }
  return items;
}

void MainDialog::dragEnterEvent(QDragEnterEvent* event) {
  // Taken by one row or the other: the mutation row takes whatever the original row takes.
  if (!m_controller.droppableFiles(FileRow::Mutation, draggedItems(event->mimeData())) ||
      !acceptAsCopy(event)) {
    event->ignore();
  }
}

void MainDialog::dragMoveEvent(QDragMoveEvent* event) {
  const std::optional<FileRow> row = rowAt(event->position().toPoint());
  if (!row || !m_controller.droppableFiles(*row, draggedItems(event->mimeData())) ||
      !acceptAsCopy(event)) {
    event->ignore();
  }
}

void MainDialog::dropEvent(QDropEvent* event) {
  const std::optional<FileRow> row = rowAt(event->position().toPoint());
  const std::vector<std::string> items = draggedItems(event->mimeData());
  if (!row || !m_controller.droppableFiles(*row, items) || !acceptAsCopy(event)) {
    event->ignore();
    return;
  }
  m_controller.takeDroppedFile(*row, items);
}

}  // namespace orvanto::app
