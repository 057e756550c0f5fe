#include "app/win32/main_dialog.h"

#include <commctrl.h>
#include <objbase.h>
#include <shobjidl.h>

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

// The summary area shows this many lines at most, the list of results this many files;
// more scroll.
constexpr int kSummaryLinesShown = 8;
constexpr int kResultLinesShown = 6;
// The space between the summary area and the list of results below it, in dialog units.
constexpr int kResultsGap = 3;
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

// The shell's folder picker (a file dialog that picks folders), opening in `folder`.
std::optional<std::wstring> defaultPickFolder(HWND owner, const std::wstring& folder) {
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::optional<std::wstring> chosen;
  IFileOpenDialog* dialog = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog)))) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    IShellItem* start = nullptr;
    if (!folder.empty() &&
        SUCCEEDED(::SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(&start)))) {
      dialog->SetFolder(start);
      start->Release();
    }
    IShellItem* result = nullptr;
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&result))) {
      PWSTR path = nullptr;
      if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        chosen = path;
        ::CoTaskMemFree(path);
      }
      result->Release();
    }
    dialog->Release();
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return chosen;
}

// The files an open-file dialog that allows several chose, from its buffer: the one path,
// or the folder followed by each file's name, each ending in NUL, the last in a second one.
std::vector<std::wstring> chosenFiles(const std::wstring& buffer) {
  std::vector<std::wstring> parts;
  for (std::size_t at = 0; at < buffer.size() && buffer[at] != L'\0';) {
    const std::size_t end = std::min(buffer.find(L'\0', at), buffer.size());
    parts.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  if (parts.size() < 2) return parts;
  std::wstring folder = parts.front();
  if (folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> files;
  for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
  return files;
}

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
                                ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&controls);
}

// The tool of the tooltip over the mutation row's field, with `text`.
TTTOOLINFOW mutationTool(HWND dialog, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(::GetDlgItem(dialog, IDC_MUTATION_PATH));
  tool.lpszText = const_cast<wchar_t*>(text);
  return tool;
}

// The resource number of each captioned control of the template; 0 for the window itself.
int controlId(DialogControl control) {
  switch (control) {
    case DialogControl::Window:
      return 0;
    case DialogControl::Heading:
      return IDC_SELECT_FILES_LABEL;
    case DialogControl::OriginalLabel:
      return IDC_ORIGINAL_LABEL;
    case DialogControl::MutationLabel:
      return IDC_MUTATION_LABEL;
    case DialogControl::SelectOriginal:
      return IDC_SELECT_ORIGINAL;
    case DialogControl::SelectMutation:
      return IDC_SELECT_MUTATION;
    case DialogControl::StatusLabel:
      return IDC_STATUS_LABEL;
    case DialogControl::SaveReport:
      return IDC_SAVE_REPORT;
    case DialogControl::Map:
      return IDC_MAP;
    case DialogControl::Start:
      return IDC_START;
    case DialogControl::Preview:
      return IDC_PREVIEW;
    case DialogControl::Close:
      return IDOK;
  }
  return 0;
}

// Puts the window in the middle of the work area of its screen (without the task bar).
void centreOnScreen(HWND window) {
  RECT bounds{};
  ::GetWindowRect(window, &bounds);
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen)) return;
  const RECT& work = screen.rcWork;
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  const int x = std::max<int>(work.left, work.left + (work.right - work.left - width) / 2);
  const int y = std::max<int>(work.top, work.top + (work.bottom - work.top - height) / 2);
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON programIcon(int sizeX, int sizeY) {
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_ORVANTO),
                                         IMAGE_ICON, ::GetSystemMetrics(sizeX),
                                         ::GetSystemMetrics(sizeY), 0));
}

}  // namespace

MainDialog::MainDialog(DialogController& controller)
    : m_controller(controller),
      m_openMap([](HWND, const std::shared_ptr<const MapContent>&) {}),
      m_closeMap([] {}),
      m_pickFile(defaultPickFile),
      m_pickSaveFile(defaultPickSaveFile),
      m_pickFolder(defaultPickFolder),
      m_showMessage(defaultShowMessage) {}

MainDialog::~MainDialog() {
  if (m_window != nullptr) ::DestroyWindow(m_window);
  m_controller.setView(nullptr);
  if (m_largeIcon != nullptr) ::DestroyIcon(m_largeIcon);
  if (m_smallIcon != nullptr) ::DestroyIcon(m_smallIcon);
}

void MainDialog::setFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }

void MainDialog::setSavePicker(SavePicker picker) { m_pickSaveFile = std::move(picker); }

