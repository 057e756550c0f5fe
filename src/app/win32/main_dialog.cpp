#include "app/win32/main_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "app/win32/resource.h"
#include "platform/windows_text.h"

namespace orvanto::app::win32 {

namespace {

using platform::toUtf16;
using platform::toUtf8;

// The longest path a picker hands back: the extended-length limit of Windows.
constexpr DWORD kLongestPath = 32768;

// The summary area shows this many lines at most; more scroll.
constexpr int kSummaryLinesShown = 8;
// The space between the summary area and the buttons below it, in dialog units.
constexpr int kSummaryGap = 8;
// The room a push button leaves on either side of its caption (frame and focus
// rectangle), in dialog units.
constexpr int kCaptionMargin = 4;
// The least space between the start button and the column of buttons on its right, in
// dialog units.
constexpr int kButtonGap = 6;

// A picker's filter in the form of OPENFILENAMEW: name NUL pattern NUL ... NUL.
std::wstring pickerFilter(const std::vector<FileFilter>& choices) {
  std::wstring filter;
  for (const FileFilter& choice : choices) {
    filter += toUtf16(choice.name);
    filter += L'\0';
    filter += toUtf16(choice.pattern);
    filter += L'\0';
  }
  filter += L'\0';
  return filter;
}

bool defaultPickFile(OPENFILENAMEW& request) { return ::GetOpenFileNameW(&request) != FALSE; }

bool defaultPickSaveFile(OPENFILENAMEW& request) { return ::GetSaveFileNameW(&request) != FALSE; }

void defaultShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption,
                        UINT style) {
  ::MessageBoxW(owner, text.c_str(), caption.c_str(), style);
}

// Paths and causes are UTF-8 on Windows, as the catalogue texts are.
std::wstring shownText(const UserText& text) { return toUtf16(text.bytes); }

void setText(HWND window, int control, const std::string& utf8) {
  ::SetDlgItemTextW(window, control, toUtf16(utf8).c_str());
}

// The bounds of a control in client coordinates of the dialog.
RECT boundsOf(HWND window, int control) {
  RECT bounds{};
  ::GetWindowRect(::GetDlgItem(window, control), &bounds);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// Measures with the control's font selected into a device context of the control.
template <typename Measure>
int inControlFont(HWND control, Measure measure) {
  const HDC context = ::GetDC(control);
  const HGDIOBJ before =
      ::SelectObject(context, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  const int result = measure(context);
  ::SelectObject(context, before);
  ::ReleaseDC(control, context);
  return result;
}

// The height of a line of text in the control's font, in pixels.
int lineHeight(HWND control) {
  return inControlFont(control, [](HDC context) {
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(context, &metrics);
    return static_cast<int>(metrics.tmHeight);
  });
}

// The width of a control's caption in its font, in pixels.
int captionWidth(HWND control) {
  std::wstring caption(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, caption.data(), static_cast<int>(caption.size()))));
  return inControlFont(control, [&](HDC context) {
    SIZE extent{};
    ::GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &extent);
    return static_cast<int>(extent.cx);
  });
}

// The area of a row in client coordinates: from its label to its picker button.
RECT rowArea(HWND window, std::initializer_list<int> controls) {
  RECT area{};
  for (const int control : controls) {
    const RECT bounds = boundsOf(window, control);
    ::UnionRect(&area, &area, &bounds);
  }
  return area;
}

std::optional<FileRow> rowAt(HWND window, POINT point) {
  if (const RECT original =
          rowArea(window, {IDC_ORIGINAL_LABEL, IDC_ORIGINAL_PATH, IDC_SELECT_ORIGINAL});
      ::PtInRect(&original, point)) {
    return FileRow::Original;
  }
  if (const RECT mutation =
          rowArea(window, {IDC_MUTATION_LABEL, IDC_MUTATION_PATH, IDC_SELECT_MUTATION});
      ::PtInRect(&mutation, point)) {
    return FileRow::Mutation;
  }
  return std::nullopt;
}

// The common controls of the template (the progress bar) are there before a dialog is made
// from it; registering them again does nothing.
void registerControls() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);
}

HICON programIcon(int sizeX, int sizeY) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVANTO),
                                         IMAGE_ICON, ::GetSystemMetrics(sizeX),
                                         ::GetSystemMetrics(sizeY), 0));
}

}  // namespace

