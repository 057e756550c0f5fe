#include "app/qt/main_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_controller.h"
#include "app/map_model.h"
#include "app/qt/dialog_program.h"
#include "app/qt/map_window.h"
#include "support/held_run.h"
#include "support/test_files.h"
#include "text/text_catalogue.h"

using orvanto::app::DialogControl;
using orvanto::app::DialogController;
using orvanto::app::DialogTexts;
using orvanto::app::MainDialog;
using orvanto::app::MapOutcome;
using orvanto::app::MapWindow;
using orvanto::testing::crlf;
using orvanto::testing::lf;
using orvanto::testing::readFile;
using orvanto::testing::ScratchDir;
using orvanto::text::Language;

// Needed so that test table columns can hold a Language, since they store their values through
// Qt's metatype system. The macro only works at global scope.
Q_DECLARE_METATYPE(Language)

namespace {

// Decodes the bytes as a file name, which need not use the same encoding as the controller's
// texts; those go through utf8() instead.
QString pathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
QString utf8(const std::string& text) { return QString::fromStdString(text); }

// The status texts as the user reads them.
QString convertingText(Language language) {
  // Both texts begin with two blanks, which separate them from the file path in front. The test
  // therefore joins path and text without a separator of its own.
  return language == Language::French ? QStringLiteral("  en train de convertir")
                                      : QStringLiteral("  wird konvertiert");
}
QString successText(Language language, bool testMode) {
  if (language == Language::French) {
    return testMode ? QStringLiteral("Conversion en mode test terminer avec succes")
                    : QStringLiteral("Conversion terminer avec succes");
  }
  // The comparison is exact, so the spelling and the blank at the end of the test mode text count.
  // The texts are written out here and not read from the controller, so a change to what the user
  // sees makes a test fail.
  return testMode ? QStringLiteral("Konvertierung im Testmodus erfolgreich abgeschlossen. ")
                  : QStringLiteral("Konvertierung erfolgreich abgeschlossen");
}

// What a message box showed; the box itself never opens.
struct ShownMessage {
  QMessageBox::Icon icon;
  QString caption;
  QString text;
  QString detail;
  QMessageBox::StandardButtons buttons;
  QString startCaption;  // of the start button while the box showed
};

// The dialog's control with the object name `name`; a missing one ends the test run.
template <typename Widget>
Widget* control(QWidget* dialog, const char* name) {
  // findChild() searches all levels below the dialog and matches both type and object name, so a
  // renamed control, or one of another class, counts as missing. qFatal() ends the program, so
  // callers need no null check.
  auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
  if (widget == nullptr) qFatal("the dialog has no control named %s", name);
  return widget;
}

// The controls of one dialog, found by their object names.
struct Controls {
  explicit Controls(QWidget* dialog)
      : heading(control<QLabel>(dialog, "headingLabel")),
        originalLabel(control<QLabel>(dialog, "originalLabel")),
        mutationLabel(control<QLabel>(dialog, "mutationLabel")),
        statusLabel(control<QLabel>(dialog, "statusLabel")),
        originalField(control<QLineEdit>(dialog, "originalField")),
        mutationField(control<QLineEdit>(dialog, "mutationField")),
        statusLine(control<QLineEdit>(dialog, "statusLine")),
        summaryArea(control<QPlainTextEdit>(dialog, "summaryArea")),
        saveReport(control<QPushButton>(dialog, "saveReportButton")),
        selectOriginal(control<QPushButton>(dialog, "selectOriginalButton")),
        selectMutation(control<QPushButton>(dialog, "selectMutationButton")),
        start(control<QPushButton>(dialog, "startButton")),
        preview(control<QPushButton>(dialog, "previewButton")),
        map(control<QPushButton>(dialog, "mapButton")),
        close(control<QPushButton>(dialog, "closeButton")) {}

  QLabel* heading;
  QLabel* originalLabel;
  QLabel* mutationLabel;
  QLabel* statusLabel;
  QLineEdit* originalField;
  QLineEdit* mutationField;
  QLineEdit* statusLine;
  QPlainTextEdit* summaryArea;
  QPushButton* saveReport;
  QPushButton* selectOriginal;
  QPushButton* selectMutation;
  QPushButton* start;
  QPushButton* preview;
  QPushButton* map;
  QPushButton* close;
};

// A controller and the dialog that shows it; the controller outlives the dialog.
struct Dialog {
  // The order of these members matters. They are destroyed from last to first, so the view goes
  // before the controller it was built on. Moving a Dialog moves only the smart pointers; the
  // controller keeps its address, and the view can go on using it.
  std::unique_ptr<DialogController> controller;
  std::unique_ptr<MainDialog> view;
  std::unique_ptr<Controls> controls;

  // Gives a view that can be changed even from a const Dialog, so a test can hold the bundle as
  // const and still show, open or close the window.
  MainDialog* operator->() const { return view.get(); }
  MainDialog* get() const { return view.get(); }
  const Controls& ui() const { return *controls; }
};

// The widget that a drag at `position` (in `window`) is handed to: the one under the cursor
// or its nearest parent that accepts drops; null when none does.
QWidget* dropTarget(QWidget* window, const QPoint& position) {
  QWidget* widget = window->childAt(position);
  // No child lies under the point, for instance in a margin, so the window itself is the first
  // candidate.
  if (widget == nullptr) widget = window;
  while (!widget->acceptDrops() && !widget->isWindow()) widget = widget->parentWidget();
  // The loop also ends at a window that refuses drops, so this has to be asked once more before
  // the widget is returned.
  return widget->acceptDrops() ? widget : nullptr;
}

// A tiny pair of transfer files: any lines outside the tables are copied.
const std::string kMutation = lf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ETOP", "EMOD", "ENDE"});
// The two files are built with different line ends. A successful run is expected to rewrite the
// mutation with CRLF, so comparing it with kMutation tells whether it was written at all.
const std::string kOriginal = crlf({"SCNT", "MODL MD01MOMN95FR24F", "ENDE"});

}  // namespace

class MainDialogTest : public QObject {
  Q_OBJECT

