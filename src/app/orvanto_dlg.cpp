#include "app/orvanto_dlg.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <exception>
#include <utility>

#include "app/command_line.h"
#include "app/orvanto_icon.h"
#include "text/text_catalogue.h"

namespace orvanto::app {

namespace {

using text::CYrTranslator;

// Grid rows and columns of the dialog.
enum GridRow : int {
  kRowHeading = 0,
  kRowOriginal = 2,
  kRowMutation = 3,
  kRowStatus = 5,
  kRowButtons = 7,
};
enum GridColumn : int { kColumnLabel = 0, kColumnField = 1, kColumnButton = 2 };

QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }

// Byte strings from and to the file system's encoding of path names.
QString pathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string pathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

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

QString defaultPickFile(QWidget* parent, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

void defaultShowMessage(QMessageBox& box) { box.exec(); }

// Restores the normal cursor at the end of a run, also when the run throws.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { release(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  void release() {
    if (m_active) QApplication::restoreOverrideCursor();
    m_active = false;
  }

 private:
  bool m_active = true;
};

}  // namespace

COrvantoDlg::COrvantoDlg(const std::vector<std::string>& arguments, QWidget* parent)
    : QDialog(parent), m_pickFile(defaultPickFile), m_showMessage(defaultShowMessage) {
  // A title bar with the system menu and the close box; no minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAcceptDrops(true);
  buildControls();
  OnInitDialog(arguments);
}

COrvantoDlg::~COrvantoDlg() = default;

void COrvantoDlg::setFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }

void COrvantoDlg::setMessagePresenter(MessagePresenter presenter) {
  m_showMessage = std::move(presenter);
}