MainDialog::MainDialog(DialogController& controller)
    : m_controller(controller),
      m_pickFile(defaultPickFile),
      m_pickSaveFile(defaultPickSaveFile),
      m_showMessage(defaultShowMessage) {}

MainDialog::~MainDialog() {
  if (m_window != nullptr) ::DestroyWindow(m_window);
  m_controller.setView(nullptr);
  if (m_largeIcon != nullptr) ::DestroyIcon(m_largeIcon);
  if (m_smallIcon != nullptr) ::DestroyIcon(m_smallIcon);
}

void MainDialog::setFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }

void MainDialog::setSavePicker(SavePicker picker) { m_pickSaveFile = std::move(picker); }

void MainDialog::setMessagePresenter(MessagePresenter presenter) {
  m_showMessage = std::move(presenter);
}

void MainDialog::run() {
  registerControls();
  m_modal = true;
  ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ORVANTO_DIALOG), nullptr,
                    dialogProcedure, reinterpret_cast<LPARAM>(this));
}

HWND MainDialog::open() {
  registerControls();
  m_modal = false;
  ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ORVANTO_DIALOG), nullptr,
                       dialogProcedure, reinterpret_cast<LPARAM>(this));
  if (m_window != nullptr) ::ShowWindow(m_window, SW_SHOW);
  return m_window;
}

INT_PTR CALLBACK MainDialog::dialogProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<MainDialog*>(lParam);
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    dialog->m_window = window;
  }
  auto* dialog = reinterpret_cast<MainDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (dialog == nullptr) return FALSE;
  const INT_PTR handled = dialog->handle(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, DWLP_USER, 0);
    dialog->m_window = nullptr;
  }
  return handled;
}

INT_PTR MainDialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      initialise();
      return TRUE;  // the focus goes to the first tab stop, the original's picker button
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) command(LOWORD(wParam));
      return TRUE;
    case WM_DROPFILES:
      takeDrop(reinterpret_cast<HDROP>(wParam));
      return TRUE;
    case kRunPending:
      m_controller.runPending();
      return TRUE;
    default:
      (void)lParam;
      return FALSE;
  }
}

void MainDialog::initialise() {
  m_largeIcon = programIcon(SM_CXICON, SM_CYICON);
  m_smallIcon = programIcon(SM_CXSMICON, SM_CYSMICON);
  ::SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_largeIcon));
  ::SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));

  const DialogTexts& texts = m_controller.texts();
  ::SetWindowTextW(m_window, toUtf16(texts.windowTitle).c_str());
  setText(m_window, IDC_SELECT_FILES_LABEL, texts.heading);
  setText(m_window, IDC_START, texts.startButton);
  setText(m_window, IDC_ORIGINAL_LABEL, texts.originalLabel);
  setText(m_window, IDC_MUTATION_LABEL, texts.mutationLabel);
  setText(m_window, IDC_STATUS_LABEL, texts.statusLabel);
  setText(m_window, IDC_SELECT_ORIGINAL, texts.selectFileButton);
  setText(m_window, IDC_SELECT_MUTATION, texts.selectFileButton);
  setText(m_window, IDOK, texts.closeButton);
  setText(m_window, IDC_SAVE_REPORT, texts.saveReportButton);
  fitButtonsToCaptions();

  // No button is the default: Enter on a button presses it, anywhere else it sends IDOK,
  // the close button's command.
  ::SendMessageW(m_window, DM_SETDEFID, 0, 0);
  ::DragAcceptFiles(m_window, TRUE);
  m_controller.setView(this);
}

