// The Win32 view of the main dialog, opened in this process from the dialog template of
// orvanto.rc and driven with window messages: captions, controls, keyboard, pickers, drops,
// the start button, the failure box, and the summary with the save button of its report. The
// behaviour itself is the controller's (tested without a window); these tests check that the view
// shows it and hands it the user's actions. Needs a display (under wine: an X server).
#include "app/win32/main_dialog.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialog_controller.h"
#include "app/map_model.h"
#include "app/win32/resource.h"
#include "platform/windows_text.h"
#include "support/held_run.h"
#include "support/test_files.h"
#include "text/text_catalogue.h"

namespace orvanto::app::win32 {
namespace {

using platform::toUtf16;
using platform::toUtf8;
using testing::crlf;
using testing::readFile;
using testing::ScratchDir;
using text::Language;

const std::string kOriginal = crlf({"SCNT", "MODL MD01MOMN95FR24F", "ENDE"});
const std::string kMutation = crlf({"SCNT", "MODL MD01MOMN95FR24F", "ETAB", "ENDE"});

std::wstring textOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string controlText(HWND dialog, int control) {
  return toUtf8(textOf(::GetDlgItem(dialog, control)));
}

RECT boundsOf(HWND dialog, int control) {
  RECT bounds{};
  ::GetWindowRect(::GetDlgItem(dialog, control), &bounds);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// The width of a control's caption in the control's font, in pixels.
int captionWidth(HWND control) {
  const std::wstring caption = textOf(control);
  const HDC context = ::GetDC(control);
  const HGDIOBJ before =
      ::SelectObject(context, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  ::GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &extent);
  ::SelectObject(context, before);
  ::ReleaseDC(control, context);
  return extent.cx;
}

// A width in dialog units, in pixels of this dialog.
int dialogUnits(HWND dialog, int width) {
  RECT units{0, 0, width, 0};
  ::MapDialogRect(dialog, &units);
  return units.right;
}

// Handles what is waiting for the window, as a message loop would.
void pumpMessages(HWND dialog) {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!::IsWindow(dialog) || !::IsDialogMessageW(dialog, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

// A key pressed on the control that has the focus, through the dialog manager.
void pressKey(HWND dialog, WPARAM key) {
  MSG message{::GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
  if (!::IsDialogMessageW(dialog, &message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  pumpMessages(dialog);
}

void click(HWND dialog, int control) {
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, control)));
}

// A message box as the view asks for it.
struct ShownMessage {
  HWND owner = nullptr;
  std::wstring text;
  std::wstring caption;
  UINT style = 0;
};

// The dialog of a controller, opened without waiting; the pickers and message boxes are
// the test's own.
class OpenDialog {
 public:
  explicit OpenDialog(const std::vector<std::string>& arguments = {})
      : m_controller(arguments), m_dialog(m_controller) {
    m_dialog.setFilePicker([this](OPENFILENAMEW& request) {
      requests.push_back(request);
      filters.emplace_back(request.lpstrFilter, filterLength(request.lpstrFilter));
      folders.push_back(request.lpstrInitialDir == nullptr
                            ? std::nullopt
                            : std::optional(toUtf8(request.lpstrInitialDir)));
      if (!pick) return false;
      const std::wstring chosen = toUtf16(*pick);
      std::memcpy(request.lpstrFile, chosen.c_str(), (chosen.size() + 1) * sizeof(wchar_t));
      return true;
    });
    m_dialog.setSavePicker([this](OPENFILENAMEW& request) {
      saveRequests.push_back(request);
      saveFilters.emplace_back(request.lpstrFilter, filterLength(request.lpstrFilter));
      suggestedNames.emplace_back(request.lpstrFile);
      if (!savePick) return false;
      const std::wstring chosen = toUtf16(*savePick);
      std::memcpy(request.lpstrFile, chosen.c_str(), (chosen.size() + 1) * sizeof(wchar_t));
      return true;
    });
    m_dialog.setMessagePresenter(
        [this](HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) {
          messages.push_back({owner, text, caption, style});
        });
    window = m_dialog.open();
  }

  DialogController& controller() { return m_controller; }
  MainDialog& dialog() { return m_dialog; }

  HWND window = nullptr;
  std::optional<std::string> pick;  // what the picker chooses; none: cancelled
  std::vector<OPENFILENAMEW> requests;
  std::vector<std::wstring> filters;                // of each request, with its NULs
  std::vector<std::optional<std::string>> folders;  // where each request opens; none: unset
  std::vector<ShownMessage> messages;
  std::optional<std::string> savePick;  // what the save dialog chooses; none: cancelled
  std::vector<OPENFILENAMEW> saveRequests;
  std::vector<std::wstring> saveFilters;     // of each save request, with its NULs
  std::vector<std::wstring> suggestedNames;  // the name each save dialog proposed

 private:
  // The filter runs to its double NUL.
  static std::size_t filterLength(const wchar_t* filter) {
    std::size_t length = 0;
    while (filter[length] != L'\0' || filter[length + 1] != L'\0') ++length;
    return length + 2;
  }

  DialogController m_controller;
  MainDialog m_dialog;
};

class Win32Dialog : public ::testing::Test {
 protected:
  void SetUp() override { text::setUiLanguage(Language::German); }
  void TearDown() override { text::setUiLanguage(Language::German); }
};

// ---------------------------------------------------------------------------------------
// The template and the captions

struct CaptionCase {
  const char* name;
  Language language;
  std::vector<std::pair<int, std::string>> captions;  // control, caption
  bool templateWidths;  // the captions fit the buttons of the template as they are
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class Captions : public Win32Dialog, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(Captions, AreTheCataloguesInTheUsersLanguage) {
  text::setUiLanguage(GetParam().language);
  const OpenDialog open;
  ASSERT_NE(open.window, nullptr);
  EXPECT_EQ(toUtf8(textOf(open.window)), "Mutation");
  for (const auto& [control, caption] : GetParam().captions) {
    EXPECT_EQ(controlText(open.window, control), caption) << "control " << control;
  }
  // The fields are empty without a command line.
  for (const int field : {IDC_ORIGINAL_PATH, IDC_MUTATION_PATH, IDC_STATUS, IDC_SUMMARY}) {
    EXPECT_EQ(controlText(open.window, field), "") << "control " << field;
  }

  // Every button shows its whole caption, with room for its frame and focus rectangle, and
  // lies inside the dialog; the buttons on the right stay one column of one width, left of
  // which the start button ends.
  RECT client{};
  ::GetClientRect(open.window, &client);
  const int frame = 2 * dialogUnits(open.window, 3);
  for (const int button : {IDC_SELECT_ORIGINAL, IDC_SELECT_MUTATION, IDC_START, IDC_PREVIEW,
                           IDC_SAVE_REPORT, IDC_MAP, IDOK}) {
    const RECT bounds = boundsOf(open.window, button);
    EXPECT_LE(captionWidth(::GetDlgItem(open.window, button)) + frame, bounds.right - bounds.left)
        << "control " << button;
    EXPECT_LE(bounds.right, client.right) << "control " << button;
  }
  const RECT picker = boundsOf(open.window, IDC_SELECT_ORIGINAL);
  for (const int button : {IDC_SELECT_MUTATION, IDC_SAVE_REPORT, IDC_MAP, IDOK}) {
    const RECT bounds = boundsOf(open.window, button);
    EXPECT_EQ(bounds.left, picker.left) << "control " << button;
    EXPECT_EQ(bounds.right, picker.right) << "control " << button;
  }
  EXPECT_LT(boundsOf(open.window, IDC_START).right, boundsOf(open.window, IDC_PREVIEW).left);
  EXPECT_LT(boundsOf(open.window, IDC_PREVIEW).right, boundsOf(open.window, IDOK).left);
  EXPECT_LT(boundsOf(open.window, IDC_ORIGINAL_PATH).right, picker.left);
  if (GetParam().templateWidths) {
    EXPECT_EQ(picker.right - picker.left, dialogUnits(open.window, 72));
    const RECT start = boundsOf(open.window, IDC_START);
    EXPECT_EQ(start.right - start.left, dialogUnits(open.window, 69));
    EXPECT_EQ(client.right, dialogUnits(open.window, 410));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Captions,
    ::testing::Values(CaptionCase{"German",
                                  Language::German,
                                  {{IDC_SELECT_FILES_LABEL, "Dateien ausw\u00e4hlen"},
                                   {IDC_ORIGINAL_LABEL, "Originaldatei"},
                                   {IDC_MUTATION_LABEL, "Mutationsdatei"},
                                   {IDC_SELECT_ORIGINAL, "Dateiauswahl..."},
                                   {IDC_SELECT_MUTATION, "Dateiauswahl..."},
                                   {IDC_STATUS_LABEL, "Bearbeitung"},
                                   {IDC_START, "Starte Konversion"},
                                   {IDC_PREVIEW, "Vorschau"},
                                   {IDC_SAVE_REPORT, "Bericht speichern..."},
                                   {IDC_MAP, "Karte..."},
                                   {IDOK, "Beenden"}},
                                  true},
                      CaptionCase{"French",
                                  Language::French,
                                  {{IDC_SELECT_FILES_LABEL, "S\u00e9lection des fichier"},
                                   {IDC_ORIGINAL_LABEL, "Fichier original"},
                                   {IDC_MUTATION_LABEL, "Fichier de la mutation"},
                                   {IDC_SELECT_ORIGINAL, "S\u00e9lection des fichiers..."},
                                   {IDC_SELECT_MUTATION, "S\u00e9lection des fichiers..."},
                                   {IDC_STATUS_LABEL, "Etat actuel"},
                                   {IDC_START, "Lancer la conversion"},
                                   {IDC_PREVIEW, "Aper\u00e7u"},
                                   {IDC_SAVE_REPORT, "Enregistrer le rapport..."},
                                   {IDC_MAP, "Carte..."},
                                   {IDOK, "Fermer"}},
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog opens in the middle of the screen's work area, not in its corner.
TEST_F(Win32Dialog, OpensInTheMiddleOfTheScreen) {
  const OpenDialog open;
  ASSERT_NE(open.window, nullptr);
  RECT bounds{};
  ::GetWindowRect(open.window, &bounds);
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  ASSERT_TRUE(
      ::GetMonitorInfoW(::MonitorFromWindow(open.window, MONITOR_DEFAULTTOPRIMARY), &screen));
  const RECT& work = screen.rcWork;
  EXPECT_NEAR((bounds.left + bounds.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((bounds.top + bounds.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

TEST_F(Win32Dialog, ControlsStandInTheirOrderWithTheirStylesAndTheFocusOnTheFirstPicker) {
  const OpenDialog open;
  ASSERT_NE(open.window, nullptr);

  std::vector<int> order;
  for (HWND child = ::GetWindow(open.window, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    order.push_back(::GetDlgCtrlID(child));
  }
  EXPECT_EQ(order, (std::vector<int>{IDC_ORIGINAL_LABEL, IDC_MUTATION_LABEL, IDC_SELECT_ORIGINAL,
                                     IDC_SELECT_MUTATION, IDC_MUTATION_PATH, IDC_ORIGINAL_PATH,
                                     IDC_STATUS, IDC_SUMMARY, IDC_PROGRESS, IDC_RESULTS,
                                     IDC_SAVE_REPORT, IDC_MAP, IDC_SELECT_FILES_LABEL, IDOK,
                                     IDC_START, IDC_PREVIEW, IDC_STATUS_LABEL}));
  // Before a run there is nothing to say: no summary area, no save button, no progress.
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(open.window, IDC_SUMMARY)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(open.window, IDC_SAVE_REPORT)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(open.window, IDC_PROGRESS)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(open.window, IDC_MAP)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(open.window, IDC_RESULTS)));

  // The tab order follows the template and skips the labels (and the hidden controls).
  EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IDC_SELECT_ORIGINAL);
  std::vector<int> tabs;
  HWND control = ::GetFocus();
  for (int i = 0; i < 9; ++i) {
    tabs.push_back(::GetDlgCtrlID(control));
    control = ::GetNextDlgTabItem(open.window, control, FALSE);
  }
  EXPECT_EQ(tabs, (std::vector<int>{IDC_SELECT_ORIGINAL, IDC_SELECT_MUTATION, IDC_MUTATION_PATH,
                                    IDC_ORIGINAL_PATH, IDC_STATUS, IDOK, IDC_START, IDC_PREVIEW,
                                    IDC_SELECT_ORIGINAL}));

  // Read-only fields that scroll; the status line without a border.
  for (const int field : {IDC_ORIGINAL_PATH, IDC_MUTATION_PATH, IDC_STATUS}) {
    const HWND control = ::GetDlgItem(open.window, field);
    const LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
    EXPECT_TRUE(style & ES_READONLY) << field;
    EXPECT_TRUE(style & ES_AUTOHSCROLL) << field;
    // The dialog manager draws the border of an edit field as a sunken edge.
    const bool border = (style & WS_BORDER) != 0 ||
                        (::GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    EXPECT_EQ(border, field != IDC_STATUS) << field;
  }
  // The summary: read-only lines that wrap, with a border.
  const LONG_PTR summaryStyle =
      ::GetWindowLongPtrW(::GetDlgItem(open.window, IDC_SUMMARY), GWL_STYLE);
  EXPECT_TRUE(summaryStyle & ES_MULTILINE);
  EXPECT_TRUE(summaryStyle & ES_READONLY);
  EXPECT_FALSE(summaryStyle & ES_AUTOHSCROLL);
  // A title bar with the close box and no minimise or maximise box, a taskbar button, and
  // the program's icon.
  const LONG_PTR style = ::GetWindowLongPtrW(open.window, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(::GetWindowLongPtrW(open.window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_NE(::SendMessageW(open.window, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageW(open.window, WM_GETICON, ICON_SMALL, 0), 0);

  // No button is the default button.
  EXPECT_NE(HIWORD(::SendMessageW(open.window, DM_GETDEFID, 0, 0)), DC_HASDEFID);
  for (const int button :
       {IDC_SELECT_MUTATION, IDC_START, IDC_PREVIEW, IDC_SAVE_REPORT, IDC_MAP, IDOK}) {
    const LONG_PTR buttonStyle = ::GetWindowLongPtrW(::GetDlgItem(open.window, button), GWL_STYLE);
    EXPECT_NE(buttonStyle & BS_TYPEMASK, BS_DEFPUSHBUTTON) << button;
  }
}

// ---------------------------------------------------------------------------------------
// Paths: command line, pickers, long paths

TEST_F(Win32Dialog, CommandLinePathsFillTheRows) {
  const ScratchDir dir;
  const std::string original = dir.write("Original \u00e4.itf", kOriginal);
  const std::string mutation = dir.write("Mutation \u00e9.itf", kMutation);
  const OpenDialog open({original, mutation, "-t"});
  EXPECT_EQ(controlText(open.window, IDC_ORIGINAL_PATH), original);
  EXPECT_EQ(controlText(open.window, IDC_MUTATION_PATH), mutation);
}

struct PickCase {
  const char* name;
  int button;
  bool chosen;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class Pickers : public Win32Dialog, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Pickers, AskForAnExistingTransferFileAndSetOnlyTheirRow) {
  const PickCase& c = GetParam();
  const ScratchDir dir;
  const std::string original = dir.write("o.itf", kOriginal);
  const std::string mutation = dir.write("m.itf", kMutation);
  const std::string chosen = dir.write("Gew\u00e4hlt.itf", kMutation);
  OpenDialog open({original, mutation});
  if (c.chosen) open.pick = chosen;

  click(open.window, c.button);

  ASSERT_EQ(open.requests.size(), 1U);
  const OPENFILENAMEW& request = open.requests.front();
  EXPECT_EQ(request.hwndOwner, open.window);
  EXPECT_EQ(open.filters.front(),
            std::wstring(L"Text File (*.itf)\0*.itf\0All Files (*.*)\0*.*\0\0", 45));
  EXPECT_EQ(request.nFilterIndex, 1U);
  const DWORD required = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  EXPECT_EQ(request.Flags & required, required);
  EXPECT_EQ(request.lpstrDefExt, nullptr);

  const bool originalRow = c.button == IDC_SELECT_ORIGINAL;
  EXPECT_EQ(controlText(open.window, IDC_ORIGINAL_PATH),
            c.chosen && originalRow ? chosen : original);
  EXPECT_EQ(controlText(open.window, IDC_MUTATION_PATH),
            c.chosen && !originalRow ? chosen : mutation);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Pickers,
    ::testing::Values(PickCase{"OriginalChosen", IDC_SELECT_ORIGINAL, true},
                      PickCase{"OriginalCancelled", IDC_SELECT_ORIGINAL, false},
                      PickCase{"MutationChosen", IDC_SELECT_MUTATION, true},
                      PickCase{"MutationCancelled", IDC_SELECT_MUTATION, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A picker opens in the folder of its row's path, else in that of the other row's; without
// either, where the system chooses.
TEST_F(Win32Dialog, PickersOpenInTheFolderOfARowsPath) {
  const ScratchDir dir;
  std::filesystem::create_directory(testing::pathOf(dir.file("Mutationen")));
  const std::string original = dir.write("o.itf", kOriginal);
  const std::string mutation = dir.write("Mutationen\\m.itf", kMutation);
  OpenDialog open({original, mutation});
  click(open.window, IDC_SELECT_MUTATION);
  click(open.window, IDC_SELECT_ORIGINAL);
  OpenDialog onlyMutation({"", mutation});
  click(onlyMutation.window, IDC_SELECT_ORIGINAL);
  OpenDialog none;
  click(none.window, IDC_SELECT_ORIGINAL);

  EXPECT_EQ(open.folders,
            (std::vector<std::optional<std::string>>{dir.file("Mutationen\\"), dir.file("")}));
  EXPECT_EQ(onlyMutation.folders,
            (std::vector<std::optional<std::string>>{dir.file("Mutationen\\")}));
  EXPECT_EQ(none.folders, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(Win32Dialog, APathLongerThanItsFieldIsKeptWholeAndShownFromItsBeginning) {
  OpenDialog open;
  const std::string path = "C:\\" + std::string(400, 'p') + "\\m17.itf";
  open.pick = path;  // the picker vouches for it
  click(open.window, IDC_SELECT_MUTATION);
  const HWND field = ::GetDlgItem(open.window, IDC_MUTATION_PATH);
  EXPECT_EQ(controlText(open.window, IDC_MUTATION_PATH), path);
  // The first character shown is the first of the path.
  EXPECT_EQ(::SendMessageW(field, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// The text of the tooltip over the mutation row's field.
std::string mutationTooltip(HWND dialog) {
  const HWND field = ::GetDlgItem(dialog, IDC_MUTATION_PATH);
  for (HWND tip = ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip != nullptr;
       tip = ::FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
    if (::GetWindow(tip, GW_OWNER) != dialog) continue;
    std::wstring text(4096, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(field);
    tool.lpszText = text.data();
    ::SendMessageW(tip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return toUtf8(text.c_str());
  }
  return "<no tooltip>";
}

// The mutation row's picker allows several files, the original row's one: the row then names
// their count, and its tooltip every path.
TEST_F(Win32Dialog, TheMutationPickerTakesSeveralFiles) {
  const ScratchDir dir;
  const std::string original = dir.write("o.itf", kOriginal);
  const std::string a = dir.write("a \u00e4.itf", kMutation);
  const std::string b = dir.write("b.itf", kMutation);
  OpenDialog open({original, a});
  EXPECT_EQ(mutationTooltip(open.window), "");
  // As the picker hands several back: the folder, then each name.
  open.pick = dir.file("");
  open.pick->pop_back();  // the folder without its final backslash
  *open.pick += std::string(1, '\0') + "a \u00e4.itf" + std::string(1, '\0') + "b.itf";

  click(open.window, IDC_SELECT_MUTATION);

  ASSERT_EQ(open.requests.size(), 1U);
  EXPECT_EQ(open.requests[0].Flags & OFN_ALLOWMULTISELECT,
            static_cast<DWORD>(OFN_ALLOWMULTISELECT));
  EXPECT_EQ(open.controller().mutationFiles(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(controlText(open.window, IDC_MUTATION_PATH), "2 Mutationsdateien");
  EXPECT_EQ(mutationTooltip(open.window), a + "\r\n" + b);
  EXPECT_EQ(controlText(open.window, IDC_ORIGINAL_PATH), original);

  // The original row picks one file, as ever.
  open.pick = b;
  click(open.window, IDC_SELECT_ORIGINAL);
  EXPECT_EQ(open.requests[1].Flags & OFN_ALLOWMULTISELECT, 0U);
  EXPECT_EQ(controlText(open.window, IDC_ORIGINAL_PATH), b);
  // One mutation file again: its path, no tooltip.
  open.pick = a;
  click(open.window, IDC_SELECT_MUTATION);
  EXPECT_EQ(controlText(open.window, IDC_MUTATION_PATH), a);
  EXPECT_EQ(mutationTooltip(open.window), "");
}

// ---------------------------------------------------------------------------------------
// Dropping files from the Explorer

// A drop of `files` at `point` (client coordinates of the dialog), as the shell hands it
// over: a DROPFILES block with the wide names, each ending in NUL, and one NUL more.
void dropFiles(HWND dialog, const std::vector<std::string>& files, POINT point) {
  std::wstring names;
  for (const std::string& file : files) names += toUtf16(file) + L'\0';
  names += L'\0';
  const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  const HGLOBAL memory = ::GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = point;
  drop->fNC = FALSE;
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  // The dialog takes over the memory and frees it with DragFinish.
  ::SendMessageW(dialog, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

// The middle of a control in client coordinates of the dialog.
POINT middleOf(HWND dialog, int control) {
  RECT bounds{};
  ::GetWindowRect(::GetDlgItem(dialog, control), &bounds);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bounds), 2);
  return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
}

struct DropCase {
  const char* name;
  int target;            // the control the drop lands on
  std::string items;     // "F": the file, "G": a second file, "D": a folder
  const char* takenRow;  // "original", "mutation" or "" (refused)
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class Drops : public Win32Dialog, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, OneExistingFileOnARowIsTakenForThatRow) {
  const DropCase& c = GetParam();
  const ScratchDir dir;
  const std::string file = dir.write("Gezogen \u00fc.itf", kMutation);
  const std::string second = dir.write("second.itf", kMutation);
  std::filesystem::create_directory(testing::pathOf(dir.file("folder")));
  std::vector<std::string> items;
  for (const char item : c.items) {
    items.push_back(item == 'F' ? file : item == 'G' ? second : dir.file("folder"));
  }
  const OpenDialog open;
  dropFiles(open.window, items, middleOf(open.window, c.target));

  EXPECT_EQ(controlText(open.window, IDC_ORIGINAL_PATH),
            std::string(c.takenRow) == "original" ? file : "");
  EXPECT_EQ(controlText(open.window, IDC_MUTATION_PATH),
            std::string(c.takenRow) == "mutation" ? file : "");
}

// Several files dropped from the Explorer on the mutation row are all taken; on the original
// row they are refused.
TEST_F(Win32Dialog, SeveralFilesDroppedOnTheMutationRowAreAllTaken) {
  const ScratchDir dir;
  const std::string a = dir.write("Gezogen \u00fc.itf", kMutation);
  const std::string b = dir.write("second.itf", kMutation);
  const std::string c = dir.write("third.itf", kMutation);
  OpenDialog open;

  dropFiles(open.window, {a, b, c}, middleOf(open.window, IDC_ORIGINAL_PATH));
  EXPECT_EQ(controlText(open.window, IDC_ORIGINAL_PATH), "");
  EXPECT_TRUE(open.controller().mutationFiles().empty());

  dropFiles(open.window, {a, b, c}, middleOf(open.window, IDC_MUTATION_LABEL));
  EXPECT_EQ(open.controller().mutationFiles(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(controlText(open.window, IDC_MUTATION_PATH), "3 Mutationsdateien");
  EXPECT_EQ(mutationTooltip(open.window), a + "\r\n" + b + "\r\n" + c);
  EXPECT_EQ(controlText(open.window, IDC_ORIGINAL_PATH), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drops,
    ::testing::Values(DropCase{"OnTheOriginalField", IDC_ORIGINAL_PATH, "F", "original"},
                      DropCase{"OnTheOriginalLabel", IDC_ORIGINAL_LABEL, "F", "original"},
                      DropCase{"OnTheMutationPicker", IDC_SELECT_MUTATION, "F", "mutation"},
                      DropCase{"OnTheMutationField", IDC_MUTATION_PATH, "F", "mutation"},
                      DropCase{"OnTheStatusLine", IDC_STATUS, "F", ""},
                      DropCase{"OnTheHeading", IDC_SELECT_FILES_LABEL, "F", ""},
                      DropCase{"TwoFiles", IDC_ORIGINAL_PATH, "FG", ""},
                      DropCase{"AFolder", IDC_MUTATION_PATH, "D", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The start button

// Records what the status line is given, and the start button's caption at that moment.
class StatusWatch {
 public:
  explicit StatusWatch(HWND dialog) : m_dialog(dialog), m_field(::GetDlgItem(dialog, IDC_STATUS)) {
    ::SetWindowSubclass(m_field, &StatusWatch::watch, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~StatusWatch() { ::RemoveWindowSubclass(m_field, &StatusWatch::watch, 1); }
  StatusWatch(const StatusWatch&) = delete;
  StatusWatch& operator=(const StatusWatch&) = delete;

  std::vector<std::string> texts;
  std::vector<std::string> startCaptions;

 private:
  static LRESULT CALLBACK watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR self) {
    auto* watch = reinterpret_cast<StatusWatch*>(self);
    if (message == WM_SETTEXT) {
      watch->texts.push_back(toUtf8(reinterpret_cast<const wchar_t*>(lParam)));
      watch->startCaptions.push_back(controlText(watch->m_dialog, IDC_START));
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
  }

  HWND m_dialog;
  HWND m_field;
};

// Presses the start button and shows what the run shows, up to its end.
void startAndWait(OpenDialog& open) {
  click(open.window, IDC_START);
  open.controller().waitUntilIdle();
  pumpMessages(open.window);
}

struct StartCase {
  const char* name;
  Language language;
  bool testMode;
  std::string converting;
  std::string done;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class Start : public Win32Dialog, public ::testing::WithParamInterface<StartCase> {};

TEST_P(Start, ConvertsAndShowsEachStatusAsItComes) {
  const StartCase& c = GetParam();
  text::setUiLanguage(c.language);
  const ScratchDir dir;
  const std::string original = dir.write("o.itf", kOriginal);
  const std::string mutation = dir.write("m.itf", kMutation);
  std::vector<std::string> arguments{original, mutation};
  if (c.testMode) arguments.push_back("-t");
  OpenDialog open(arguments);
  StatusWatch status(open.window);

  startAndWait(open);

  EXPECT_EQ(status.texts, (std::vector<std::string>{mutation + c.converting, c.done}));
  // The start button is a cancel button while the run shows its texts, and the start
  // button again afterwards.
  const std::string cancel = open.controller().texts().cancelButton;
  EXPECT_EQ(status.startCaptions, (std::vector<std::string>{cancel, cancel}));
  EXPECT_EQ(controlText(open.window, IDC_START), open.controller().caption(DialogControl::Start));
  EXPECT_EQ(controlText(open.window, IDC_STATUS), c.done);
  EXPECT_EQ(readFile(mutation), kMutation);  // nothing to change in it but the line ends
  EXPECT_EQ(readFile(dir.file("m.bak")), kMutation);
  EXPECT_TRUE(open.messages.empty());
  EXPECT_TRUE(::IsWindow(open.window));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Start,
    ::testing::Values(StartCase{"German", Language::German, false, "  wird konvertiert",
                                "Konvertierung erfolgreich abgeschlossen"},
                      StartCase{"GermanTestMode", Language::German, true, "  wird konvertiert",
                                "Konvertierung im Testmodus erfolgreich abgeschlossen. "},
                      StartCase{"French", Language::French, false, "  en train de convertir",
                                "Conversion terminer avec succes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Win32Dialog, AFailedConversionShowsTheMessageWithTheCauseBelowIt) {
  for (const Language language : {Language::German, Language::French}) {
    text::setUiLanguage(language);
    const ScratchDir dir;
    const std::string original = dir.write("o.itf", kOriginal);
    const std::string mutation = dir.write("m.itf", kMutation);
    OpenDialog open({original, mutation});
    std::filesystem::remove(testing::pathOf(mutation));

    startAndWait(open);

    ASSERT_EQ(open.messages.size(), 1U);
    const ShownMessage& box = open.messages.front();
    const bool french = language == Language::French;
    EXPECT_EQ(box.owner, open.window);
    EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(toUtf8(box.caption), french ? "Erreur" : "Fehler");
    EXPECT_EQ(toUtf8(box.text),
              french ? "Un erreur est rouver. Pas de conversion\n\n" + mutation +
                           " : fichier de mutation introuvable"
                     : "Es ist ein Fehler aufgetreten. Konvertierung angebrochen\n\n" + mutation +
                           ": Mutationsdatei nicht gefunden");
    EXPECT_EQ(controlText(open.window, IDC_STATUS), "");
  }
}

TEST_F(Win32Dialog, AFailedStringTableToolIsAWarningThatNamesTheFile) {
  const ScratchDir dir;
  const std::string script = dir.file("strings.rc");
  OpenDialog open;
  open.pick = script;  // as if it had existed when it was picked
  click(open.window, IDC_SELECT_ORIGINAL);

  startAndWait(open);

  ASSERT_EQ(open.messages.size(), 1U);
  const ShownMessage& box = open.messages.front();
  EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(toUtf8(box.caption), "Fehler");
  EXPECT_EQ(toUtf8(box.text),
            script + ": kann nicht zum Lesen ge\u00f6ffnet werden: Datei nicht gefunden");
}

// ---------------------------------------------------------------------------------------
// The summary of a run and the save button of its report

// The example pair in a scratch folder; the dialog's rows hold it.
struct ExamplePair {
  ScratchDir dir;
  std::string original =
      dir.write("original.itf", readFile(testing::fixture("../../examples/original.itf")));
  std::string mutation =
      dir.write("Mutation \u00e4.itf", readFile(testing::fixture("../../examples/mutation.itf")));
};

// The summary of the example pair, one line each, as the batch command prints it.
const std::vector<std::string> kExampleSummary = {
    "SurfaceCS_Geometrie: 5 Grenzlinien \u2013 2 identisch, 1 Ring ersetzt, 2 markiert, 1 "
    "Teilst\u00fcck abgetrennt",
    "Point_particulier: Inhalt entfernt (2 Zeilen)",
    "PosPoint_particulier: Inhalt entfernt (1 Zeile)", "Neue Objektnummer: 999999",
    "Warnung: 1 Ring hat die St\u00fctzpunkte des Originals \u00fcbernommen, bitte pr\u00fcfen "
    "(Mutationsdatei, Zeile 106). [W_RING_REPLACED]"};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

int heightOf(HWND window) {
  RECT bounds{};
  ::GetWindowRect(window, &bounds);
  return bounds.bottom - bounds.top;
}

// The top of a line of a multi-line edit field in its client area.
int lineTop(HWND field, int line) {
  const LRESULT first = ::SendMessageW(field, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  return static_cast<short>(HIWORD(::SendMessageW(field, EM_POSFROMCHAR, first, 0)));
}

TEST_F(Win32Dialog, ASummaryShowsWholeBelowTheStatusLineAndGoesWithTheNextRun) {
  ExamplePair pair;
  OpenDialog open({pair.original, pair.mutation});
  const HWND area = ::GetDlgItem(open.window, IDC_SUMMARY);
  const int compactHeight = heightOf(open.window);
  const RECT compactStart = boundsOf(open.window, IDC_START);
  const RECT compactClose = boundsOf(open.window, IDOK);

  startAndWait(open);

  ASSERT_TRUE(open.messages.empty());
  EXPECT_EQ(controlText(open.window, IDC_STATUS), "Konvertierung erfolgreich abgeschlossen");
  EXPECT_TRUE(::IsWindowVisible(area));
  EXPECT_EQ(controlText(open.window, IDC_SUMMARY), joined(kExampleSummary));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(open.window, IDC_SAVE_REPORT)));

  // Below the status line, the save button beside it, the buttons below it; the dialog grew
  // by as much as the buttons moved down, and they moved together.
  const RECT status = boundsOf(open.window, IDC_STATUS);
  const RECT summary = boundsOf(open.window, IDC_SUMMARY);
  const RECT save = boundsOf(open.window, IDC_SAVE_REPORT);
  const RECT start = boundsOf(open.window, IDC_START);
  const RECT close = boundsOf(open.window, IDOK);
  EXPECT_GE(summary.top, status.bottom);
  EXPECT_EQ(save.top, summary.top);
  EXPECT_GE(save.left, summary.right);
  EXPECT_LT(summary.bottom, start.top);
  EXPECT_LT(summary.bottom, close.top);
  EXPECT_EQ(start.top - compactStart.top, close.top - compactClose.top);
  EXPECT_EQ(heightOf(open.window) - compactHeight, start.top - compactStart.top);
  RECT client{};
  ::GetClientRect(open.window, &client);
  EXPECT_LE(close.bottom, client.bottom);

  // Every line shows whole, from the first, up to eight lines; more scroll.
  const int lines = static_cast<int>(::SendMessageW(area, EM_GETLINECOUNT, 0, 0));
  ASSERT_GE(lines, static_cast<int>(kExampleSummary.size()));
  EXPECT_EQ(::SendMessageW(area, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  const int lineHeight = lineTop(area, 1) - lineTop(area, 0);
  ASSERT_GT(lineHeight, 0);
  RECT text{};
  ::GetClientRect(area, &text);
  const int shown = std::min(lines, 8);
  EXPECT_LE(lineTop(area, shown - 1) + lineHeight, text.bottom) << lines << " lines";
  if (lines > shown) {
    EXPECT_GE(lineTop(area, shown), text.bottom - lineHeight / 2);
  }

  // A run that fails takes the summary away: the dialog is compact again.
  std::filesystem::remove(testing::pathOf(pair.mutation));
  startAndWait(open);
  ASSERT_EQ(open.messages.size(), 1U);
  EXPECT_FALSE(::IsWindowVisible(area));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(open.window, IDC_SAVE_REPORT)));
  EXPECT_EQ(heightOf(open.window), compactHeight);
  EXPECT_EQ(boundsOf(open.window, IDC_START).top, compactStart.top);
  EXPECT_EQ(boundsOf(open.window, IDOK).top, compactClose.top);
}

TEST_F(Win32Dialog, TheSaveButtonAsksWhereWithTheMutationsNameAndSavesTheReport) {
  ExamplePair pair;
  OpenDialog open({pair.original, pair.mutation});
  startAndWait(open);
  ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(open.window, IDC_SAVE_REPORT)));

  // Cancelled: nothing is written.
  click(open.window, IDC_SAVE_REPORT);
  ASSERT_EQ(open.saveRequests.size(), 1U);
  const OPENFILENAMEW& request = open.saveRequests.front();
  EXPECT_EQ(request.hwndOwner, open.window);
  EXPECT_EQ(open.saveFilters.front(),
            std::wstring(L"JSON (*.json)\0*.json\0All Files (*.*)\0*.*\0\0", 42));
  EXPECT_EQ(request.nFilterIndex, 1U);
  EXPECT_EQ(toUtf8(open.suggestedNames.front()), pair.mutation + ".report.json");
  EXPECT_EQ(std::wstring(request.lpstrDefExt), L"json");
  EXPECT_EQ(request.Flags & OFN_OVERWRITEPROMPT, static_cast<DWORD>(OFN_OVERWRITEPROMPT));
  EXPECT_FALSE(std::filesystem::exists(testing::pathOf(pair.mutation + ".report.json")));

  // Chosen: the report of the run, under a name outside ASCII.
  const std::string chosen = pair.dir.file("Bericht \u00e9t\u00e9.json");
  open.savePick = chosen;
  click(open.window, IDC_SAVE_REPORT);
  const std::string report = readFile(chosen);
  EXPECT_EQ(report.rfind("{\n", 0), 0U);
  EXPECT_NE(report.find("\"result\": \"converted\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"newObjectNumbers\": {\"first\":999999,\"last\":999999}"),
            std::string::npos)
      << report;
  EXPECT_TRUE(open.messages.empty());

  // A report that cannot be saved is a warning that names the file.
  const std::string unreachable = pair.dir.file("no-folder\\r.json");
  open.savePick = unreachable;
  click(open.window, IDC_SAVE_REPORT);
  ASSERT_EQ(open.messages.size(), 1U);
  EXPECT_EQ(open.messages.front().style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(toUtf8(open.messages.front().text)
                .rfind("Der Bericht konnte nicht gespeichert werden.\n\n" + unreachable + ": ", 0),
            0U)
      << toUtf8(open.messages.front().text);
}

// The preview button runs the whole conversion and changes no file: the summary and the map
// button follow as after a run, and the map button hands the run's map to the map window.
TEST_F(Win32Dialog, APreviewChangesNoFileAndOffersTheMap) {
  ExamplePair pair;
  const std::string before = readFile(pair.mutation);
  const auto stamp = std::filesystem::last_write_time(testing::pathOf(pair.mutation));
  OpenDialog open({pair.original, pair.mutation});
  std::vector<std::shared_ptr<const MapContent>> opened;
  open.dialog().setMapOpener([&](HWND owner, const std::shared_ptr<const MapContent>& map) {
    EXPECT_EQ(owner, open.window);
    opened.push_back(map);
  });

  click(open.window, IDC_PREVIEW);
  open.controller().waitUntilIdle();
  pumpMessages(open.window);

  ASSERT_TRUE(open.messages.empty());
  EXPECT_EQ(controlText(open.window, IDC_STATUS),
            "Vorschau abgeschlossen, keine Datei ge\u00e4ndert");
  EXPECT_EQ(controlText(open.window, IDC_SUMMARY), joined(kExampleSummary));
  EXPECT_EQ(readFile(pair.mutation), before);
  EXPECT_EQ(std::filesystem::last_write_time(testing::pathOf(pair.mutation)), stamp);
  EXPECT_FALSE(std::filesystem::exists(testing::pathOf(pair.dir.file("Mutation \u00e4.bak"))));
  const HWND map = ::GetDlgItem(open.window, IDC_MAP);
  ASSERT_TRUE(::IsWindowVisible(map));
  // Below the save button, in its column, above the buttons that moved down.
  EXPECT_GT(boundsOf(open.window, IDC_MAP).top, boundsOf(open.window, IDC_SAVE_REPORT).bottom);
  EXPECT_LT(boundsOf(open.window, IDC_MAP).bottom, boundsOf(open.window, IDOK).top);
  click(open.window, IDC_MAP);
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0], open.controller().map());
  EXPECT_NE(opened[0], nullptr);

  // The next run takes the map button away until it has a map of its own.
  std::filesystem::remove(testing::pathOf(pair.mutation));
  startAndWait(open);
  EXPECT_FALSE(::IsWindowVisible(map));
}

// The text of line `index` of a list box.
std::string listLine(HWND list, int index) {
  std::wstring text(
      static_cast<std::size_t>(::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)),
      L'\0');
  ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
  return toUtf8(text);
}

// Chooses line `index` of the list of results, as a click does.
void chooseLine(HWND dialog, int index) {
  const HWND list = ::GetDlgItem(dialog, IDC_RESULTS);
  ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_RESULTS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// After a run over several mutation files a list below the summary gives each file's result;
// the summary and the map button follow the chosen line, and the save button saves every
// report into the folder chosen.
TEST_F(Win32Dialog, SeveralMutationFilesListTheirResultsBelowTheSummary) {
  ExamplePair pair;
  const std::string second = pair.dir.write("m2.itf", readFile(pair.mutation));
  const std::string broken = pair.dir.write("broken.itf", std::string("PK\x03\x04 zip", 8));
  OpenDialog open({pair.original, pair.mutation, broken, second});
  const int compactHeight = heightOf(open.window);
  std::vector<std::wstring> folders;
  std::optional<std::wstring> folderPick;
  open.dialog().setFolderPicker([&](HWND owner, const std::wstring& folder) {
    EXPECT_EQ(owner, open.window);
    folders.push_back(folder);
    return folderPick;
  });
  const HWND list = ::GetDlgItem(open.window, IDC_RESULTS);

  startAndWait(open);

  ASSERT_TRUE(open.messages.empty());
  EXPECT_EQ(controlText(open.window, IDC_STATUS), "2 konvertiert, 1 fehlgeschlagen");
  ASSERT_TRUE(::IsWindowVisible(list));
  ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(listLine(list, 0), "Mutation \u00e4.itf \u2013 konvertiert");
  EXPECT_EQ(listLine(list, 1), "broken.itf \u2013 fehlgeschlagen");
  EXPECT_EQ(listLine(list, 2), "m2.itf \u2013 konvertiert");
  EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(controlText(open.window, IDC_SUMMARY), joined(kExampleSummary));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(open.window, IDC_MAP)));
  // Below the summary, every line shown, the buttons below it.
  const RECT summary = boundsOf(open.window, IDC_SUMMARY);
  const RECT results = boundsOf(open.window, IDC_RESULTS);
  EXPECT_GT(results.top, summary.bottom);
  EXPECT_EQ(results.left, summary.left);
  EXPECT_LT(results.bottom, boundsOf(open.window, IDC_START).top);
  EXPECT_LT(results.bottom, boundsOf(open.window, IDOK).top);
  EXPECT_GT(heightOf(open.window), compactHeight);
  RECT inside{};
  ::GetClientRect(list, &inside);
  EXPECT_GE(inside.bottom, 3 * ::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(readFile(pair.mutation), readFile(testing::fixture("../../examples/expected.itf")));
  EXPECT_EQ(readFile(second), readFile(testing::fixture("../../examples/expected.itf")));

  // The broken file: the failure and its cause, no map.
  chooseLine(open.window, 1);
  EXPECT_EQ(controlText(open.window, IDC_SUMMARY)
                .rfind("Es ist ein Fehler aufgetreten. Konvertierung angebrochen\r\n" + broken, 0),
            0U)
      << controlText(open.window, IDC_SUMMARY);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(open.window, IDC_MAP)));
  EXPECT_GT(boundsOf(open.window, IDC_RESULTS).top, boundsOf(open.window, IDC_SUMMARY).bottom);
  chooseLine(open.window, 2);
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(open.window, IDC_MAP)));
  std::vector<std::shared_ptr<const MapContent>> opened;
  open.dialog().setMapOpener(
      [&](HWND, const std::shared_ptr<const MapContent>& map) { opened.push_back(map); });
  click(open.window, IDC_MAP);
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0], open.controller().map());

  // The save button asks for a folder, in the first file's, and saves every report there.
  click(open.window, IDC_SAVE_REPORT);
  EXPECT_TRUE(open.saveRequests.empty());
  ASSERT_EQ(folders.size(), 1U);
  EXPECT_EQ(toUtf8(folders[0]), pair.dir.file(""));
  const ScratchDir reports;
  folderPick = toUtf16(testing::bytesOf(reports.path()));
  click(open.window, IDC_SAVE_REPORT);
  for (const char* name : {"Mutation \u00e4.itf", "broken.itf", "m2.itf"}) {
    EXPECT_TRUE(
        std::filesystem::exists(testing::pathOf(reports.file(std::string(name) + ".report.json"))))
        << name;
  }
  EXPECT_TRUE(open.messages.empty());

  // One file again: no list, and the dialog as after a run of one.
  open.pick = second;
  click(open.window, IDC_SELECT_MUTATION);
  startAndWait(open);
  EXPECT_FALSE(::IsWindowVisible(list));
  ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(open.window, IDC_SUMMARY)));
  // The buttons stand below the summary and the buttons beside it, not below the hidden list.
  RECT gap{0, 0, 0, 8};
  ::MapDialogRect(open.window, &gap);
  const int above = std::max({boundsOf(open.window, IDC_SUMMARY).bottom,
                              boundsOf(open.window, IDC_SAVE_REPORT).bottom,
                              boundsOf(open.window, IDC_MAP).bottom});
  EXPECT_LE(boundsOf(open.window, IDC_START).top, above + gap.bottom);
}

// ---------------------------------------------------------------------------------------
// A run under way: progress and cancel

// Handles the dialog's messages until `done` holds; false when it does not within a minute.
bool pumpUntil(HWND dialog, const std::function<bool()>& done) {
  for (int waited = 0; waited < 60000; waited += 10) {
    pumpMessages(dialog);
    if (done()) return true;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return false;
}

struct CancelCase {
  const char* name;
  std::function<void(HWND)> cancel;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class RunUnderWay : public Win32Dialog, public ::testing::WithParamInterface<CancelCase> {};

// The start button turns into a cancel button, the pickers and the close button rest, a run
// that lasts shows a progress bar, and the cancel button, Escape and the close box cancel
// the run without closing the dialog.
TEST_P(RunUnderWay, ShowsItsProgressAndIsCancelled) {
  const ScratchDir dir;
  const std::string original = dir.write("o.itf", kOriginal);
  const std::string mutation = dir.write("m.itf", kMutation);
  OpenDialog open({original, mutation});
  const HWND progress = ::GetDlgItem(open.window, IDC_PROGRESS);
  const DialogTexts& texts = open.controller().texts();

  testing::HeldRun held(mutation);
  click(open.window, IDC_START);
  held.waitUntilReached();
  ASSERT_TRUE(pumpUntil(open.window, [&] {
    return controlText(open.window, IDC_STATUS) == mutation + "  wird konvertiert";
  }));
  EXPECT_EQ(controlText(open.window, IDC_START), texts.cancelButton);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(open.window, IDC_START)));
  for (const int resting : {IDC_SELECT_ORIGINAL, IDC_SELECT_MUTATION, IDC_PREVIEW, IDOK}) {
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(open.window, resting))) << resting;
  }
  // After half a second, the bar.
  ASSERT_TRUE(pumpUntil(open.window, [&] { return ::IsWindowVisible(progress) != FALSE; }));
  const LRESULT position = ::SendMessageW(progress, PBM_GETPOS, 0, 0);
  EXPECT_GE(position, 0);
  EXPECT_LE(position, 1000);

  GetParam().cancel(open.window);
  ASSERT_TRUE(::IsWindow(open.window));
  held.release();
  open.controller().waitUntilIdle();
  pumpMessages(open.window);

  EXPECT_EQ(controlText(open.window, IDC_STATUS), "Konvertierung abgebrochen");
  EXPECT_FALSE(::IsWindowVisible(progress));
  EXPECT_EQ(controlText(open.window, IDC_START), open.controller().caption(DialogControl::Start));
  for (const int button : {IDC_SELECT_ORIGINAL, IDC_SELECT_MUTATION, IDOK}) {
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(open.window, button))) << button;
  }
  EXPECT_TRUE(open.messages.empty());
  EXPECT_EQ(readFile(mutation), kMutation);
  EXPECT_FALSE(std::filesystem::exists(testing::pathOf(dir.file("m.bak"))));
}

INSTANTIATE_TEST_SUITE_P(
    Cancels, RunUnderWay,
    ::testing::Values(CancelCase{"CancelButton", [](HWND dialog) { click(dialog, IDC_START); }},
                      CancelCase{"Escape",
                                 [](HWND dialog) {
                                   ::SendMessageW(
                                       dialog, WM_NEXTDLGCTL,
                                       reinterpret_cast<WPARAM>(::GetDlgItem(dialog, IDC_START)),
                                       TRUE);
                                   pressKey(dialog, VK_ESCAPE);
                                 }},
                      CancelCase{"CloseBox",
                                 [](HWND dialog) {
                                   ::SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                                   pumpMessages(dialog);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The keyboard and the close box

struct CloseCase {
  const char* name;
  int focus;  // the control that has the focus
  std::function<void(HWND)> act;
  bool closes;
  bool starts;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class Keyboard : public Win32Dialog, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Keyboard, EnterPressesTheFocusedButtonElseClosesAsEscapeAndTheCloseBoxDo) {
  const CloseCase& c = GetParam();
  const ScratchDir dir;
  const std::string original = dir.write("o.itf", kOriginal);
  const std::string mutation = dir.write("m.itf", kMutation);
  OpenDialog open({original, mutation});
  // As the Tab key moves it: a push button with the focus shows itself as the default.
  ::SendMessageW(open.window, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(::GetDlgItem(open.window, c.focus)), TRUE);
  ASSERT_EQ(::GetDlgCtrlID(::GetFocus()), c.focus);

  c.act(open.window);
  open.controller().waitUntilIdle();

  EXPECT_EQ(!::IsWindow(open.window), c.closes);
  EXPECT_EQ(testing::readFile(dir.file("m.itf")) == kMutation &&
                std::filesystem::exists(testing::pathOf(dir.file("m.bak"))),
            c.starts);
  EXPECT_TRUE(open.requests.empty());
}

void enter(HWND dialog) { pressKey(dialog, VK_RETURN); }
void escape(HWND dialog) { pressKey(dialog, VK_ESCAPE); }
void closeBox(HWND dialog) {
  ::SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  pumpMessages(dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Keyboard,
    ::testing::Values(CloseCase{"EnterOnAPathField", IDC_ORIGINAL_PATH, enter, true, false},
                      CloseCase{"EnterOnTheStatusLine", IDC_STATUS, enter, true, false},
                      CloseCase{"EnterOnTheStartButton", IDC_START, enter, false, true},
                      CloseCase{"EnterOnTheCloseButton", IDOK, enter, true, false},
                      CloseCase{"EscapeOnAPathField", IDC_MUTATION_PATH, escape, true, false},
                      CloseCase{"EscapeOnTheStartButton", IDC_START, escape, true, false},
                      CloseCase{"CloseBox", IDC_START, closeBox, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvanto::app::win32