void MainDialog::setFolderPicker(FolderPicker picker) { m_pickFolder = std::move(picker); }

void MainDialog::setMessagePresenter(MessagePresenter presenter) {
  m_showMessage = std::move(presenter);
}

void MainDialog::setMapOpener(MapOpener opener) { m_openMap = std::move(opener); }

void MainDialog::setMapCloser(MapCloser closer) { m_closeMap = std::move(closer); }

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
      if (LOWORD(wParam) == IDC_RESULTS && HIWORD(wParam) == LBN_SELCHANGE) chooseResult();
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

  for (const ControlCaption& entry : m_controller.captions()) {
    const int control = controlId(entry.control);
    if (control == 0) {
      ::SetWindowTextW(m_window, toUtf16(entry.caption).c_str());
    } else {
      setText(m_window, control, entry.caption);
    }
  }
  fitButtonsToCaptions();
  centreOnScreen(m_window);

  // No button is the default: Enter on a button presses it, anywhere else it sends IDOK,
  // the close button's command.
  ::SendMessageW(m_window, DM_SETDEFID, 0, 0);
  ::DragAcceptFiles(m_window, TRUE);

  // The paths of several mutation files, over the row's field; one a line.
  m_tooltip =
      ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window,
                        nullptr, ::GetModuleHandleW(nullptr), nullptr);
  TTTOOLINFOW tool = mutationTool(m_window, L"");
  ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, ::GetSystemMetrics(SM_CXSCREEN) / 2);
  m_controller.setView(this);
}

void MainDialog::fitButtonsToCaptions() {
  // The template's buttons suit the German captions; a longer caption (the French ones)
  // widens its button instead of being cut off. The column of buttons on the right keeps
  // one width and its left edge, and the dialog grows by as much to the right; the start
  // button and the preview button beside it grow into the free space on their right.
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
                                             IDC_SAVE_REPORT, IDC_MAP, IDOK};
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

  // The preview button keeps its distance from the start button.
  const RECT start = boundsOf(m_window, IDC_START);
  const RECT preview = boundsOf(m_window, IDC_PREVIEW);
  const int between = static_cast<int>(preview.left - start.right);
  const int room = static_cast<int>(boundsOf(m_window, IDOK).left - gap - start.left);
  const int previewWidth =
      std::max(static_cast<int>(preview.right - preview.left), neededWidth(IDC_PREVIEW));
  const int startWidth = std::max(static_cast<int>(start.right - start.left),
                                  std::min(neededWidth(IDC_START), room - between - previewWidth));
  setWidth(IDC_START, startWidth);
  ::SetWindowPos(::GetDlgItem(m_window, IDC_PREVIEW), nullptr, start.left + startWidth + between,
                 preview.top, previewWidth, preview.bottom - preview.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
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
    case IDC_PREVIEW:
      if (!m_controller.running()) m_controller.preview();
      break;
    case IDC_SAVE_REPORT:
      saveReport();
      break;
    case IDC_MAP:
      if (const std::shared_ptr<const MapContent> map = m_controller.map())
        m_openMap(m_window, map);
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
  // In the folder of the row's path, else of the other row's.
  const std::wstring folder = toUtf16(m_controller.pickerFolder(row));
  request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  // The mutation row takes several files.
  if (row == FileRow::Mutation) request.Flags |= OFN_ALLOWMULTISELECT;
  std::vector<std::string> paths;
  if (m_pickFile(request)) {
    for (const std::wstring& file : chosenFiles(chosen)) paths.push_back(toUtf8(file));
  }
  m_controller.takePickedFiles(row, paths);
}