void MainDialog::fitButtonsToCaptions() {
  // The template's buttons suit the German captions; a longer caption (the French ones)
  // widens its button instead of being cut off. The column of buttons on the right keeps
  // one width and its left edge, and the dialog grows by as much to the right; the start
  // button grows into the free space on its right.
  RECT units{0, 0, kCaptionMargin, kButtonGap};
  ::MapDialogRect(m_window, &units);
  const int margin = units.right;
  const int gap = units.bottom;
  const auto neededWidth = [&](int button) {
    return captionWidth(::GetDlgItem(m_window, button)) + 2 * margin;
  };
  const auto setWidth = [&](int button, int width) {
    const RECT bounds = boundsOf(m_window, button);
    ::SetWindowPos(::GetDlgItem(m_window, button), nullptr, 0, 0, width, bounds.bottom - bounds.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };

  const std::initializer_list<int> column = {IDC_SELECT_ORIGINAL, IDC_SELECT_MUTATION,
                                             IDC_SAVE_REPORT, IDOK};
  int columnWidth = 0;
  int needed = 0;
  for (const int button : column) {
    const RECT bounds = boundsOf(m_window, button);
    columnWidth = std::max(columnWidth, static_cast<int>(bounds.right - bounds.left));
    needed = std::max(needed, neededWidth(button));
  }
  if (needed > columnWidth) {
    for (const int button : column) setWidth(button, needed);
    RECT window{};
    ::GetWindowRect(m_window, &window);
    ::SetWindowPos(m_window, nullptr, 0, 0, window.right - window.left + needed - columnWidth,
                   window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  const RECT start = boundsOf(m_window, IDC_START);
  const int room = static_cast<int>(boundsOf(m_window, IDOK).left - gap - start.left);
  const int startWidth = std::min(neededWidth(IDC_START), room);
  if (startWidth > start.right - start.left) setWidth(IDC_START, startWidth);
}

void MainDialog::command(int control) {
  switch (control) {
    case IDC_SELECT_ORIGINAL:
      pickFile(FileRow::Original);
      break;
    case IDC_SELECT_MUTATION:
      pickFile(FileRow::Mutation);
      break;
    case IDC_START:
      if (m_controller.running()) {
        m_controller.cancel();
      } else {
        m_controller.start();
      }
      break;
    case IDC_SAVE_REPORT:
      saveReport();
      break;
    case IDOK:  // the close button (disabled during a run), or Enter outside a button
      if (!m_controller.running()) close(control);
      break;
    case IDCANCEL:  // Escape or the close box: during a run they cancel it
      if (m_controller.running()) {
        m_controller.cancel();
      } else {
        close(control);
      }
      break;
    default:
      break;
  }
}

void MainDialog::pickFile(FileRow row) {
  const std::wstring filter = pickerFilter(DialogController::fileFilters());
  std::wstring chosen(kLongestPath, L'\0');
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = m_window;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = chosen.data();
  request.nMaxFile = kLongestPath;
  request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  std::string path;
  if (m_pickFile(request)) path = toUtf8(chosen.c_str());
  m_controller.takePickedFile(row, path);
}

void MainDialog::saveReport() {
  if (!m_controller.canSaveReport()) return;
  const std::wstring filter = pickerFilter(DialogController::reportFilters());
  // The dialog opens in the mutation file's folder and proposes the name of its report.
  std::wstring chosen = toUtf16(m_controller.suggestedReportPath());
  if (chosen.size() >= kLongestPath) chosen.clear();
  chosen.resize(kLongestPath, L'\0');
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = m_window;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = chosen.data();
  request.nMaxFile = kLongestPath;
  request.lpstrDefExt = L"json";
  // The controller replaces a file under the chosen name: the dialog asks first.
  request.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
  if (m_pickSaveFile(request)) m_controller.saveReport(toUtf8(chosen.c_str()));
}

void MainDialog::takeDrop(HDROP drop) {
  POINT point{};
  ::DragQueryPoint(drop, &point);
  std::vector<std::string> items;
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring name(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    const UINT length = ::DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size()));
    name.resize(length);
    items.push_back(toUtf8(name));
  }
  ::DragFinish(drop);
  if (const std::optional<FileRow> row = rowAt(m_window, point)) {
    m_controller.takeDroppedFile(*row, items);
  }
}

void MainDialog::close(int result) {
  if (m_modal) {
    ::EndDialog(m_window, result);
  } else {
    ::DestroyWindow(m_window);
  }
}

void MainDialog::showPaths(const std::string& originalFile, const std::string& mutationFile) {
  // A path longer than its field scrolls; the field shows its beginning.
  setText(m_window, IDC_ORIGINAL_PATH, originalFile);
  setText(m_window, IDC_MUTATION_PATH, mutationFile);
}

void MainDialog::showStatus(const StatusLine& status) {
  ::SetDlgItemTextW(m_window, IDC_STATUS, (toUtf16(status.path) + toUtf16(status.text)).c_str());
}

void MainDialog::showRunning(bool running) {
  const DialogTexts& texts = m_controller.texts();
  setText(m_window, IDC_START, running ? texts.cancelButton : texts.startButton);
  for (const int control : {IDC_SELECT_ORIGINAL, IDC_SELECT_MUTATION, IDOK}) {
    const HWND button = ::GetDlgItem(m_window, control);
    // A disabled control keeps no focus: the cancel button takes it.
    if (running && ::GetFocus() == button) {
      ::SendMessageW(m_window, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(::GetDlgItem(m_window, IDC_START)), TRUE);
    }
    ::EnableWindow(button, running ? FALSE : TRUE);
  }
}

void MainDialog::showProgress(std::optional<int> perMille) {
  const HWND bar = ::GetDlgItem(m_window, IDC_PROGRESS);
  if (perMille) {
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
    ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(*perMille), 0);
  }
  ::ShowWindow(bar, perMille ? SW_SHOWNA : SW_HIDE);
}