 private:
  // A dialog whose file picker and message boxes never open: the picker answers with
  // m_pickerAnswer, the boxes are recorded in m_messages.
  Dialog makeDialog(const std::vector<std::string>& arguments = {}) {
    Dialog dialog;
    dialog.controller = std::make_unique<DialogController>(arguments);
    dialog.view = std::make_unique<MainDialog>(*dialog.controller);
    dialog.controls = std::make_unique<Controls>(dialog.view.get());
    dialog->setFilePicker([this](QWidget*, const QString& folder, const QString& filter) {
      m_pickerFolders.push_back(folder);
      m_pickerFilters.push_back(filter);
      return m_pickerAnswer;
    });
    // The mutation row's picker, which may choose several files: m_pickerAnswers, else the
    // one answer.
    dialog->setFilesPicker([this](QWidget*, const QString& folder, const QString& filter) {
      m_pickerFolders.push_back(folder);
      m_pickerFilters.push_back(filter);
      if (!m_pickerAnswers.isEmpty()) return m_pickerAnswers;
      return m_pickerAnswer.isEmpty() ? QStringList() : QStringList{m_pickerAnswer};
    });
    dialog->setFolderPicker([this](QWidget*, const QString& folder) {
      m_folderRequests.push_back(folder);
      return m_folderAnswer;
    });
    dialog->setSavePicker([this](QWidget*, const QString& suggested, const QString& filter) {
      m_saveRequests.push_back({suggested, filter});
      return m_saveAnswer;
    });
    dialog->setMessagePresenter([this](QMessageBox& box) {
      m_messages.push_back({box.icon(), box.windowTitle(), box.text(), box.detailedText(),
                            box.standardButtons(),
                            control<QPushButton>(box.parentWidget(), "startButton")->text()});
    });
    return dialog;
  }

  // Presses the start button and waits for the end of the run, showing what it shows.
  static void startAndWait(const Dialog& dialog) {
    QTest::mouseClick(dialog.ui().start, Qt::LeftButton);
    dialog.controller->waitUntilIdle();
    QCoreApplication::processEvents();
  }

  // Chooses `path` for a row through its file picker, as the user would.
  void pick(QPushButton* picker, const std::string& path) {
    // The answer holds for this one click only. Clearing both members afterwards makes a later
    // picker click count as cancelled and keeps this call out of the filter list that a test may
    // check.
    m_pickerAnswer = pathText(path);
    QTest::mouseClick(picker, Qt::LeftButton);
    m_pickerAnswer.clear();
    m_pickerFilters.clear();
  }

  QString m_pickerAnswer;
  QStringList m_pickerAnswers;  // the mutation row's picker chooses these, when any
  QStringList m_pickerFolders;
  QStringList m_pickerFilters;
  QString m_saveAnswer;                           // what the save dialog answers
  QList<QPair<QString, QString>> m_saveRequests;  // the name it proposed, and its filter
  QString m_folderAnswer;                         // what the folder picker answers
  QStringList m_folderRequests;                   // the folder it opened in
  std::vector<ShownMessage> m_messages;
  // The application font at the start, which cleanup() sets again after each row, so the 20 point
  // rows of noCaptionIsCutOff() do not affect later tests.
  QFont m_font;

 private slots:
  void initTestCase() { m_font = QApplication::font(); }
  void init() {
    orvanto::text::setUiLanguage(Language::German);
    m_pickerAnswer.clear();
    m_pickerAnswers.clear();
    m_pickerFolders.clear();
    m_folderAnswer.clear();
    m_folderRequests.clear();
    m_pickerFilters.clear();
    m_saveAnswer.clear();
    m_saveRequests.clear();
    m_messages.clear();
  }
  void cleanup() { QApplication::setFont(m_font); }

