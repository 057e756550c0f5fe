/*
 * Each platform gets its own version of the argument list, the terminal check and the stream
 * set-up. On Windows the constructor and destructor of StandardStreams form a pair around the
 * program's output, joined by m_previousCodePage; on POSIX both do nothing.
 */
#include "platform/program_start.h"

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which they build on:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <initializer_list>

#include "platform/windows_text.h"
#else
#include <unistd.h>
#endif

namespace orvanto::platform {

#if defined(_WIN32)

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  // Starts at 1 because entry 0 is the program's name.
  for (int i = 1; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

bool standardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != FALSE;
}

StandardStreams::StandardStreams() {
  // A process started without standard streams has no descriptors for them.
  for (FILE* stream : {stdout, stderr}) {
    if (const int descriptor = ::_fileno(stream); descriptor >= 0) {
      ::_setmode(descriptor, _O_BINARY);
    }
  }
  // GetConsoleOutputCP gives 0 when the process has no console.
  if (const UINT codePage = ::GetConsoleOutputCP(); codePage != 0 && codePage != CP_UTF8) {
    // Remembered only when the switch succeeded, so the destructor restores nothing that was not
    // changed.
    if (::SetConsoleOutputCP(CP_UTF8)) m_previousCodePage = codePage;
  }
}

StandardStreams::~StandardStreams() {
  if (m_previousCodePage != 0) {
    // Text still buffered is UTF-8 and must reach the console before the old code page returns.
    std::fflush(stdout);
    std::fflush(stderr);
    ::SetConsoleOutputCP(m_previousCodePage);
  }
}

#else

std::vector<std::string> programArguments(int argc, char** argv) {
  // With argc 3 the range holds argv[1] and argv[2]; with argc 0 both ends are argv and the list
  // is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

StandardStreams::StandardStreams() = default;
StandardStreams::~StandardStreams() = default;

#endif

}  // namespace orvanto::platform
