#pragma once

#include <windows.h>
// After windows.h, which it builds on:
#include <commdlg.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dialog_controller.h"

namespace orvanto::app::win32 {

// The main dialog as a native Windows dialog, made from the dialog template of
// orvanto.rc: a row for the original file and one for the mutation file, each with a file
// picker, the status line, the summary of the last run with the buttons that save its
// report and open its map, the start button, the preview button and the close button. It sets the
// captions, hands the user's actions to the DialogController and shows what that reports; the
// behaviour lives in the controller.
//
// The dialog stays compact while there is nothing to say: the summary area and its buttons
// are hidden. A summary shows in a read-only area below the status line, as high as its
// lines need (up to kSummaryLinesShown, more scroll); the start, preview and close buttons
// move down and the dialog grows only as far as the area and the buttons beside it need,
// and all go back when the summary goes. The dialog opens in the middle of the screen.
//
// The dialog manager does the keyboard: the template order is the tab order; Enter presses
// the button that has the focus and anywhere else ends the dialog as the close button
// (IDOK) does; Escape and the close box end it too. No button is the default button. A
// file dragged from the Explorer onto a row is taken like a picked one (WM_DROPFILES).
// Texts are UTF-8 on the controller's side, UTF-16 on the window's.
//
// The mutation row takes several files (its picker selects several, several files dropped
// on it): it then shows their count, with every path in its tooltip. After a run over
// several, a list box below the summary gives each file's result; the summary and the map
// are those of the file chosen in it, and the save button saves every report into a folder.
//
// A run goes on off the dialog's thread, which stays responsive: meanwhile the start
// button is a cancel button, Escape and the close box cancel the run instead of ending the
// dialog, the pickers and the close button are disabled, and a run that lasts longer than
// half a second shows a progress bar in the summary's place. What the run has to show
// reaches the dialog's thread as a message of its own (kRunPending).
class MainDialog : private DialogView {
 public:
  // Shows the open-file dialog prepared in `request` (GetOpenFileNameW by default) and
  // returns whether the user chose a file, whose path is then in request.lpstrFile. The
  // mutation row's request allows several (OFN_ALLOWMULTISELECT): request.lpstrFile then
  // holds the one path, or the folder followed by each file's name, each ending in NUL and
  // the last in a second one.
  using FilePicker = std::function<bool(OPENFILENAMEW& request)>;
  // Shows the save dialog prepared in `request` (GetSaveFileNameW by default) and returns
  // whether the user chose a file name, which is then in request.lpstrFile.
  using SavePicker = std::function<bool(OPENFILENAMEW& request)>;
  // Shows a dialog that chooses an existing folder, opening in `folder` (the shell's folder
  // picker by default); returns the folder chosen, none when the user cancelled.
  using FolderPicker =
      std::function<std::optional<std::wstring>(HWND owner, const std::wstring& folder)>;
  // Shows a message box (MessageBoxW by default) and returns once the user has closed it.
  using MessagePresenter = std::function<void(HWND owner, const std::wstring& text,
                                              const std::wstring& caption, UINT style)>;
  // Opens the map window of the last run over `map` (see app/map_model.h), or brings it to
  // the front; by default it does nothing (connectMapWindow() in dialog_program.h opens one).
  using MapOpener = std::function<void(HWND owner, const std::shared_ptr<const MapContent>& map)>;
  // Closes the map window of the last run, if one is open, as the next run begins.
  using MapCloser = std::function<void()>;

  // Shows `controller`, which must outlive the dialog.
  explicit MainDialog(DialogController& controller);
  ~MainDialog();
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  void setFilePicker(FilePicker picker);
  void setSavePicker(SavePicker picker);
  void setFolderPicker(FolderPicker picker);
  void setMessagePresenter(MessagePresenter presenter);
  void setMapOpener(MapOpener opener);
  void setMapCloser(MapCloser closer);

  // Runs the dialog modally and returns once it has been closed.
  void run();
  // Opens the dialog without waiting for it (for tests and tools that drive it with
  // messages); it closes itself like the modal one. Returns its window.
  HWND open();
  // The dialog's window while it is open; null before and after.
  HWND window() const { return m_window; }

  // The message by which the run asks the dialog's thread to show what it has to show.
  static constexpr UINT kRunPending = WM_APP + 1;

 private:
  static INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
  void initialise();
  void command(int control);
  void pickFile(FileRow row);
  void saveReport();
  void chooseResult();
  // Moves the start and close buttons `pixels` below their place in the template and makes
  // the dialog as much higher.
  void moveButtonsDown(int pixels);
  // Moves the buttons below the summary area down as far as the area and the report's and
  // the map's buttons beside it need, or back when none of them shows.
  void layOutRunArea();
  // Widens the buttons whose captions do not fit them, and the dialog as far as needed.
  void fitButtonsToCaptions();
  void takeDrop(HDROP drop);
  void close(int result);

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
  MapOpener m_openMap;
  MapCloser m_closeMap;
  FilePicker m_pickFile;
  SavePicker m_pickSaveFile;
  FolderPicker m_pickFolder;
  MessagePresenter m_showMessage;
  HWND m_window = nullptr;
  bool m_modal = false;
  HICON m_largeIcon = nullptr;
  HICON m_smallIcon = nullptr;
  HWND m_tooltip = nullptr;    // of the mutation row's field; the dialog destroys it
  int m_buttonsMovedDown = 0;  // pixels; 0 in the compact dialog
};

}  // namespace orvanto::app::win32