void MainDialog::saveReport() {
  if (!m_controller.canSaveReport()) return;
  if (m_controller.savesReportsIntoAFolder()) {
    const std::optional<std::wstring> folder =
        m_pickFolder(m_window, toUtf16(m_controller.suggestedReportFolder()));
    if (folder && !folder->empty()) m_controller.saveReports(toUtf8(*folder));
    return;
  }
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

void MainDialog::chooseResult() {
  const LRESULT chosen = ::SendDlgItemMessageW(m_window, IDC_RESULTS, LB_GETCURSEL, 0, 0);
  if (chosen != LB_ERR) m_controller.chooseResult(static_cast<std::size_t>(chosen));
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

void MainDialog::showMutationFiles(const MutationFiles& files) {
  // Several files: the field names their count, the tooltip every path.
  std::wstring paths;
  if (!files.count.empty()) {
    setText(m_window, IDC_MUTATION_PATH, files.count);
    for (const std::string& path : files.paths) {
      if (!paths.empty()) paths += L"\r\n";
      paths += toUtf16(path);
    }
  }
  TTTOOLINFOW tool = mutationTool(m_window, paths.c_str());
  ::SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainDialog::showStatus(const StatusLine& status) {
  ::SetDlgItemTextW(m_window, IDC_STATUS, (toUtf16(status.path) + toUtf16(status.text)).c_str());
}

void MainDialog::showRunning(bool running) {
  setText(m_window, IDC_START,
          running ? m_controller.texts().cancelButton : m_controller.caption(DialogControl::Start));
  for (const int control : {IDC_SELECT_ORIGINAL, IDC_SELECT_MUTATION, IDC_PREVIEW, IDOK}) {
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
  // Of a file that failed, its cause below the message, line by line.
  if (!summary.cause.empty()) {
    if (!text.empty()) text += L"\r\n";
    for (const wchar_t c : shownText(summary.cause)) {
      if (c == L'\n') text += L'\r';
      text += c;
    }
  }
  ::SetWindowTextW(area, text.c_str());
  ::ShowWindow(::GetDlgItem(m_window, IDC_SAVE_REPORT),
               summary.canSaveReport ? SW_SHOWNA : SW_HIDE);
  if (summary.lines.empty()) {
    ::ShowWindow(area, SW_HIDE);
    layOutRunArea();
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
  layOutRunArea();
}

void MainDialog::showResults(const ResultList& results) {
  const HWND list = ::GetDlgItem(m_window, IDC_RESULTS);
  ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const StatusLine& line : results.lines) {
    const std::wstring text = toUtf16(line.path) + toUtf16(line.text);
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (results.lines.empty()) {
    ::ShowWindow(list, SW_HIDE);
    layOutRunArea();
    return;
  }
  // The chosen line selected, which tells the dialog nothing (no LBN_SELCHANGE).
  ::SendMessageW(list, LB_SETCURSEL, results.chosen, 0);
  // As high as its lines, up to kResultLinesShown; more scroll.
  const int lines = std::min(static_cast<int>(results.lines.size()), kResultLinesShown);
  RECT bounds = boundsOf(m_window, IDC_RESULTS);
  RECT client{};
  ::GetClientRect(list, &client);
  const int frame = (bounds.bottom - bounds.top) - (client.bottom - client.top);
  const int itemHeight = static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ::SetWindowPos(list, nullptr, 0, 0, bounds.right - bounds.left, frame + lines * itemHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(list, SW_SHOWNA);
  layOutRunArea();
}

void MainDialog::showMapAvailable(bool available) {
  ::ShowWindow(::GetDlgItem(m_window, IDC_MAP), available ? SW_SHOWNA : SW_HIDE);
  // A new run: the map of the last one goes with it.
  if (!available) m_closeMap();
  layOutRunArea();
}

void MainDialog::layOutRunArea() {
  // The control's own style: the dialog itself may not be shown yet.
  const auto shown = [this](int control) {
    return (::GetWindowLongPtrW(::GetDlgItem(m_window, control), GWL_STYLE) & WS_VISIBLE) != 0;
  };
  // The list of results below the summary area, or in its place when there is none.
  if (shown(IDC_RESULTS)) {
    RECT gap{0, 0, 0, kResultsGap};
    ::MapDialogRect(m_window, &gap);
    const RECT summary = boundsOf(m_window, IDC_SUMMARY);
    ::SetWindowPos(::GetDlgItem(m_window, IDC_RESULTS), nullptr, summary.left,
                   shown(IDC_SUMMARY) ? summary.bottom + gap.bottom : summary.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The buttons keep their place while the summary area and the list, and the report's and
  // the map's buttons beside them, fit above them.
  int bottom = 0;
  for (const int control : {IDC_SUMMARY, IDC_RESULTS, IDC_SAVE_REPORT, IDC_MAP}) {
    if (shown(control)) {
      bottom = std::max(bottom, static_cast<int>(boundsOf(m_window, control).bottom));
    }
  }
  if (bottom == 0) {
    moveButtonsDown(0);
    return;
  }
  RECT gap{0, 0, 0, kSummaryGap};
  ::MapDialogRect(m_window, &gap);
  const int buttonsTop = std::min(boundsOf(m_window, IDC_START).top, boundsOf(m_window, IDOK).top) -
                         m_buttonsMovedDown;
  moveButtonsDown(std::max(0, static_cast<int>(bottom + gap.bottom - buttonsTop)));
}

void MainDialog::moveButtonsDown(int pixels) {
  const int by = pixels - m_buttonsMovedDown;
  if (by == 0) return;
  m_buttonsMovedDown = pixels;
  for (const int button : {IDC_START, IDC_PREVIEW, IDOK}) {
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
