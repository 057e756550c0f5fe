#include "app/win32/main_dialog.h"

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

// The picker's filter in the form of OPENFILENAMEW: name NUL pattern NUL ... NUL.
std::wstring pickerFilter() {
  std::wstring filter;
  for (const FileFilter& choice : DialogController::fileFilters()) {
    filter += toUtf16(choice.name);
    filter += L'\0';
    filter += toUtf16(choice.pattern);
    filter += L'\0';
  }
  filter += L'\0';
  return filter;
}

bool defaultPickFile(OPENFILENAMEW& request) { return ::GetOpenFileNameW(&request) != FALSE; }

void defaultShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption,
                        UINT style) {
  ::MessageBoxW(owner, text.c_str(), caption.c_str(), style);
}

// Paths and causes are UTF-8 on Windows, as the catalogue texts are.
std::wstring shownText(const UserText& text) { return toUtf16(text.bytes); }

void setText(HWND window, int control, const std::string& utf8) {
  ::SetDlgItemTextW(window, control, toUtf16(utf8).c_str());
}

// The area of a row in client coordinates: from its label to its picker button.
RECT rowArea(HWND window, std::initializer_list<int> controls) {
  RECT area{};
  for (const int control : controls) {
    RECT bounds{};
    ::GetWindowRect(::GetDlgItem(window, control), &bounds);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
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

HICON programIcon(int sizeX, int sizeY) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVANTO),
                                         IMAGE_ICON, ::GetSystemMetrics(sizeX),
                                         ::GetSystemMetrics(sizeY), 0));
}

}  // namespace

MainDialog::MainDialog(DialogController& controller)
    : m_controller(controller), m_pickFile(defaultPickFile), m_showMessage(defaultShowMessage) {}

MainDialog::~MainDialog() {
  if (m_window != nullptr) ::DestroyWindow(m_window);
  m_controller.setView(nullptr);
  if (m_largeIcon != nullptr) ::DestroyIcon(m_largeIcon);
  if (m_smallIcon != nullptr) ::DestroyIcon(m_smallIcon);
}

void MainDialog::setFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }

void MainDialog::setMessagePresenter(MessagePresenter presenter) {
  m_showMessage = std::move(presenter);
}

void MainDialog::run() {
  m_modal = true;
  ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ORVANTO_DIALOG), nullptr,
                    dialogProcedure, reinterpret_cast<LPARAM>(this));
}

HWND MainDialog::open() {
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
    case WM_SETCURSOR:
      if (!m_busy) return FALSE;
      ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
      ::SetWindowLongPtrW(m_window, DWLP_MSGRESULT, TRUE);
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

  // No button is the default: Enter on a button presses it, anywhere else it sends IDOK,
  // the close button's command.
  ::SendMessageW(m_window, DM_SETDEFID, 0, 0);
  ::DragAcceptFiles(m_window, TRUE);
  m_controller.setView(this);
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
      m_controller.start();
      break;
    case IDOK:      // the close button, or Enter outside a button
    case IDCANCEL:  // Escape or the close box
      close(control);
      break;
    default:
      break;
  }
}

void MainDialog::pickFile(FileRow row) {
  const std::wstring filter = pickerFilter();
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
  // The run holds the dialog's thread: paint the text now, so that it is seen meanwhile.
  ::UpdateWindow(::GetDlgItem(m_window, IDC_STATUS));
}

void MainDialog::showBusy(bool busy) {
  if (busy == m_busy) return;
  m_busy = busy;
  if (busy) {
    m_cursorBeforeBusy = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return;
  }
  // The dialog takes no input while a run holds it: clicks and keys that came meanwhile
  // (a second press of the start button) are dropped, not carried out afterwards.
  MSG pending;
  while (::PeekMessageW(&pending, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (::PeekMessageW(&pending, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  ::SetCursor(m_cursorBeforeBusy != nullptr ? m_cursorBeforeBusy
                                            : ::LoadCursorW(nullptr, IDC_ARROW));
}

void MainDialog::showFailure(const Failure& failure) {
  // A message box has no details button: the cause stands below the message.
  std::wstring text = shownText(failure.message);
  if (!failure.detail.empty()) text += L"\n\n" + shownText(failure.detail);
  const UINT icon = failure.icon == FailureIcon::Warning ? MB_ICONWARNING : MB_ICONINFORMATION;
  m_showMessage(m_window, text, toUtf16(failure.caption), MB_OK | icon);
}

}  // namespace orvanto::app::win32