void MainDialog::wakeUp() { ::PostMessageW(m_window, kRunPending, 0, 0); }

void MainDialog::showFailure(const Failure& failure) {
  // A message box has no details button: the cause stands below the message.
  std::wstring text = shownText(failure.message);
  if (!failure.detail.empty()) text += L"\n\n" + shownText(failure.detail);
  const UINT icon = failure.icon == FailureIcon::Warning ? MB_ICONWARNING : MB_ICONINFORMATION;
  m_showMessage(m_window, text, toUtf16(failure.caption), MB_OK | icon);
}

void MainDialog::showSummary(const SummaryPanel& summary) {
  const HWND area = ::GetDlgItem(m_window, IDC_SUMMARY);
  std::wstring text;
  for (const std::string& line : summary.lines) {
    if (!text.empty()) text += L"\r\n";
    text += toUtf16(line);
  }
  ::SetWindowTextW(area, text.c_str());
  ::ShowWindow(::GetDlgItem(m_window, IDC_SAVE_REPORT),
               summary.canSaveReport ? SW_SHOWNA : SW_HIDE);
  if (summary.lines.empty()) {
    ::ShowWindow(area, SW_HIDE);
    moveButtonsDown(0);
    return;
  }

  // As many lines as the text takes once wrapped at the area's width, without the scroll
  // bar while they all fit.
  ::ShowWindow(area, SW_SHOWNA);
  ::ShowScrollBar(area, SB_VERT, FALSE);
  int lines = static_cast<int>(::SendMessageW(area, EM_GETLINECOUNT, 0, 0));
  if (lines > kSummaryLinesShown) {
    ::ShowScrollBar(area, SB_VERT, TRUE);
    lines = kSummaryLinesShown;
  }
  RECT bounds = boundsOf(m_window, IDC_SUMMARY);
  RECT client{};
  ::GetClientRect(area, &client);
  RECT format{};
  ::SendMessageW(area, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  // The frame, the margins of the text inside it (as many below as above), the lines.
  const int frame = (bounds.bottom - bounds.top) - (client.bottom - client.top);
  const int height = frame + 2 * std::max<int>(format.top, 1) + lines * lineHeight(area);
  ::SetWindowPos(area, nullptr, 0, 0, bounds.right - bounds.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(area, EM_SETSEL, 0, 0);
  ::SendMessageW(area, EM_SCROLLCARET, 0, 0);

  // The buttons keep their place while the area fits above them.
  RECT gap{0, 0, 0, kSummaryGap};
  ::MapDialogRect(m_window, &gap);
  const int buttonsTop = std::min(boundsOf(m_window, IDC_START).top, boundsOf(m_window, IDOK).top) -
                         m_buttonsMovedDown;
  moveButtonsDown(std::max(0, static_cast<int>(bounds.top + height + gap.bottom - buttonsTop)));
}

void MainDialog::moveButtonsDown(int pixels) {
  const int by = pixels - m_buttonsMovedDown;
  if (by == 0) return;
  m_buttonsMovedDown = pixels;
  for (const int button : {IDC_START, IDOK}) {
    const RECT bounds = boundsOf(m_window, button);
    ::SetWindowPos(::GetDlgItem(m_window, button), nullptr, bounds.left, bounds.top + by, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT window{};
  ::GetWindowRect(m_window, &window);
  ::SetWindowPos(m_window, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + by, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace orvanto::app::win32
