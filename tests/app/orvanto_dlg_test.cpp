/*
 * Drives the COrvantoDlg window through Qt Test and checks what a user sees and which files
 * change. Every test but the last builds its dialog through makeDialog(), which replaces the file
 * picker and the message boxes with hooks that answer from and record into the test object. A test
 * then compares the dialog's public fields, the recorded boxes and the files in a scratch
 * directory. init() resets the hook state and the shared language before each test, and cleanup()
 * restores the font after it. The last test runs the whole COrvantoApp with a real modal loop.
 */
#include "app/orvanto_dlg.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/orvanto_app.h"
#include "support/test_files.h"
#include "text/text_catalogue.h"

using orvanto::app::COrvantoApp;
using orvanto::app::COrvantoDlg;
using orvanto::testing::crlf;
using orvanto::testing::lf;
using orvanto::testing::readFile;
using orvanto::testing::ScratchDir;
using orvanto::text::catalogueText;
using orvanto::text::Language;

// The _data functions keep a Language in a test table column, which stores values through Qt's
// metatype system. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(Language)

namespace {

QString catalogue(Language language, unsigned n) {
  return QString::fromStdString(std::string(catalogueText(language, n)));
}

// Decodes the bytes the way Qt decodes file names, not as ordinary text, so that a path from the
// scratch directory can be compared with the one a field shows.
QString pathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// What a message box showed; the box itself never opens.
struct ShownMessage {
  // The values are copied while the presenter runs, so the record does not depend on how long the
  // dialog keeps its QMessageBox.
  QMessageBox::Icon icon;
  QString caption;
  QString text;
  QString detail;
  QMessageBox::StandardButtons buttons;
};

// The widget that a drag at `position` (in `window`) is handed to: the one under the cursor
// or its nearest parent that accepts drops; null when none does.
QWidget* dropTarget(QWidget* window, const QPoint& position) {
  QWidget* widget = window->childAt(position);
  // childAt() returns null where no child covers the point, for instance in a margin; the drag
  // then belongs to the window itself.
  if (widget == nullptr) widget = window;
  while (!widget->acceptDrops() && !widget->isWindow()) widget = widget->parentWidget();
  // The walk stops at the window even if that refuses drops, so parentWidget() is never followed
  // past the top. This check turns a refusing window into null.
  return widget->acceptDrops() ? widget : nullptr;
}

// A tiny pair of transfer files: any lines outside the tables are copied.
const std::string kMutation = lf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ETOP", "EMOD", "ENDE"});
// The mutation is built by lf() and the original by crlf(). A successful run is expected to leave
// the mutation's lines as they are but with CRLF ends, so a file still equal to kMutation shows
// that nothing was written to it.
const std::string kOriginal = crlf({"SCNT", "MODL MD01MOMN95FR24F", "ENDE"});

}  // namespace

// Qt Test finds the private slots by name and runs them in the order of their declaration:
// x_data() fills the table for x(), which runs once per row, with init() and cleanup() around each
// row. Helpers and state stay outside the slots section so that they are not run as tests.
class OrvantoDlgTest : public QObject {
  Q_OBJECT

 private:
  // A dialog whose file picker and message boxes never open: the picker answers with
  // m_pickerAnswer, the boxes are recorded in m_messages.
  std::unique_ptr<COrvantoDlg> makeDialog(const std::vector<std::string>& arguments = {}) {
    // The arguments reach the constructor before the hooks are set, so the hooks cover only what
    // happens after construction. The lambdas hold this, which works because each dialog is a
    // local of a test function and ends before the test object.
    auto dialog = std::make_unique<COrvantoDlg>(arguments);
    dialog->setFilePicker([this](QWidget*, const QString& filter) {
      // Recorded on every call, so the size of the list also tells how often the picker opened. An
      // empty answer plays the cancelled picker.
      m_pickerFilters.push_back(filter);
      return m_pickerAnswer;
    });
    // The box is not executed, so no nested event loop starts and the click that caused it returns
    // to the test.
    dialog->setMessagePresenter([this](QMessageBox& box) {
      m_messages.push_back(
          {box.icon(), box.windowTitle(), box.text(), box.detailedText(), box.standardButtons()});
    });
    return dialog;
  }

