// The program orvanto.exe as a user starts it: with the example pair on its command line (in
// a folder and under a name with umlauts, handed over in the wide command line), driven from
// outside through its window as clicks would drive it. The test reads the fields and the
// status line of the program's window, checks the converted file, and closes the failure box
// and the dialog. Needs a display (under wine: an X server).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/resource.h"
#include "platform/windows_text.h"
#include "support/batch_command.h"
#include "support/test_files.h"

namespace orvanto::testing {
namespace {

using platform::toUtf16;
using platform::toUtf8;
using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // for the window to appear, a run to end

// The example pair of the distribution, and a pair of the fixtures with its result in test
// mode.
const std::string kExamples = fixture("../../examples");
const std::string kFrenchModel = fixture("conversion/french-model");

std::string example(const std::string& name) { return kExamples + "/" + name; }

// The text of a window of another process.
std::string textOf(HWND window) {
  wchar_t text[4096] = {};
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 10000, &length)) {
    return "<no answer>";
  }
  return toUtf8(std::wstring(text, length));
}

// A top-level dialog window of the process, other than `besides`, or null.
HWND dialogOf(DWORD process, HWND besides = nullptr) {
  struct Search {
    DWORD process;
    HWND besides;
    HWND found;
  } search{process, besides, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* search = reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, 16);
        if (owner == search->process && window != search->besides && ::IsWindowVisible(window) &&
            std::wstring(name) == L"#32770") {
          search->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits until `ready` gives a value, for at most kPatience.
template <typename Ready>
auto waitFor(Ready ready) -> decltype(ready()) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    if (auto value = ready()) return value;
    if (std::chrono::steady_clock::now() > until) return {};
    std::this_thread::sleep_for(50ms);
  }
}

// orvanto.exe, started with `args` and LANG=`lang`.
class DialogProgram {
 public:
  DialogProgram(const std::vector<std::string>& args, const std::string& lang) {
    const std::wstring program = toUtf16(ORVANTO_DIALOG_BIN);
    std::wstring commandLine = quotedArgument(program);
    for (const std::string& arg : args) commandLine += L" " + quotedArgument(toUtf16(arg));
    std::wstring environment = environmentWithLanguage(lang);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                         CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                         &process)) {
      ::CloseHandle(process.hThread);
      m_process = process.hProcess;
      m_id = process.dwProcessId;
      ::WaitForInputIdle(m_process, 30000);
      window = waitFor([this] { return dialogOf(m_id); });
    }
  }
  ~DialogProgram() {
    if (m_process == nullptr) return;
    if (::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) ::TerminateProcess(m_process, 99);
    ::WaitForSingleObject(m_process, INFINITE);
    ::CloseHandle(m_process);
  }
  DialogProgram(const DialogProgram&) = delete;
  DialogProgram& operator=(const DialogProgram&) = delete;

  std::string text(int control) const { return textOf(::GetDlgItem(window, control)); }
  // A click on a button, as the mouse gives it.
  void click(int control) const { ::PostMessageW(::GetDlgItem(window, control), BM_CLICK, 0, 0); }
  // The status line once it shows `expected`, or what it shows after kPatience.
  std::string statusOnce(const std::string& expected) const {
    waitFor([&] { return text(IDC_STATUS) == expected; });
    return text(IDC_STATUS);
  }
  // A message box over the dialog, once it has appeared.
  HWND messageBox() const {
    return waitFor([this] { return dialogOf(m_id, window); });
  }
  // The exit code once the program has ended, or none.
  std::optional<DWORD> exitCode() const {
    if (::WaitForSingleObject(m_process, 30000) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(m_process, &code);
    return code;
  }

  HWND window = nullptr;

 private:
  HANDLE m_process = nullptr;
  DWORD m_id = 0;
};

// A pair (by default the example pair) in "Vermessung Zürich", the mutation named
// "Mutation ä 1.itf".
struct ExampleFolder {
  explicit ExampleFolder(const std::string& source = kExamples) {
    std::filesystem::create_directory(pathOf(folder));
    writeFile(original, readFile(source + "/original.itf"));
    writeFile(mutation, readFile(source + "/mutation.itf"));
  }

  ScratchDir dir;
  std::string folder = dir.file("Vermessung Z\u00fcrich");
  std::string original = folder + "\\original.itf";
  std::string mutation = folder + "\\Mutation \u00e4 1.itf";
};