void COrvantoDlg::buildControls() {
  const DialogUnits dlu(fontMetrics());

  m_lblOriginalFile = new QLabel(this);
  m_lblMutationFile = new QLabel(this);
  m_btnSelectOriginal = new QPushButton(this);
  m_btnSelectMutation = new QPushButton(this);
  m_editMutationFile = new QLineEdit(this);
  m_editOriginalFile = new QLineEdit(this);
  m_editStatus = new QLineEdit(this);
  m_lblSelectFiles = new QLabel(this);
  m_btnClose = new QPushButton(this);
  m_btnStart = new QPushButton(this);
  m_lblStatus = new QLabel(this);

  // The path fields only show what a picker, the command line or a drop chose; a path longer
  // than the field scrolls. Drops land on the dialog, which decides by the row.
  for (QLineEdit* field : {m_editOriginalFile, m_editMutationFile, m_editStatus}) {
    field->setReadOnly(true);
    field->setAcceptDrops(false);
    field->setMinimumWidth(dlu.x(228));
  }
  // The status line has no frame and the dialog's background.
  m_editStatus->setFrame(false);
  QPalette statusPalette = m_editStatus->palette();
  statusPalette.setBrush(QPalette::Base, statusPalette.brush(QPalette::Window));
  m_editStatus->setPalette(statusPalette);

  for (QPushButton* button : {m_btnSelectOriginal, m_btnSelectMutation, m_btnClose}) {
    button->setMinimumWidth(dlu.x(72));
  }
  m_btnStart->setMinimumWidth(dlu.x(69));
  // No button is the default, not even the last one that had the focus: Enter is handled
  // by keyPressEvent.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);

  m_layout = new QGridLayout(this);
  m_layout->setContentsMargins(dlu.x(10), dlu.y(10), dlu.x(7), dlu.y(10));
  m_layout->setHorizontalSpacing(dlu.x(6));
  m_layout->addWidget(m_lblSelectFiles, kRowHeading, kColumnLabel, 1, 2);
  m_layout->setRowMinimumHeight(kRowHeading + 1, dlu.y(4));
  m_layout->addWidget(m_lblOriginalFile, kRowOriginal, kColumnLabel);
  m_layout->addWidget(m_editOriginalFile, kRowOriginal, kColumnField);
  m_layout->addWidget(m_btnSelectOriginal, kRowOriginal, kColumnButton);
  m_layout->addWidget(m_lblMutationFile, kRowMutation, kColumnLabel);
  m_layout->addWidget(m_editMutationFile, kRowMutation, kColumnField);
  m_layout->addWidget(m_btnSelectMutation, kRowMutation, kColumnButton);
  m_layout->setRowMinimumHeight(kRowMutation + 1, dlu.y(8));
  m_layout->addWidget(m_lblStatus, kRowStatus, kColumnLabel);
  m_layout->addWidget(m_editStatus, kRowStatus, kColumnField);
  m_layout->setRowMinimumHeight(kRowStatus + 1, dlu.y(22));
  m_layout->addWidget(m_btnStart, kRowButtons, kColumnField, Qt::AlignLeft);
  m_layout->addWidget(m_btnClose, kRowButtons, kColumnButton);
  m_layout->setColumnStretch(kColumnField, 1);
  // The window takes the size its contents ask for; the user does not resize it.
  m_layout->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(m_btnSelectOriginal, m_btnSelectMutation);
  setTabOrder(m_btnSelectMutation, m_editMutationFile);
  setTabOrder(m_editMutationFile, m_editOriginalFile);
  setTabOrder(m_editOriginalFile, m_editStatus);
  setTabOrder(m_editStatus, m_btnClose);
  setTabOrder(m_btnClose, m_btnStart);

  connect(m_btnSelectOriginal, &QPushButton::clicked, this, &COrvantoDlg::OnSelectOriginalFile);
  connect(m_btnSelectMutation, &QPushButton::clicked, this, &COrvantoDlg::OnSelectMutationFile);
  connect(m_btnStart, &QPushButton::clicked, this, &COrvantoDlg::OnStartConversion);
  connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void COrvantoDlg::OnInitDialog(const std::vector<std::string>& arguments) {
  setWindowIcon(orvantoIcon());

  const CYrTranslator texts;
  setWindowTitle(qs(texts.s(text::kTextWindowTitle)));
  m_lblSelectFiles->setText(qs(texts.s(text::kTextSelectFiles)));
  m_btnStart->setText(qs(texts.s(text::kTextStartConversion)));
  m_lblOriginalFile->setText(qs(texts.s(text::kTextOriginalFile)));
  m_lblMutationFile->setText(qs(texts.s(text::kTextMutationFile)));
  m_lblStatus->setText(qs(texts.s(text::kTextStatusLabel)));
  m_btnSelectOriginal->setText(qs(texts.s(text::kTextSelectFile)));
  m_btnSelectMutation->setText(qs(texts.s(text::kTextSelectFile)));
  m_btnClose->setText(qs(texts.s(text::kTextClose)));
  m_editOriginalFile->setAccessibleName(m_lblOriginalFile->text());
  m_editMutationFile->setAccessibleName(m_lblMutationFile->text());
  m_editStatus->setAccessibleName(m_lblStatus->text());

  const CommandLine commandLine = readCommandLine(arguments);
  m_strSuffix = commandLine.testMode ? " 0" : " @";
  if (!commandLine.originalFile.empty()) m_strOriginalFile = commandLine.originalFile;
  if (!commandLine.mutationFile.empty()) m_strMutationFile = commandLine.mutationFile;
  showPaths();

  m_btnSelectOriginal->setFocus();
}

void COrvantoDlg::OnSelectOriginalFile() { selectFile(m_strOriginalFile); }

void COrvantoDlg::OnSelectMutationFile() { selectFile(m_strMutationFile); }

void COrvantoDlg::selectFile(std::string& member) {
  m_strFilter = QStringLiteral("Text File (*.itf)");
  m_strFilter += QStringLiteral(";;All Files (*.*)");
  const QString chosen = m_pickFile(this, m_strFilter);
  if (!chosen.isEmpty()) member = pathBytes(chosen);
  showPaths();
}

void COrvantoDlg::showPaths() {
  m_editOriginalFile->setText(pathText(m_strOriginalFile));
  m_editMutationFile->setText(pathText(m_strMutationFile));
  // Show the beginning of a long path; the rest is reached by scrolling.
  m_editOriginalFile->setCursorPosition(0);
  m_editMutationFile->setCursorPosition(0);
}

void COrvantoDlg::showStatus(const std::string& text) {
  // "<mutation path> <text>": the path in the file system's encoding, the text in UTF-8.
  const std::string& path = m_strMutationFile;
  QString shown;
  if (!path.empty() && text.compare(0, path.size(), path) == 0) {
    shown = pathText(path) + QString::fromStdString(text.substr(path.size()));
  } else {
    shown = QString::fromStdString(text);
  }
  m_editStatus->setText(shown);
  m_editStatus->setCursorPosition(0);
  // The run keeps the event loop waiting: paint the text now, so that it is seen meanwhile.
  m_editStatus->repaint();
}

void COrvantoDlg::OnStartConversion() {
  m_engine.m_strOriginalFile = m_strOriginalFile;
  m_engine.m_strMutationFile = m_strMutationFile;
  m_engine.m_strSuffix = m_strSuffix;

  WaitCursor waitCursor;
  conversion::RunResult result;
  try {
    result = m_engine.OnStartConversion([this](const std::string& text) { showStatus(text); });
  } catch (const std::exception& error) {
    // The engine reports failures in its result; anything that still escapes it is shown
    // like a failed conversion rather than ending the program.
    result.kind = conversion::RunResult::Kind::Conversion;
    result.succeeded = false;
    result.cause = error.what();
  }
  waitCursor.release();

  if (!result.succeeded) {
    showFailure(result.cause, result.kind == conversion::RunResult::Kind::Conversion);
  }
}

void COrvantoDlg::showFailure(const std::string& cause, bool conversion) {
  const CYrTranslator texts;
  const QString caption = qs(texts.s(text::kTextFailureCaption));
  const QString reason = QString::fromLocal8Bit(cause);
  if (conversion) {
    QMessageBox box(QMessageBox::Information, caption, qs(texts.s(text::kTextFailure)),
                    QMessageBox::Ok, this);
    box.setDetailedText(reason);
    m_showMessage(box);
  } else {
    // A string table tool names the file and the reason itself.
    QMessageBox box(QMessageBox::Warning, caption, reason, QMessageBox::Ok, this);
    m_showMessage(box);
  }
}

void COrvantoDlg::keyPressEvent(QKeyEvent* event) {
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

COrvantoDlg::Row COrvantoDlg::rowAt(const QPoint& position) const {
  for (const auto& [gridRow, row] :
       {std::pair{int{kRowOriginal}, Row::Original}, std::pair{int{kRowMutation}, Row::Mutation}}) {
    const QRect area = m_layout->cellRect(gridRow, kColumnLabel)
                           .united(m_layout->cellRect(gridRow, kColumnButton));
    if (area.contains(position)) return row;
  }
  return Row::None;
}

std::string COrvantoDlg::droppedFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  // Like the picker: an existing file, not a folder.
  if (!QFileInfo(path).isFile()) return {};
  return pathBytes(path);
}

namespace {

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

}  // namespace

void COrvantoDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (droppedFile(event->mimeData()).empty() || !acceptAsCopy(event)) event->ignore();
}

void COrvantoDlg::dragMoveEvent(QDragMoveEvent* event) {
  if (rowAt(event->position().toPoint()) == Row::None || droppedFile(event->mimeData()).empty() ||
      !acceptAsCopy(event)) {
    event->ignore();
  }
}

void COrvantoDlg::dropEvent(QDropEvent* event) {
  const Row row = rowAt(event->position().toPoint());
  const std::string path = droppedFile(event->mimeData());
  if (row == Row::None || path.empty() || !acceptAsCopy(event)) {
    event->ignore();
    return;
  }
  (row == Row::Original ? m_strOriginalFile : m_strMutationFile) = path;
  showPaths();
}

}  // namespace orvanto::app