  QString m_pickerAnswer;
  QStringList m_pickerFilters;
  std::vector<ShownMessage> m_messages;
  // The application font from before the first test. noCaptionIsCutOff() replaces that font, and
  // cleanup() puts this one back even when a failed check has ended the test early.
  QFont m_font;

 private slots:
  void initTestCase() { m_font = QApplication::font(); }
  void init() {
    // The language is shared by all dialogs, and an earlier row may have left it at French. Tests
    // without a language column rely on German.
    orvanto::text::setUiLanguage(Language::German);
    m_pickerAnswer.clear();
    m_pickerFilters.clear();
    m_messages.clear();
  }
  void cleanup() { QApplication::setFont(m_font); }

  void captionsFollowTheLanguage_data() {
    // QFETCH finds a column by the name of its variable, so these strings must match the variables
    // in the test function, and each row value must have exactly its column's type.
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("closeCaption");
    // The close caption is written out because the other expected texts come from the catalogue
    // itself: a catalogue with the same text for both languages would pass those comparisons.
    QTest::newRow("German") << Language::German << QStringLiteral("Beenden");
    QTest::newRow("French") << Language::French << QStringLiteral("Fermer");
  }
  void captionsFollowTheLanguage() {
    QFETCH(Language, language);
    QFETCH(QString, closeCaption);
    orvanto::text::setUiLanguage(language);
    const auto dialog = makeDialog();

    QCOMPARE(dialog->m_btnClose->text(), closeCaption);
    QCOMPARE(dialog->windowTitle(), catalogue(language, 8));
    QCOMPARE(dialog->m_lblSelectFiles->text(), catalogue(language, 7));
    QCOMPARE(dialog->m_btnStart->text(), catalogue(language, 5));
    QCOMPARE(dialog->m_lblOriginalFile->text(), catalogue(language, 1));
    QCOMPARE(dialog->m_lblMutationFile->text(), catalogue(language, 2));
    QCOMPARE(dialog->m_lblStatus->text(), catalogue(language, 4));
    QCOMPARE(dialog->m_btnSelectOriginal->text(), catalogue(language, 3));
    QCOMPARE(dialog->m_btnSelectMutation->text(), catalogue(language, 3));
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
    // The font is changed for the whole application before the dialog exists, so its layout is
    // worked out from the start with the size under test.
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    const auto dialog = makeDialog();
    dialog->show();
    // Sizes and positions are final only after the window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    const QList<QWidget*> captioned = {dialog->m_lblSelectFiles,    dialog->m_lblOriginalFile,
                                       dialog->m_lblMutationFile,   dialog->m_lblStatus,
                                       dialog->m_btnSelectOriginal, dialog->m_btnSelectMutation,
                                       dialog->m_btnStart,          dialog->m_btnClose};
    for (QWidget* widget : captioned) {
      // sizeHint() grows with the caption and the font, so this fails for a widget squeezed below
      // its text. The message reads the text as a property because QWidget has no text() that
      // labels and buttons share.
      QVERIFY2(widget->width() >= widget->sizeHint().width() &&
                   widget->height() >= widget->sizeHint().height(),
               qPrintable(widget->property("text").toString()));
      // geometry() counts from the parent's corner, so this check and the position checks below
      // need the controls to be direct children of the dialog.
      QVERIFY(dialog->rect().contains(widget->geometry()));
    }
    // The rows keep their order from top to bottom, the pickers right of the fields.
    QVERIFY(dialog->m_lblSelectFiles->y() < dialog->m_editOriginalFile->y());
    QVERIFY(dialog->m_editOriginalFile->y() < dialog->m_editMutationFile->y());
    QVERIFY(dialog->m_editMutationFile->y() < dialog->m_editStatus->y());
    QVERIFY(dialog->m_editStatus->y() < dialog->m_btnStart->y());
    QVERIFY(dialog->m_editOriginalFile->geometry().right() < dialog->m_btnSelectOriginal->x());
    QCOMPARE(dialog->m_btnClose->x(), dialog->m_btnSelectOriginal->x());
  }

  void startsEmptyWithTheFocusOnTheFirstPicker() {
    const auto dialog = makeDialog();
    dialog->show();
    // focusWidget() gives nothing useful until the window is active, so waiting for exposure would
    // not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));

    QVERIFY(dialog->m_editOriginalFile->text().isEmpty());
    QVERIFY(dialog->m_editMutationFile->text().isEmpty());
    QVERIFY(dialog->m_editStatus->text().isEmpty());
    // This is the suffix without test mode; commandLineFillsTheFields() shows that a final "-t"
    // turns it into " 0".
    QCOMPARE(dialog->m_strSuffix, std::string(" @"));
    QCOMPARE(QApplication::focusWidget(), dialog->m_btnSelectOriginal);
    QVERIFY(dialog->m_editOriginalFile->isReadOnly());
    QVERIFY(dialog->m_editMutationFile->isReadOnly());
    QVERIFY(dialog->m_editStatus->isReadOnly());
    QVERIFY(!dialog->m_editStatus->hasFrame());
    QVERIFY(!dialog->windowIcon().isNull());

    // Tab walks the controls in their fixed order.
    const QList<QWidget*> tabOrder = {dialog->m_btnSelectMutation, dialog->m_editMutationFile,
                                      dialog->m_editOriginalFile,  dialog->m_editStatus,
                                      dialog->m_btnClose,          dialog->m_btnStart,
                                      dialog->m_btnSelectOriginal};
    // The focus starts on m_btnSelectOriginal, so the first Tab leads to m_btnSelectMutation and
    // the seventh comes back to the start. That closes the ring and shows that no other control
    // takes part in it.
    for (QWidget* expected : tabOrder) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), expected);
      // Only a button that has the focus acts on Enter: while a field has it, none does.
      if (qobject_cast<QLineEdit*>(expected) != nullptr) {
        // A default button would catch Enter typed in a field, and the dialog would not end in the
        // way keysAndButtonsEndTheDialog() expects.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
          QVERIFY(!button->isDefault());
        }
      }
    }
  }

  void windowIconIsDrawn() {
    const auto dialog = makeDialog();
    const QImage image = dialog->windowIcon().pixmap(32, 32).toImage();
    QVERIFY(!image.isNull());
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
      // Each comparison adds 0 or 1, so the sum counts the fully opaque pixels. In an image of 32
      // by 32 more than 512 of the 1024 pixels must be opaque, which an empty icon cannot reach.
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
    // The blanks in the folder name and in one file name check that a path stays in one piece on
    // its way to the field.
    std::filesystem::create_directory(dir.path() / "Vermessung 2026");
    const std::string original = dir.write("Vermessung 2026/original.itf", kOriginal);
    const std::string mutation = dir.write("Vermessung 2026/m17 neu.itf", kMutation);
    std::vector<std::string> arguments = {original, mutation};
    if (testMode) arguments.push_back("-t");

    const auto dialog = makeDialog(arguments);

    QCOMPARE(dialog->m_editOriginalFile->text(), pathText(original));
    QCOMPARE(dialog->m_editMutationFile->text(), pathText(mutation));
    QCOMPARE(dialog->m_strSuffix, std::string(testMode ? " 0" : " @"));
    // Nothing starts by itself.
    QVERIFY(dialog->m_editStatus->text().isEmpty());
    // The status line alone could miss a silent run, but a conversion would have changed the line
    // ends in the file.
    QCOMPARE(readFile(mutation), kMutation);
  }

  void commandLineDropsAMissingPath() {
    ScratchDir dir;
    const std::string mutation = dir.write("m17.itf", kMutation);
    // The missing path comes first, so this also shows that the existing one stays in the mutation
    // row and does not move up into the empty original row.
    const auto dialog = makeDialog({dir.file("missing.itf"), mutation});

    QVERIFY(dialog->m_editOriginalFile->text().isEmpty());
    QVERIFY(dialog->m_strOriginalFile.empty());
    QCOMPARE(dialog->m_editMutationFile->text(), pathText(mutation));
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
    const auto dialog = makeDialog({before, other});
    // A reference to the dialog's own member, so after the click it shows the current path. The
    // field texts are copied instead, because they have to keep the old state.
    const std::string& picked = originalRow ? dialog->m_strOriginalFile : dialog->m_strMutationFile;
    QLineEdit* pickedField = originalRow ? dialog->m_editOriginalFile : dialog->m_editMutationFile;
    QLineEdit* otherField = originalRow ? dialog->m_editMutationFile : dialog->m_editOriginalFile;
    const QString otherBefore = otherField->text();
    const QString pickedBefore = pickedField->text();
    m_pickerAnswer = cancelled ? QString() : pathText(chosen);

    QTest::mouseClick(originalRow ? dialog->m_btnSelectOriginal : dialog->m_btnSelectMutation,
                      Qt::LeftButton);

    // Exactly one entry is expected: the button opens the picker once, cancelled or not.
    QCOMPARE(m_pickerFilters, QStringList{QStringLiteral("Text File (*.itf);;All Files (*.*)")});
    QCOMPARE(pickedField->text(), cancelled ? pickedBefore : pathText(chosen));
    // A cancelled original row must still hold a.itf and a cancelled mutation row b.itf; otherwise
    // the chosen file is expected.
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
    const auto dialog = makeDialog(arguments);
    dialog->show();
    // Attached after the arguments have been taken over and before the click, so it records only
    // the changes that the run makes.
    QSignalSpy status(dialog->m_editStatus, &QLineEdit::textChanged);

    QTest::mouseClick(dialog->m_btnStart, Qt::LeftButton);

    // The first change announces the mutation file with text 9 after its path and a blank; the
    // second gives the result, text 10 or in test mode text 25.
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.at(0).at(0).toString(), pathText(mutation) + " " + catalogue(language, 9));
    QCOMPARE(status.at(1).at(0).toString(), catalogue(language, testMode ? 25 : 10));
    QCOMPARE(dialog->m_editStatus->text(), catalogue(language, testMode ? 25 : 10));
    QVERIFY(m_messages.empty());
    // This input has no table contents to replace, so only the line ends differ. The .bak file
    // keeps the bytes from before the run, and the original file is not written.
    QCOMPARE(readFile(mutation),
             crlf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ETOP", "EMOD", "ENDE"}));
    QCOMPARE(readFile(dir.file("m17.bak")), kMutation);
    QCOMPARE(readFile(original), kOriginal);

    // The paths stay for the next run, which converts the result of the first one.
    QCOMPARE(dialog->m_editMutationFile->text(), pathText(mutation));
    QTest::mouseClick(dialog->m_btnStart, Qt::LeftButton);
    QVERIFY(m_messages.empty());
    // The second run replaces the backup: it now holds the first run's CRLF result and no longer
    // the LF text.
    QCOMPARE(readFile(dir.file("m17.bak")),
             crlf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ETOP", "EMOD", "ENDE"}));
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
    const auto dialog = makeDialog({original, mutation});
    // Nothing is written under this name. The path is put straight into the dialog's member, since
    // the constructor drops a missing path. The conditional below yields the member itself, so the
    // assignment changes just the chosen one.
    const std::string missing = dir.file("gone.itf");
    (whatIsMissing == "original" ? dialog->m_strOriginalFile : dialog->m_strMutationFile) = missing;

    QTest::mouseClick(dialog->m_btnStart, Qt::LeftButton);

    // Checked first, because a failure ends the test here and front() is not called on an empty
    // vector.
    QCOMPARE(m_messages.size(), std::size_t{1});
    const ShownMessage& shown = m_messages.front();
    QCOMPARE(shown.icon, QMessageBox::Information);
    QCOMPARE(shown.caption, catalogue(language, 12));
    QCOMPARE(shown.text, catalogue(language, 11));
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(shown.detail.contains(pathText(missing)), qPrintable(shown.detail));
    // No success text; the mutation file is as it was.
    QVERIFY(dialog->m_editStatus->text() != catalogue(language, 10));
    QCOMPARE(readFile(mutation), kMutation);
  }

  void noMutationChosenIsReported() {
    ScratchDir dir;
    // A single argument fills only the original row, so the run starts with an empty mutation
    // path.
    const auto dialog = makeDialog({dir.write("orig.itf", kOriginal)});
    dialog->m_strOriginalFile = dir.file("orig.itf");

    QTest::mouseClick(dialog->m_btnStart, Qt::LeftButton);

    QCOMPARE(m_messages.size(), std::size_t{1});
    QCOMPARE(m_messages.front().text, catalogue(Language::German, 11));
    QVERIFY(!m_messages.front().detail.isEmpty());
    QVERIFY(dialog->m_editStatus->text().isEmpty());
  }

  // The original row names a resource script or its table: a string table tool runs, and
  // its failure names the file and the reason.
  void failedToolShowsTheFileAndTheReason_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("export") << QStringLiteral("strings.rc");
    QTest::newRow("update") << QStringLiteral("strings.rc.csv");
  }
  void failedToolShowsTheFileAndTheReason() {
    QFETCH(QString, name);
    ScratchDir dir;
    const std::string mutation = dir.write("m17.itf", kMutation);
    const auto dialog = makeDialog({});
    // The ending of the original path selects the tool. The scratch directory holds neither
    // strings.rc nor strings.rc.csv, so the tool fails in both rows.
    dialog->m_strOriginalFile = dir.file(name.toStdString());
    dialog->m_strMutationFile = mutation;

    QTest::mouseClick(dialog->m_btnStart, Qt::LeftButton);

    QCOMPARE(m_messages.size(), std::size_t{1});
    const ShownMessage& shown = m_messages.front();
    QCOMPARE(shown.caption, catalogue(Language::German, 12));
    QVERIFY2(shown.text.contains(pathText(dialog->m_strOriginalFile)), qPrintable(shown.text));
    // A tool's failure has a text of its own with the path in it, not the general message that a
    // failed conversion shows.
    QVERIFY(shown.text != catalogue(Language::German, 11));
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // A tool never touches the mutation file.
    QCOMPARE(readFile(mutation), kMutation);
    QVERIFY(dialog->m_editStatus->text().isEmpty());
  }

  // Enter in a field ends the dialog as the close button does; Escape and the close box
  // cancel it; Enter on a focused button presses that button only.
  void keysAndButtonsEndTheDialog_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");  // -1: still open
    // The int() casts are needed because the columns hold int. QDialog's own results are 0 and 1,
    // so -1 cannot be mistaken for one of them.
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
    const auto dialog = makeDialog();
    // open() shows the dialog modally but returns at once; exec() would block before a key could
    // be sent.
    dialog->open();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    const QHash<QString, QWidget*> widgets = {{"original", dialog->m_editOriginalFile},
                                              {"mutation", dialog->m_editMutationFile},
                                              {"status", dialog->m_editStatus},
                                              {"picker", dialog->m_btnSelectMutation},
                                              {"close", dialog->m_btnClose}};
    // value() returns null for a name that is not in the table, which is how the empty name of the
    // "close box" row leads to close() below.
    QWidget* target = widgets.value(focus);

    // A target with a key gets the focus and the key, a target with key 0 is clicked, and without
    // a target the window is closed.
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
    // Both rows start with the same path, so a change shows which row took the drop, and a refused
    // drop must leave both as they were.
    const auto dialog = makeDialog({before, before});
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    QMimeData mime;
    const QUrl fileUrl = QUrl::fromLocalFile(pathText(dropped));
    // The payloads vary the rule for a drop that is taken, one part at a time: a single URL,
    // local, existing, and a file rather than a folder.
    if (payload == "file") mime.setUrls({fileUrl});
    if (payload == "folder") mime.setUrls({QUrl::fromLocalFile(pathText(dir.path().string()))});
    if (payload == "missing") mime.setUrls({QUrl::fromLocalFile(pathText(dir.file("no.itf")))});
    if (payload == "two") mime.setUrls({fileUrl, QUrl::fromLocalFile(pathText(before))});
    if (payload == "remote") mime.setUrls({QUrl(QStringLiteral("https://example.org/m17.itf"))});
    const QHash<QString, QWidget*> widgets = {{"original", dialog->m_editOriginalFile},
                                              {"originalLabel", dialog->m_lblOriginalFile},
                                              {"mutation", dialog->m_editMutationFile},
                                              {"status", dialog->m_editStatus}};
    QWidget* over = widgets.value(row);
    // The drag goes where Qt would send it: to the widget under the cursor, or its nearest
    // parent that accepts drops.
    QWidget* target = dropTarget(dialog.get(), over->geometry().center());
    // A widget that accepts drops is needed even under the status line. That row is refused when
    // the events are handled, not for want of a target.
    QVERIFY(target != nullptr);
    // Drag events carry the position in the receiver's own coordinates, while the cursor point was
    // worked out in the dialog's.
    const QPoint position = target->mapFrom(dialog.get(), over->geometry().center());
    // The file manager proposes to move the file: the dialog must only ever copy.
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;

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
    // For "file on original label" the drop is taken and the name starts with "original", so the
    // original path becomes the dropped file and the mutation path stays. For "status" nothing is
    // taken and both stay.
    QCOMPARE(dialog->m_strOriginalFile, taken && onOriginal ? dropped : before);
    QCOMPARE(dialog->m_strMutationFile, taken && !onOriginal ? dropped : before);
    QCOMPARE(dialog->m_editOriginalFile->text(), pathText(dialog->m_strOriginalFile));
    QCOMPARE(dialog->m_editMutationFile->text(), pathText(dialog->m_strMutationFile));
  }

  // The program runs the dialog modally with its arguments and returns once it is closed.
  void applicationRunsTheDialogUntilItCloses() {
    ScratchDir dir;
    const std::string original = dir.write("orig.itf", kOriginal);
    const std::string mutation = dir.write("m17.itf", kMutation);
    orvanto::text::setUiLanguage(Language::French);
    QString shownOriginal;
    QString shownSuffix;
    QString shownTitle;
    QString detailsButton;
    // Runs once the modal loop inside InitInstance() is turning. It only stores what it sees,
    // because a failing QCOMPARE in here would leave the lambda but not the test; the values are
    // compared after the loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<COrvantoDlg*>(QApplication::activeModalWidget());
      // The strings then stay empty, so the comparisons after the run fail.
      if (dialog == nullptr) return;
      shownOriginal = dialog->m_editOriginalFile->text();
      shownSuffix = QString::fromStdString(dialog->m_strSuffix);
      shownTitle = dialog->windowTitle();
      detailsButton = QCoreApplication::translate("QMessageBox", "Show Details...");
      dialog->reject();
    });
    // Should the dialog not be found, close whatever is modal so that the test ends.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // Has to start before InitInstance(), which blocks. When the dialog closes in time, the timer
    // is destroyed at the end of the test without firing.
    watchdog.start(5000);

    COrvantoApp app({original, mutation, "-t"});
    QCOMPARE(app.InitInstance(), 0);

    QCOMPARE(shownOriginal, pathText(original));
    QCOMPARE(shownSuffix, QStringLiteral(" 0"));
    QCOMPARE(shownTitle, catalogue(Language::French, 8));
    // Qt's own texts follow the language where its translations are installed.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fr.qm")) {
      QVERIFY2(detailsButton != QStringLiteral("Show Details..."), qPrintable(detailsButton));
    }
    // After the run the lookup has to give the source text again: translations loaded for the
    // program must not outlast it and reach other code.
    QCOMPARE(QCoreApplication::translate("QMessageBox", "Show Details..."),
             QStringLiteral("Show Details..."));
  }
};

// Creates the QApplication that widgets need and runs the test class. The .moc file is included
// below because a Q_OBJECT class declared in a source file needs its generated code in that same
// file.
QTEST_MAIN(OrvantoDlgTest)
#include "orvanto_dlg_test.moc"