struct RunCase {
  const char* name;
  std::string source;    // the folder of the pair
  std::string expected;  // the result, in that folder
  std::string lang;
  bool testMode;
  std::string caption;  // of the start button
  std::string done;     // the status line at the end
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class DialogProgramRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(DialogProgramRun, ConvertsTheExamplePairGivenOnTheCommandLine) {
  const RunCase& c = GetParam();
  const ExampleFolder files(c.source);
  std::vector<std::string> args{files.original, files.mutation};
  if (c.testMode) args.push_back("-t");
  DialogProgram program(args, c.lang);
  ASSERT_NE(program.window, nullptr) << "no dialog appeared";

  EXPECT_EQ(textOf(program.window), "Mutation");
  EXPECT_EQ(program.text(IDC_START), c.caption);
  EXPECT_EQ(program.text(IDC_ORIGINAL_PATH), files.original);
  EXPECT_EQ(program.text(IDC_MUTATION_PATH), files.mutation);
  EXPECT_EQ(program.text(IDC_STATUS), "");
  // Nothing starts before the start button is pressed.
  EXPECT_EQ(readFile(files.mutation), readFile(c.source + "/mutation.itf"));

  program.click(IDC_START);
  EXPECT_EQ(program.statusOnce(c.done), c.done);
  EXPECT_EQ(readFile(files.mutation), readFile(c.source + "/" + c.expected));
  EXPECT_EQ(readFile(files.folder + "\\Mutation \u00e4 1.bak"),
            readFile(c.source + "/mutation.itf"));

  program.click(IDOK);
  EXPECT_EQ(program.exitCode(), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DialogProgramRun,
    ::testing::Values(RunCase{"ExamplesGerman", kExamples, "expected.itf", "de_CH.UTF-8", false,
                              "Starte Konversion", "Konvertierung erfolgreich abgeschlossen"},
                      RunCase{"ExamplesFrench", kExamples, "expected.itf", "fr_CH.UTF-8", false,
                              "Lancer la conversion", "Conversion terminer avec succes"},
                      RunCase{"FrenchModelTestMode", kFrenchModel, "expected-test-mode.itf",
                              "de_CH.UTF-8", true, "Starte Konversion",
                              "Konvertierung im Testmodus erfolgreich abgeschlossen. "}),
    [](const auto& info) { return std::string(info.param.name); });

// Several mutation files after the original on the command line: the row names their
// count, a start converts each, the status line counts them and the list of results gives
// each file's outcome.
TEST(DialogProgramSeveral, ConvertsEveryMutationFileGivenOnTheCommandLine) {
  const ExampleFolder files;
  const std::string second = files.folder + "\\Mutation \u00e9 2.itf";
  writeFile(second, readFile(example("mutation.itf")));
  DialogProgram program({files.original, files.mutation, second}, "de_CH.UTF-8");
  ASSERT_NE(program.window, nullptr) << "no dialog appeared";
  EXPECT_EQ(program.text(IDC_ORIGINAL_PATH), files.original);
  EXPECT_EQ(program.text(IDC_MUTATION_PATH), "2 Mutationsdateien");

  program.click(IDC_START);
  EXPECT_EQ(program.statusOnce("2 konvertiert, 0 fehlgeschlagen"),
            "2 konvertiert, 0 fehlgeschlagen");
  for (const std::string& mutation : {files.mutation, second}) {
    EXPECT_EQ(readFile(mutation), readFile(example("expected.itf"))) << mutation;
  }
  const HWND list = ::GetDlgItem(program.window, IDC_RESULTS);
  EXPECT_TRUE(::IsWindowVisible(list));
  EXPECT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 2);

  program.click(IDOK);
  EXPECT_EQ(program.exitCode(), std::optional<DWORD>(0));
}

TEST(DialogProgramFailure, ShowsTheMessageAndTheCauseInABoxWithAnOkButton) {
  const ExampleFolder files;
  DialogProgram program({files.original, files.mutation}, "de_CH.UTF-8");
  ASSERT_NE(program.window, nullptr) << "no dialog appeared";
  std::filesystem::remove(pathOf(files.mutation));

  program.click(IDC_START);
  const HWND box = program.messageBox();
  ASSERT_NE(box, nullptr) << "no message box appeared";
  EXPECT_EQ(::GetWindow(box, GW_OWNER), program.window);
  EXPECT_EQ(textOf(box), "Fehler");
  // The message text of a message box is its static control 0xFFFF.
  EXPECT_EQ(textOf(::GetDlgItem(box, 0xFFFF)),
            "Es ist ein Fehler aufgetreten. Konvertierung angebrochen\n\n" + files.mutation +
                ": Mutationsdatei nicht gefunden");
  ::PostMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_TRUE(waitFor([&] { return !::IsWindow(box); }));
  EXPECT_EQ(program.text(IDC_STATUS), "");

  // The close box ends the program too.
  ::PostMessageW(program.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.exitCode(), std::optional<DWORD>(0));
  EXPECT_EQ(readFile(files.original), readFile(example("original.itf")));
}

}  // namespace
}  // namespace orvanto::testing