  // Every control shows the controller's caption for it.
  void captionsFollowTheLanguage_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("closeCaption");
    QTest::newRow("German") << Language::German << QStringLiteral("Beenden");
    QTest::newRow("French") << Language::French << QStringLiteral("Fermer");
  }
  void captionsFollowTheLanguage() {
    QFETCH(Language, language);
    QFETCH(QString, closeCaption);
    orvanto::text::setUiLanguage(language);
    const Dialog dialog = makeDialog();
    const DialogController& controller = *dialog.controller;
    const auto caption = [&controller](DialogControl control) {
      return utf8(controller.caption(control));
    };
    const Controls& ui = dialog.ui();

    QCOMPARE(ui.close->text(), closeCaption);
    QCOMPARE(ui.close->text(), caption(DialogControl::Close));
    QCOMPARE(dialog->windowTitle(), caption(DialogControl::Window));
    QCOMPARE(ui.heading->text(), caption(DialogControl::Heading));
    QCOMPARE(ui.start->text(), caption(DialogControl::Start));
    QCOMPARE(ui.originalLabel->text(), caption(DialogControl::OriginalLabel));
    QCOMPARE(ui.mutationLabel->text(), caption(DialogControl::MutationLabel));
    QCOMPARE(ui.statusLabel->text(), caption(DialogControl::StatusLabel));
    QCOMPARE(ui.selectOriginal->text(), caption(DialogControl::SelectOriginal));
    QCOMPARE(ui.selectMutation->text(), caption(DialogControl::SelectMutation));
    QCOMPARE(ui.preview->text(), caption(DialogControl::Preview));
    QCOMPARE(ui.map->text(), caption(DialogControl::Map));
  }

  // Every caption gets at least the room it asks for, in both languages and with a small
  // and a large font (the large one stands for a screen scaled to 200 %).
  void noCaptionIsCutOff_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("German 9pt") << Language::German << 9;
    QTest::newRow("French 9pt") << Language::French << 9;
    QTest::newRow("German 20pt") << Language::German << 20;
    QTest::newRow("French 20pt") << Language::French << 20;
  }
  void noCaptionIsCutOff() {
    QFETCH(Language, language);
    QFETCH(int, pointSize);
    orvanto::text::setUiLanguage(language);
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    const Dialog dialog = makeDialog();
    const Controls& ui = dialog.ui();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    const QList<QWidget*> captioned = {ui.heading,     ui.originalLabel,  ui.mutationLabel,
                                       ui.statusLabel, ui.selectOriginal, ui.selectMutation,
                                       ui.start,       ui.preview,        ui.close};
    for (QWidget* widget : captioned) {
      QVERIFY2(widget->width() >= widget->sizeHint().width() &&
                   widget->height() >= widget->sizeHint().height(),
               qPrintable(widget->property("text").toString()));
      QVERIFY(dialog->rect().contains(widget->geometry()));
    }
    // The rows keep their order from top to bottom, the pickers right of the fields.
    QVERIFY(ui.heading->y() < ui.originalField->y());
    QVERIFY(ui.originalField->y() < ui.mutationField->y());
    QVERIFY(ui.mutationField->y() < ui.statusLine->y());
    QVERIFY(ui.statusLine->y() < ui.start->y());
    QVERIFY(ui.originalField->geometry().right() < ui.selectOriginal->x());
    QCOMPARE(ui.close->x(), ui.selectOriginal->x());
  }

  void startsEmptyWithTheFocusOnTheFirstPicker() {
    const Dialog dialog = makeDialog();
    const Controls& ui = dialog.ui();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));

    QVERIFY(ui.originalField->text().isEmpty());
    QVERIFY(ui.mutationField->text().isEmpty());
    QVERIFY(ui.statusLine->text().isEmpty());
    QVERIFY(!dialog.controller->testMode());
    // Nothing to say before a run: no summary area, no save button.
    QVERIFY(!ui.summaryArea->isVisible());
    QVERIFY(!ui.saveReport->isVisible());
    QCOMPARE(QApplication::focusWidget(), ui.selectOriginal);
    QVERIFY(ui.originalField->isReadOnly());
    QVERIFY(ui.mutationField->isReadOnly());
    QVERIFY(ui.statusLine->isReadOnly());
    QVERIFY(!ui.statusLine->hasFrame());
    // The status line has the dialog's background.
    QCOMPARE(ui.statusLine->palette().color(QPalette::Base),
             ui.statusLine->palette().color(QPalette::Window));
    QVERIFY(!dialog->windowIcon().isNull());

    // Tab walks the controls in their fixed order.
    const QList<QWidget*> tabOrder = {ui.selectMutation, ui.mutationField, ui.originalField,
                                      ui.statusLine,     ui.close,         ui.start,
                                      ui.preview,        ui.selectOriginal};
    for (QWidget* expected : tabOrder) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), expected);
      // Only a button that has the focus acts on Enter: while a field has it, none does.
      if (qobject_cast<QLineEdit*>(expected) != nullptr) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
          QVERIFY(!button->isDefault());
        }
      }
    }
  }

  void windowIconIsDrawn() {
    const Dialog dialog = makeDialog();
    const QImage image = dialog->windowIcon().pixmap(32, 32).toImage();
    QVERIFY(!image.isNull());
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
      // Adds 1 for each fully opaque pixel. With 32 by 32 pixels the count must exceed 512, half
      // of 1024, so an icon that exists but is blank fails.
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    }
    QVERIFY(opaque > image.width() * image.height() / 2);
  }

  void commandLineFillsTheFields_data() {
    QTest::addColumn<bool>("testMode");
    QTest::newRow("normal") << false;
    QTest::newRow("test mode") << true;
  }
  void commandLineFillsTheFields() {
    QFETCH(bool, testMode);
    ScratchDir dir;
    // Folder and file name contain blanks to show that a path is taken over whole.
    std::filesystem::create_directory(dir.path() / "Vermessung 2026");
    const std::string original = dir.write("Vermessung 2026/original.itf", kOriginal);
    const std::string mutation = dir.write("Vermessung 2026/m17 neu.itf", kMutation);
    std::vector<std::string> arguments = {original, mutation};
    if (testMode) arguments.push_back("-t");

    const Dialog dialog = makeDialog(arguments);
    const Controls& ui = dialog.ui();

    QCOMPARE(ui.originalField->text(), pathText(original));
    QCOMPARE(ui.mutationField->text(), pathText(mutation));
    QCOMPARE(dialog.controller->testMode(), testMode);
    // Nothing starts by itself.
    QVERIFY(ui.statusLine->text().isEmpty());
    // A conversion would have changed the line ends, so the unchanged bytes confirm that the
    // arguments only fill the fields.
    QCOMPARE(readFile(mutation), kMutation);
  }

  void commandLineDropsAMissingPath() {
    ScratchDir dir;
    const std::string mutation = dir.write("m17.itf", kMutation);
    // With the missing path in first place the test also shows that the second argument keeps its
    // row and does not move up.
    const Dialog dialog = makeDialog({dir.file("missing.itf"), mutation});

    QVERIFY(dialog.ui().originalField->text().isEmpty());
    QVERIFY(dialog.controller->originalFile().empty());
    QCOMPARE(dialog.ui().mutationField->text(), pathText(mutation));
  }

  void pickerSetsOnlyItsRow_data() {
    QTest::addColumn<bool>("originalRow");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("original chosen") << true << false;
    QTest::newRow("mutation chosen") << false << false;
    QTest::newRow("original cancelled") << true << true;
    QTest::newRow("mutation cancelled") << false << true;
  }
  void pickerSetsOnlyItsRow() {
    QFETCH(bool, originalRow);
    QFETCH(bool, cancelled);
    ScratchDir dir;
    const std::string before = dir.write("a.itf", kOriginal);
    const std::string other = dir.write("b.itf", kMutation);
    const std::string chosen = dir.write("chosen file.itf", kMutation);
    const Dialog dialog = makeDialog({before, other});
    const Controls& ui = dialog.ui();
    const DialogController& controller = *dialog.controller;
    // Read again after the click, so both accessors have to return a reference to the controller's
    // own string. A copy would still hold the old path in the rows where a file is chosen.
    const std::string& picked = originalRow ? controller.originalFile() : controller.mutationFile();
    QLineEdit* pickedField = originalRow ? ui.originalField : ui.mutationField;
    QLineEdit* otherField = originalRow ? ui.mutationField : ui.originalField;
    const QString otherBefore = otherField->text();
    const QString pickedBefore = pickedField->text();
    m_pickerAnswer = cancelled ? QString() : pathText(chosen);

    QTest::mouseClick(originalRow ? ui.selectOriginal : ui.selectMutation, Qt::LeftButton);

    QCOMPARE(m_pickerFilters, QStringList{QStringLiteral("Text File (*.itf);;All Files (*.*)")});
    QCOMPARE(pickedField->text(), cancelled ? pickedBefore : pathText(chosen));
    // Cancelled means that the old path stays: a.itf for the original row and b.itf for the
    // mutation row.
    QCOMPARE(picked, cancelled ? (originalRow ? before : other) : chosen);
    QCOMPARE(otherField->text(), otherBefore);
  }

  void startConvertsAndShowsTheStatus_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<bool>("testMode");
    QTest::newRow("German") << Language::German << false;
    QTest::newRow("French") << Language::French << false;
    QTest::newRow("German test mode") << Language::German << true;
    QTest::newRow("French test mode") << Language::French << true;
  }
  void startConvertsAndShowsTheStatus() {
    QFETCH(Language, language);
    QFETCH(bool, testMode);
    orvanto::text::setUiLanguage(language);
    ScratchDir dir;
    const std::string original = dir.write("orig.itf", kOriginal);
    const std::string mutation = dir.write("m17.itf", kMutation);
    std::vector<std::string> arguments = {original, mutation};
    if (testMode) arguments.push_back("-t");
    const Dialog dialog = makeDialog(arguments);
    const Controls& ui = dialog.ui();
    dialog->show();
    QSignalSpy status(ui.statusLine, &QLineEdit::textChanged);
    // The start button is a cancel button while each status text is shown, and the start
    // button again once the run is over.
    QStringList captionWithStatus;
    connect(ui.statusLine, &QLineEdit::textChanged, this,
            [&captionWithStatus, &ui] { captionWithStatus << ui.start->text(); });

    startAndWait(dialog);

    QCOMPARE(status.count(), 2);
    QCOMPARE(status.at(0).at(0).toString(), pathText(mutation) + convertingText(language));
    QCOMPARE(status.at(1).at(0).toString(), successText(language, testMode));
    QCOMPARE(ui.statusLine->text(), successText(language, testMode));
    const QString cancelCaption = utf8(dialog.controller->texts().cancelButton);
    QCOMPARE(captionWithStatus, (QStringList{cancelCaption, cancelCaption}));
    QCOMPARE(ui.start->text(), utf8(dialog.controller->caption(DialogControl::Start)));
    QVERIFY(m_messages.empty());
    QCOMPARE(readFile(mutation),
             crlf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ETOP", "EMOD", "ENDE"}));
    QCOMPARE(readFile(dir.file("m17.bak")), kMutation);
    QCOMPARE(readFile(original), kOriginal);

    // The paths stay for the next run, which converts the result of the first one.
    QCOMPARE(ui.mutationField->text(), pathText(mutation));
    startAndWait(dialog);
    QVERIFY(m_messages.empty());
    QCOMPARE(readFile(dir.file("m17.bak")),
             crlf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ETOP", "EMOD", "ENDE"}));
  }

  // A run goes on off the dialog's thread: the start button turns into a cancel button,
  // the pickers and the close button rest, a run that lasts shows a progress bar, and the
  // cancel button, Escape and the close box cancel the run without closing the dialog.
  void aRunShowsItsProgressAndCanBeCancelled_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << QStringLiteral("button");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
  }
  void aRunShowsItsProgressAndCanBeCancelled() {
    QFETCH(QString, how);
    ScratchDir dir;
    const std::string original = dir.write("orig.itf", kOriginal);
    const std::string mutation = dir.write("m17.itf", kMutation);
    const Dialog dialog = makeDialog({original, mutation});
    const Controls& ui = dialog.ui();
    auto* progress = control<QProgressBar>(dialog.get(), "progressBar");
    const DialogTexts& texts = dialog.controller->texts();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(!progress->isVisible());

    orvanto::testing::HeldRun held(mutation);
    QTest::mouseClick(ui.start, Qt::LeftButton);
    held.waitUntilReached();
    QTRY_COMPARE(ui.statusLine->text(), pathText(mutation) + convertingText(Language::German));
    QCOMPARE(ui.start->text(), utf8(texts.cancelButton));
    QVERIFY(ui.start->isEnabled());
    QVERIFY(!ui.selectOriginal->isEnabled());
    QVERIFY(!ui.selectMutation->isEnabled());
    QVERIFY(!ui.close->isEnabled());
    // After half a second, the bar.
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 30000);
    QVERIFY(progress->value() >= 0 && progress->value() <= 1000);

    if (how == "button") {
      QTest::mouseClick(ui.start, Qt::LeftButton);
    } else if (how == "escape") {
      QTest::keyClick(dialog.get(), Qt::Key_Escape);
    } else {
      dialog->close();
    }
    QVERIFY(dialog->isVisible());
    held.release();
    dialog.controller->waitUntilIdle();
    QCoreApplication::processEvents();

    QCOMPARE(ui.statusLine->text(), QStringLiteral("Konvertierung abgebrochen"));
    QVERIFY(!progress->isVisible());
    QCOMPARE(ui.start->text(), utf8(dialog.controller->caption(DialogControl::Start)));
    QVERIFY(ui.selectOriginal->isEnabled());
    QVERIFY(ui.close->isEnabled());
    QVERIFY(m_messages.empty());
    QVERIFY(dialog->isVisible());
    QCOMPARE(readFile(mutation), kMutation);
    QVERIFY(!std::filesystem::exists(orvanto::testing::pathOf(dir.file("m17.bak"))));
  }

  void failedConversionShowsTheMessageBox_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("whatIsMissing");
    QTest::newRow("German, no original") << Language::German << QStringLiteral("original");
    QTest::newRow("French, no original") << Language::French << QStringLiteral("original");
    QTest::newRow("German, no mutation") << Language::German << QStringLiteral("mutation");
  }
  void failedConversionShowsTheMessageBox() {
    QFETCH(Language, language);
    QFETCH(QString, whatIsMissing);
    orvanto::text::setUiLanguage(language);
    ScratchDir dir;
    const std::string original = dir.write("orig.itf", kOriginal);
    const std::string mutation = dir.write("m17.itf", kMutation);
    const Dialog dialog = makeDialog({original, mutation});
    const Controls& ui = dialog.ui();
    const std::string missing = dir.file("gone.itf");
    pick(whatIsMissing == "original" ? ui.selectOriginal : ui.selectMutation, missing);

    startAndWait(dialog);

    QCOMPARE(m_messages.size(), std::size_t{1});
    const ShownMessage& shown = m_messages.front();
    QCOMPARE(shown.icon, QMessageBox::Information);
    QCOMPARE(shown.caption, utf8(dialog.controller->texts().failureCaption));
    QCOMPARE(shown.text, utf8(dialog.controller->texts().failureMessage));
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(shown.detail.contains(pathText(missing)), qPrintable(shown.detail));
    // The run is over before the message shows.
    QCOMPARE(shown.startCaption, utf8(dialog.controller->caption(DialogControl::Start)));
    // No success text; the mutation file is as it was.
    QVERIFY(ui.statusLine->text() != successText(language, false));
    QCOMPARE(readFile(mutation), kMutation);
  }

  void noMutationChosenIsReported() {
    ScratchDir dir;
    const Dialog dialog = makeDialog({dir.write("orig.itf", kOriginal)});
    pick(dialog.ui().selectOriginal, dir.file("orig.itf"));

    startAndWait(dialog);

    QCOMPARE(m_messages.size(), std::size_t{1});
    QCOMPARE(m_messages.front().text,
             QStringLiteral("Es ist ein Fehler aufgetreten. Konvertierung angebrochen"));
    QVERIFY(!m_messages.front().detail.isEmpty());
    QVERIFY(dialog.ui().statusLine->text().isEmpty());
  }

  // The original row names a resource script or its table: a string table tool runs, and
  // its failure is a warning that names the file and the reason.
  void failedToolShowsTheFileAndTheReason_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("export") << QStringLiteral("strings.rc");
    QTest::newRow("update") << QStringLiteral("strings.rc.csv");
  }
  void failedToolShowsTheFileAndTheReason() {
    QFETCH(QString, name);
    ScratchDir dir;
    const std::string mutation = dir.write("m17.itf", kMutation);
    const std::string script = dir.file(name.toStdString());
    const Dialog dialog = makeDialog({});
    pick(dialog.ui().selectOriginal, script);
    pick(dialog.ui().selectMutation, mutation);

    startAndWait(dialog);

    QCOMPARE(m_messages.size(), std::size_t{1});
    const ShownMessage& shown = m_messages.front();
    QCOMPARE(shown.icon, QMessageBox::Warning);
    QCOMPARE(shown.caption, QStringLiteral("Fehler"));
    QVERIFY2(shown.text.contains(pathText(script)), qPrintable(shown.text));
    QVERIFY(shown.text != utf8(dialog.controller->texts().failureMessage));
    QVERIFY(shown.detail.isEmpty());
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(shown.startCaption, utf8(dialog.controller->caption(DialogControl::Start)));
    // A tool never touches the mutation file.
    QCOMPARE(readFile(mutation), kMutation);
    QVERIFY(dialog.ui().statusLine->text().isEmpty());
  }

  // Enter in a field ends the dialog as the close button does; Escape and the close box
  // cancel it; Enter on a focused button presses that button only.
  void keysAndButtonsEndTheDialog_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");  // -1: still open
    // The casts turn Qt's enums into the int that the columns hold. A result of 0 is Rejected and
    // 1 is Accepted, which leaves -1 free for a dialog that stays open.
    QTest::newRow("Return in original")
        << "original" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Enter in mutation")
        << "mutation" << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Return in status") << "status" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Escape in original")
        << "original" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("Escape on picker") << "picker" << int(Qt::Key_Escape) << int(QDialog::Rejected);
    QTest::newRow("Return on picker") << "picker" << int(Qt::Key_Return) << -1;
    QTest::newRow("Return on close") << "close" << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("close button") << "close" << 0 << int(QDialog::Accepted);
    QTest::newRow("close box") << "" << 0 << int(QDialog::Rejected);
  }
  void keysAndButtonsEndTheDialog() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, result);
    const Dialog dialog = makeDialog();
    const Controls& ui = dialog.ui();
    // Modal like the real program, but open() returns at once, so the test can send its keys; the
    // result can be read once the dialog has closed.
    dialog->open();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    const QHash<QString, QWidget*> widgets = {{"original", ui.originalField},
                                              {"mutation", ui.mutationField},
                                              {"status", ui.statusLine},
                                              {"picker", ui.selectMutation},
                                              {"close", ui.close}};
    // A name that is not in the table gives null. The "close box" row relies on this with its
    // empty name and so reaches close() below.
    QWidget* target = widgets.value(focus);

    // Key 0 means a mouse click on the target. With a key, the target gets the focus first, since
    // Enter acts differently in a field and on a button.
    if (target != nullptr && key != 0) {
      target->setFocus();
      QTest::keyClick(target, Qt::Key(key));
    } else if (target != nullptr) {
      QTest::mouseClick(target, Qt::LeftButton);
    } else {
      dialog->close();
    }

    if (result == -1) {
      QVERIFY(dialog->isVisible());
      QCOMPARE(m_pickerFilters.size(), 1);  // the focused picker was pressed
    } else {
      QVERIFY(!dialog->isVisible());
      QCOMPARE(dialog->result(), result);
    }
  }

  void dropSetsTheRowUnderTheCursor_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("taken");
    QTest::newRow("file on original row") << "original"
                                          << "file" << true;
    QTest::newRow("file on mutation row") << "mutation"
                                          << "file" << true;
    QTest::newRow("file on original label") << "originalLabel"
                                            << "file" << true;
    QTest::newRow("file on status line") << "status"
                                         << "file" << false;
    QTest::newRow("folder") << "original"
                            << "folder" << false;
    QTest::newRow("missing file") << "mutation"
                                  << "missing" << false;
    QTest::newRow("two files") << "original"
                               << "two" << false;
    QTest::newRow("remote file") << "original"
                                 << "remote" << false;
  }
  void dropSetsTheRowUnderTheCursor() {
    QFETCH(QString, row);
    QFETCH(QString, payload);
    QFETCH(bool, taken);
    ScratchDir dir;
    const std::string before = dir.write("before.itf", kOriginal);
    const std::string dropped = dir.write("dropped file.itf", kMutation);
    // The same path in both rows makes the outcome clear: a row that differs afterwards has taken
    // the drop, and after a refused one neither may differ.
    const Dialog dialog = makeDialog({before, before});
    const Controls& ui = dialog.ui();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    QMimeData mime;
    const QUrl fileUrl = QUrl::fromLocalFile(pathText(dropped));
    // Only a single URL of an existing local file is taken. Each of the other payloads breaks one
    // part of this rule: a folder, no such file, two URLs, or a remote address.
    if (payload == "file") mime.setUrls({fileUrl});
    if (payload == "folder") mime.setUrls({QUrl::fromLocalFile(pathText(dir.path().string()))});
    if (payload == "missing") mime.setUrls({QUrl::fromLocalFile(pathText(dir.file("no.itf")))});
    if (payload == "two") mime.setUrls({fileUrl, QUrl::fromLocalFile(pathText(before))});
    if (payload == "remote") mime.setUrls({QUrl(QStringLiteral("https://example.org/m17.itf"))});
    const QHash<QString, QWidget*> widgets = {{"original", ui.originalField},
                                              {"originalLabel", ui.originalLabel},
                                              {"mutation", ui.mutationField},
                                              {"status", ui.statusLine}};
    QWidget* over = widgets.value(row);
    // The drag goes where Qt would send it: to the widget under the cursor, or its nearest
    // parent that accepts drops.
    QWidget* target = dropTarget(dialog.get(), over->geometry().center());
    // The test needs a receiver in every row. Over the status line it is a widget that accepts
    // drops in general and has to refuse this position when it handles the events.
    QVERIFY(target != nullptr);
    // The events are sent straight to the target, so the point has to be converted from the
    // dialog's coordinates to the target's.
    const QPoint position = target->mapFrom(dialog.get(), over->geometry().center());
    // The file manager proposes to move the file: the dialog must only ever copy.
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;

    // Sent in the order of a real drag: enter, move, drop. The three events share the one
    // QMimeData, which must live until the last of them has been handled.
    QDragEnterEvent enter(position, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(position, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(position, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    QCOMPARE(move.isAccepted(), taken);
    QCOMPARE(drop.isAccepted(), taken);
    if (taken) QCOMPARE(drop.dropAction(), Qt::CopyAction);
    const bool onOriginal = row.startsWith("original");
    const DialogController& controller = *dialog.controller;
    // For "missing file" on the mutation row nothing is taken, so both paths stay. For "file on
    // mutation row" the original stays and the mutation becomes the dropped file, because the row
    // name does not start with "original".
    QCOMPARE(controller.originalFile(), taken && onOriginal ? dropped : before);
    QCOMPARE(controller.mutationFile(), taken && !onOriginal ? dropped : before);
    QCOMPARE(ui.originalField->text(), pathText(controller.originalFile()));
    QCOMPARE(ui.mutationField->text(), pathText(controller.mutationFile()));
  }

  // After a conversion its summary appears below the status line, which keeps its text, and
  // the save button saves the report through the save dialog, which proposes the mutation
  // file's name with ".report.json".
  void summaryAndSaveButtonFollowARun_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("newObject");  // a line of the summary
    QTest::newRow("German") << Language::German << QStringLiteral("Neue Objektnummer: 999999");
    QTest::newRow("French") << Language::French
                            << QStringLiteral("Nouveau num\u00e9ro d'objet : 999999");
  }
  void summaryAndSaveButtonFollowARun() {
    QFETCH(Language, language);
    QFETCH(QString, newObject);
    orvanto::text::setUiLanguage(language);
    ScratchDir dir;
    const std::string examples = orvanto::testing::fixture("../../examples");
    const std::string original = dir.write("original.itf", readFile(examples + "/original.itf"));
    const std::string mutation = dir.write("m17.itf", readFile(examples + "/mutation.itf"));
    const Dialog dialog = makeDialog({original, mutation});
    const Controls& ui = dialog.ui();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const int compactHeight = dialog->height();

    startAndWait(dialog);

    QCOMPARE(ui.statusLine->text(), successText(language, false));
    QVERIFY(ui.summaryArea->isVisible());
    QVERIFY(ui.summaryArea->isReadOnly());
    const QStringList lines = ui.summaryArea->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].startsWith(QStringLiteral("SurfaceCS_Geometrie")), qPrintable(lines[0]));
    QCOMPARE(lines[3], newObject);
    QVERIFY(ui.saveReport->isVisible());
    QCOMPARE(ui.saveReport->text(), utf8(dialog.controller->caption(DialogControl::SaveReport)));
    QVERIFY(ui.saveReport->width() >= ui.saveReport->sizeHint().width());
    // Below the status line, above the buttons; every line shown without scrolling.
    QVERIFY(ui.statusLine->y() < ui.summaryArea->y());
    QVERIFY(ui.summaryArea->geometry().bottom() < ui.start->y());
    QCOMPARE(ui.saveReport->x(), ui.close->x());
    QVERIFY(dialog->height() > compactHeight);
    QVERIFY(!ui.summaryArea->verticalScrollBar()->isVisible());

    // Cancelled: nothing is written.
    QTest::mouseClick(ui.saveReport, Qt::LeftButton);
    QCOMPARE(m_saveRequests.size(), 1);
    QCOMPARE(m_saveRequests[0].first, pathText(mutation + ".report.json"));
    QCOMPARE(m_saveRequests[0].second, QStringLiteral("JSON (*.json);;All Files (*.*)"));
    // Chosen: the report lands there.
    const std::string chosen = dir.file("Bericht m17.json");
    m_saveAnswer = pathText(chosen);
    QTest::mouseClick(ui.saveReport, Qt::LeftButton);
    QCOMPARE(m_saveRequests.size(), 2);
    const std::string report = readFile(chosen);
    QVERIFY(report.find("\"outcome\":\"ringReplaced\",\"reference\":29") != std::string::npos);
    QVERIFY(m_messages.empty());

    // A save that fails is a warning.
    m_saveAnswer = pathText(dir.file("no-folder/r.json"));
    QTest::mouseClick(ui.saveReport, Qt::LeftButton);
    QCOMPARE(m_messages.size(), std::size_t{1});
    QCOMPARE(m_messages[0].icon, QMessageBox::Warning);
    QCOMPARE(m_messages[0].text, utf8(dialog.controller->texts().reportSaveFailure));
    QVERIFY(m_messages[0].detail.contains(pathText(dir.file("no-folder/r.json"))));
  }

  // A run with nothing to say leaves the dialog as compact as before: a VD-model file
  // without area tables. A failed run takes the last summary away.
  void dialogStaysCompactWithNothingToSay() {
    ScratchDir dir;
    const std::string examples = orvanto::testing::fixture("../../examples");
    const std::string original = dir.write("original.itf", readFile(examples + "/original.itf"));
    const std::string vdFile =
        dir.write("vd.itf", crlf({"SCNT", "MODL MD01MOVD_MN95", "EMOD", "ENDE"}));
    const std::string mutation = dir.write("m17.itf", readFile(examples + "/mutation.itf"));
    const Dialog dialog = makeDialog({original, vdFile});
    const Controls& ui = dialog.ui();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QSize compact = dialog->size();

    startAndWait(dialog);
    QCOMPARE(ui.statusLine->text(), successText(Language::German, false));
    QVERIFY(!ui.summaryArea->isVisible());
    QVERIFY(!ui.saveReport->isVisible());
    QCOMPARE(dialog->size(), compact);

    pick(ui.selectMutation, mutation);
    startAndWait(dialog);
    QVERIFY(ui.summaryArea->isVisible());

    pick(ui.selectOriginal, dir.file("gone.itf"));
    startAndWait(dialog);
    QCOMPARE(m_messages.size(), std::size_t{1});
    QVERIFY(!ui.summaryArea->isVisible());
    QVERIFY(!ui.saveReport->isVisible());
    QCOMPARE(dialog->size(), compact);
  }

  // The picker opens in the folder of its row's path, else in that of the other row's.
  void pickerOpensInTheFolderOfARowsPath() {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "Mutationen");
    const std::string original = dir.write("o.itf", kOriginal);
    const std::string mutation = dir.write("Mutationen/m.itf", kMutation);
    const Dialog dialog = makeDialog({"", mutation});
    QTest::mouseClick(dialog.ui().selectOriginal, Qt::LeftButton);
    QTest::mouseClick(dialog.ui().selectMutation, Qt::LeftButton);
    m_pickerAnswer = pathText(original);
    QTest::mouseClick(dialog.ui().selectOriginal, Qt::LeftButton);
    QTest::mouseClick(dialog.ui().selectOriginal, Qt::LeftButton);

    QCOMPARE(m_pickerFolders,
             (QStringList{pathText(dir.file("Mutationen/")), pathText(dir.file("Mutationen/")),
                          pathText(dir.file("Mutationen/")), pathText(dir.file(""))}));
  }

  // The preview button runs the whole conversion and changes no file; its summary, report
  // and map follow as after a run.
  void previewChangesNoFile() {
    ScratchDir dir;
    const std::string examples = orvanto::testing::fixture("../../examples");
    const std::string original = dir.write("original.itf", readFile(examples + "/original.itf"));
    const std::string mutation = dir.write("m17.itf", readFile(examples + "/mutation.itf"));
    const auto changed = std::filesystem::last_write_time(orvanto::testing::pathOf(mutation));
    const Dialog dialog = makeDialog({original, mutation});
    const Controls& ui = dialog.ui();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(ui.preview->isVisible());
    QVERIFY(!ui.map->isVisible());

    QTest::mouseClick(ui.preview, Qt::LeftButton);
    dialog.controller->waitUntilIdle();
    QCoreApplication::processEvents();

    QCOMPARE(ui.statusLine->text(),
             QStringLiteral("Vorschau abgeschlossen, keine Datei ge\u00e4ndert"));
    QVERIFY(m_messages.empty());
    QCOMPARE(readFile(mutation), readFile(examples + "/mutation.itf"));
    QCOMPARE(std::filesystem::last_write_time(orvanto::testing::pathOf(mutation)), changed);
    QVERIFY(!std::filesystem::exists(orvanto::testing::pathOf(dir.file("m17.bak"))));
    QVERIFY(ui.summaryArea->isVisible());
    QVERIFY(ui.saveReport->isVisible());
    QVERIFY(ui.map->isVisible());
    QCOMPARE(ui.map->x(), ui.saveReport->x());
    QVERIFY(ui.map->y() > ui.saveReport->y());
    QVERIFY(ui.map->geometry().bottom() < ui.start->y());
    QVERIFY(ui.preview->x() > ui.start->geometry().right());
  }

  // After a run the map button opens the map of the example pair: the legend gives the
  // counts and turns outcomes off, the pointer names a line, the wheel zooms around the
  // pointer, a drag pans, and next and previous walk the lines to check.
  void mapWindowShowsTheRun() {
    ScratchDir dir;
    const std::string examples = orvanto::testing::fixture("../../examples");
    const std::string original = dir.write("original.itf", readFile(examples + "/original.itf"));
    const std::string mutation = dir.write("m17.itf", readFile(examples + "/mutation.itf"));
    const Dialog dialog = makeDialog({original, mutation});
    dialog->show();
    startAndWait(dialog);
    QVERIFY(dialog.ui().map->isVisible());
    QTest::mouseClick(dialog.ui().map, Qt::LeftButton);
    MapWindow* window = dialog->mapWindow();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Karte"));
    auto* canvas = control<QWidget>(window, "mapCanvas");
    auto* pointer = control<QLabel>(window, "pointerText");
    orvanto::app::MapModel& model = window->model();

    const QHash<QString, QString> legend = {
        {"legendMarked", "markiert (2)"},
        {"legendRingReplaced", "Ring ersetzt (1)"},
        {"legendRingBefore", "Ring vor dem Ersetzen (1)"},
        {"legendRingKept", "Ring belassen (0)"},
        {"legendIdentical", "identisch (2)"},
        {"legendWarnings",
         "Warnungen (" + QString::number(model.content().warnings().size()) + ")"}};
    for (auto entry = legend.begin(); entry != legend.end(); ++entry) {
      QCOMPARE(control<QCheckBox>(window, qPrintable(entry.key()))->text(), entry.value());
    }

    // The marked lines are painted in their colour.
    const QImage shown = canvas->grab().toImage();
    const QRgb marked = 0xffe31a1c;
    int markedPixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) markedPixels += shown.pixel(x, y) == marked;
    }
    QVERIFY(markedPixels > 50);

    // The pointer on line 11 (OBJE line 90, identical to line 14 of the original).
    const auto hover = [&](const std::array<double, 2>& pixel) {
      const QPointF at(pixel[0], pixel[1]);
      QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(canvas, &move);
    };
    const std::array<double, 2> onLine11 = model.pixelOf({2600005, 1200000});
    hover(onLine11);
    QCOMPARE(pointer->text(), QStringLiteral("SurfaceCS_Geometrie, Zeile 90: identisch "
                                             "(konvertiert Zeile 90, Original Zeile 14)"));
    // Turned off, it is no longer found.
    control<QCheckBox>(window, "legendIdentical")->click();
    QVERIFY(!model.shown(MapOutcome::Identical));
    hover(onLine11);
    QCOMPARE(pointer->text(), QString());
    control<QCheckBox>(window, "legendIdentical")->click();

    // The wheel zooms around the pointer: the point there stays there.
    const QPointF at(onLine11[0] + 7, onLine11[1] - 5);
    const orvanto::geometry::Point before = model.pointAt(at.x(), at.y());
    const double scale = model.scale();
    QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    QVERIFY(model.scale() > scale * 1.5);
    QVERIFY(std::abs(model.pointAt(at.x(), at.y()).east - before.east) < 1e-6);
    QVERIFY(std::abs(model.pointAt(at.x(), at.y()).north - before.north) < 1e-6);
    // A drag moves the map with the pointer.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    QMouseEvent drag(QEvent::MouseMove, at + QPointF(40, 25), canvas->mapToGlobal(at), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drag);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, (at + QPointF(40, 25)).toPoint());
    const orvanto::geometry::Point dragged = model.pointAt(at.x() + 40, at.y() + 25);
    QVERIFY(std::abs(dragged.east - before.east) < 1e-6);
    QVERIFY(std::abs(dragged.north - before.north) < 1e-6);
    // Show all: the whole map again.
    QTest::mouseClick(control<QPushButton>(window, "showAllButton"), Qt::LeftButton);
    QCOMPARE(model.scale(), scale);

    // The lines to check: the marked line 13 (OBJE line 100), the ring (106), the marked
    // line 15 (113); each zooms to its line.
    auto* list = control<QListView>(window, "checkList");
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->index(1, 0).data().toString(),
             QStringLiteral("Zeile 106: Ring ersetzt"));
    auto* next = control<QPushButton>(window, "nextButton");
    auto* previous = control<QPushButton>(window, "previousButton");
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(model.currentCheck(), std::optional<std::size_t>(1));
    QVERIFY(model.scale() > scale);
    const std::array<double, 2> ring = model.pixelOf({2600003.5, 1200002});
    hover(ring);
    QVERIFY2(pointer->text().contains(QStringLiteral("Zeile 106: Ring")),
             qPrintable(pointer->text()));
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(list->currentIndex().row(), 0);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(list->currentIndex().row(), 2);
    // Choosing a line in the list zooms to it as well.
    list->setCurrentIndex(list->model()->index(1, 0));
    QCOMPARE(model.currentCheck(), std::optional<std::size_t>(1));

    // The next run closes the map of the last one.
    QPointer<MapWindow> open(window);
    startAndWait(dialog);
    QTRY_VERIFY(open.isNull());
  }

  // The mutation row's picker takes several files, and so does a drop on that row (the
  // original row still takes one): the field names their count, its tooltip every path.
  void severalMutationFilesFillTheRow() {
    ScratchDir dir;
    const std::string original = dir.write("o.itf", kOriginal);
    const std::string a = dir.write("a.itf", kMutation);
    const std::string b = dir.write("b b.itf", kMutation);
    const std::string c = dir.write("c.itf", kMutation);
    const Dialog dialog = makeDialog({original, a});
    const Controls& ui = dialog.ui();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(ui.mutationField->toolTip().isEmpty());

    m_pickerAnswers = {pathText(a), pathText(b), pathText(c)};
    QTest::mouseClick(ui.selectMutation, Qt::LeftButton);
    QCOMPARE(ui.mutationField->text(), QStringLiteral("3 Mutationsdateien"));
    QCOMPARE(ui.mutationField->toolTip(),
             QStringList({pathText(a), pathText(b), pathText(c)}).join(QLatin1Char('\n')));
    QCOMPARE(dialog.controller->mutationFiles(), (std::vector<std::string>{a, b, c}));
    QCOMPARE(ui.originalField->text(), pathText(original));

    // Two files dropped: refused on the original row, taken on the mutation row.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(pathText(c)), QUrl::fromLocalFile(pathText(b))});
    const auto drop = [&](QWidget* over) {
      QWidget* target = dropTarget(dialog.get(), over->geometry().center());
      const QPoint position = target->mapFrom(dialog.get(), over->geometry().center());
      QDragEnterEvent enter(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &enter);
      QDragMoveEvent move(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &move);
      QDropEvent dropped(position, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &dropped);
      return dropped.isAccepted();
    };
    QVERIFY(!drop(ui.originalField));
    QCOMPARE(dialog.controller->originalFile(), original);
    QVERIFY(drop(ui.mutationField));
    QCOMPARE(ui.mutationField->text(), QStringLiteral("2 Mutationsdateien"));
    QCOMPARE(dialog.controller->mutationFiles(), (std::vector<std::string>{c, b}));

    // One file again: its path, no tooltip.
    m_pickerAnswers.clear();
    pick(ui.selectMutation, b);
    QCOMPARE(ui.mutationField->text(), pathText(b));
    QVERIFY(ui.mutationField->toolTip().isEmpty());
  }

  // After a run over several mutation files the list under the summary gives each file's
  // result; the summary and the map follow the chosen file, an open map window with them,
  // and the save button saves every report into the folder chosen.
  void severalMutationFilesListTheirResults() {
    ScratchDir dir;
    const std::string examples = orvanto::testing::fixture("../../examples");
    const std::string original = dir.write("original.itf", readFile(examples + "/original.itf"));
    const std::string m1 = dir.write("m1.itf", readFile(examples + "/mutation.itf"));
    const std::string broken = dir.write("broken.itf", std::string("PK\x03\x04 zip", 8));
    const std::string m2 = dir.write("m2.itf", readFile(examples + "/mutation.itf"));
    const Dialog dialog = makeDialog({original, m1, broken, m2});
    const Controls& ui = dialog.ui();
    auto* list = control<QListWidget>(dialog.get(), "resultList");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY(!list->isVisible());

    startAndWait(dialog);

    QCOMPARE(ui.statusLine->text(), QStringLiteral("2 konvertiert, 1 fehlgeschlagen"));
    QVERIFY(m_messages.empty());
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(0)->text(), QStringLiteral("m1.itf \u2013 konvertiert"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("broken.itf \u2013 fehlgeschlagen"));
    QCOMPARE(list->currentRow(), 0);
    // Under the summary, above the buttons; every line shown.
    QVERIFY(ui.summaryArea->isVisible());
    QVERIFY(ui.summaryArea->geometry().bottom() < list->y());
    QVERIFY(list->geometry().bottom() < ui.start->y());
    QVERIFY(list->verticalScrollBar()->maximum() == 0);
    QVERIFY2(ui.summaryArea->toPlainText().startsWith(QStringLiteral("SurfaceCS_Geometrie")),
             qPrintable(ui.summaryArea->toPlainText()));
    QVERIFY(ui.map->isVisible());
    QCOMPARE(readFile(m1), readFile(examples + "/expected.itf"));
    QCOMPARE(readFile(m2), readFile(examples + "/expected.itf"));

    // The map window shows the chosen file's map and follows the choice; a file without a
    // map closes it.
    QTest::mouseClick(ui.map, Qt::LeftButton);
    QPointer<MapWindow> first = dialog->mapWindow();
    QVERIFY(first != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(first));
    QCOMPARE(&first->model().content(), dialog.controller->map().get());
    list->setCurrentRow(2);
    QVERIFY(ui.map->isVisible());
    QVERIFY(dialog->mapWindow() != nullptr);
    QVERIFY(dialog->mapWindow()->isVisible());
    QCOMPARE(&dialog->mapWindow()->model().content(), dialog.controller->map().get());
    QTRY_VERIFY(first.isNull());
    QPointer<MapWindow> last = dialog->mapWindow();
    list->setCurrentRow(1);
    QVERIFY(ui.summaryArea->toPlainText().contains(pathText(broken)));
    QVERIFY(
        ui.summaryArea->toPlainText().startsWith(utf8(dialog.controller->texts().failureMessage)));
    QVERIFY(!ui.map->isVisible());
    QTRY_VERIFY(last.isNull());

    // Saved into a folder: a report per file, under the mutation's name.
    QVERIFY(ui.saveReport->isVisible());
    ScratchDir reports;
    m_folderAnswer = pathText(reports.path().string());
    QTest::mouseClick(ui.saveReport, Qt::LeftButton);
    QCOMPARE(m_folderRequests, QStringList{pathText(dir.file(""))});
    QVERIFY(m_saveRequests.isEmpty());
    for (const char* name : {"m1.itf", "broken.itf", "m2.itf"}) {
      QVERIFY2(std::filesystem::exists(reports.path() / (std::string(name) + ".report.json")),
               name);
    }
    QVERIFY(m_messages.empty());

    // One file again: no list, and the dialog as it was after a run of one.
    pick(ui.selectMutation, m1);
    startAndWait(dialog);
    QVERIFY(!list->isVisible());
    QVERIFY(ui.summaryArea->isVisible());
  }

  // The program runs the dialog modally with its arguments and returns once it is closed.
  void programRunsTheDialogUntilItCloses() {
    ScratchDir dir;
    const std::string original = dir.write("orig.itf", kOriginal);
    const std::string mutation = dir.write("m17.itf", kMutation);
    orvanto::text::setUiLanguage(Language::French);
    QString shownOriginal;
    QString shownStatus;
    QString shownTitle;
    QString detailsButton;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<MainDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      const Controls ui(dialog);
      shownOriginal = ui.originalField->text();
      shownTitle = dialog->windowTitle();
      detailsButton = QCoreApplication::translate("QMessageBox", "Show Details...");
      // The final "-t" reached the dialog: a run ends with the test mode's success text. The
      // pickers take nothing while the run lasts.
      ui.start->click();
      if (QTest::qWaitFor([&ui] { return ui.selectOriginal->isEnabled(); }, 30000)) {
        shownStatus = ui.statusLine->text();
      }
      dialog->reject();
    });
    // Should the dialog not be found, close whatever is modal so that the test ends.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    watchdog.start(5000);

    QCOMPARE(orvanto::app::runDialogProgram({original, mutation, "-t"}), 0);

    QCOMPARE(shownOriginal, pathText(original));
    QCOMPARE(shownStatus, successText(Language::French, true));
    QCOMPARE(shownTitle, QStringLiteral("Mutation"));
    // Qt's own texts follow the language where its translations are installed.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fr.qm")) {
      QVERIFY2(detailsButton != QStringLiteral("Show Details..."), qPrintable(detailsButton));
    }
    QCOMPARE(QCoreApplication::translate("QMessageBox", "Show Details..."),
             QStringLiteral("Show Details..."));
  }
};

// Provides main() with the QApplication that widgets need. The generated .moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MainDialogTest)
#include "main_dialog_test.moc"
