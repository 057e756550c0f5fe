/*
 * Starts the program through CreateProcessW with a quoted command line, a Unicode environment
 * block and inherited standard handles. The constructor keeps the process handle, on which the
 * other methods wait, read the exit code or terminate; the destructor waits for the end before
 * closing it. ended() is the one place that fetches the exit code, and finish() goes through it
 * after its blocking wait, so m_status and m_ended change together.
 */
#include "support/batch_command.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>

#include "platform/windows_text.h"

namespace orvanto::testing {

namespace {

using platform::toUtf16;
using platform::windowsPath;

// Windows variable names ignore case, so "Lang=fr" matches too. The whole name is compared:
// "LANGUAGES=x" does not match. Entries that begin with "=" have an empty name here and are kept.
bool isLanguageVariable(std::wstring_view entry) {
  const std::wstring_view name = entry.substr(0, entry.find(L'='));
  for (const std::wstring_view variable : {L"LC_ALL", L"LC_MESSAGES", L"LANG", L"LANGUAGE"}) {
    if (name.size() == variable.size() &&
        std::equal(name.begin(), name.end(), variable.begin(),
                   [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); })) {
      return true;
    }
  }
  return false;
}

// The handle is inheritable, as a standard handle of the child must be. Sharing for reading and
// writing lets the test open a log while the child still holds it.
HANDLE inheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(windowsPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The program as a full path: the child may start in another folder.
std::wstring programPath() {
  const std::wstring program = toUtf16(ORVANTO_CONVERT_BIN);
  // With a size of 0 the call returns the length including the final NUL; the second call returns
  // it without, hence the resize.
  const DWORD needed = ::GetFullPathNameW(program.c_str(), 0, nullptr, nullptr);
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(program.c_str(), needed, full.data(), nullptr);
  full.resize(length);
  return full;
}

}  // namespace

// The test's environment without the variables that choose the language, plus LANG, as the
// block that CreateProcessW takes: entries ending in NUL, one more NUL at the end.
std::wstring environmentWithLanguage(const std::string& lang) {
  std::wstring block;
  wchar_t* environment = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = environment; entry != nullptr && *entry != L'\0';
       entry += std::wcslen(entry) + 1) {
    if (!isLanguageVariable(entry)) {
      block += entry;
      block += L'\0';
    }
  }
  if (environment != nullptr) ::FreeEnvironmentStringsW(environment);
  if (!lang.empty()) {
    block += L"LANG=" + toUtf16(lang);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

std::wstring quotedArgument(const std::wstring& argument) {
  // An empty argument needs quotes, or it would vanish from the command line. Backslashes alone
  // need none: C:\a\b stays bare.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  // Backslashes are literal except before a quote, where each one needs its double.
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
    } else if (c == L'"') {
      quoted.append(2 * backslashes + 1, L'\\');
      backslashes = 0;
    } else {
      backslashes = 0;
    }
    quoted += c;
  }
  quoted.append(backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

BatchCommand::BatchCommand(const std::vector<std::string>& args, const CommandOptions& options) {
  const std::wstring program = programPath();
  std::wstring commandLine = quotedArgument(program);
  for (const std::string& arg : args) commandLine += L" " + quotedArgument(toUtf16(arg));
  std::wstring environment = environmentWithLanguage(options.lang);
  for (const std::string& entry : options.environment) {
    // Inserted before the NUL that ends the block, so that one stays last: A=1,NUL,NUL becomes
    // A=1,NUL,B=2,NUL,NUL.
    environment.insert(environment.size() - 1, toUtf16(entry) + L'\0');
  }
  const std::wstring workDir = toUtf16(options.workDir);

  const HANDLE input = inheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = options.stdoutHandle != nullptr
                         ? static_cast<HANDLE>(options.stdoutHandle)
                         : inheritableFile(m_out, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = inheritableFile(m_err, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = input;
  startup.hStdOutput = out;
  startup.hStdError = err;
  // Without a console of its own the child has none: the test programs run without one.
  const DWORD flags =
      CREATE_UNICODE_ENVIRONMENT | (options.ownConsole ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. Handle
  // inheritance must be on for the three standard handles to reach the child.
  const bool started = ::CreateProcessW(
      program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, environment.data(),
      workDir.empty() ? nullptr : workDir.c_str(), &startup, &process);
  ::CloseHandle(input);
  // The child has its own copies by now. A handle passed in by the caller remains the caller's to
  // close.
  if (options.stdoutHandle == nullptr) ::CloseHandle(out);
  ::CloseHandle(err);
  if (started) {
    ::CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_pid = process.dwProcessId;
  } else {
    // A failed start looks like a process that exited with 127, the status the POSIX child uses
    // when execve fails.
    m_ended = true;
    m_status = 127;
  }
}

BatchCommand::~BatchCommand() {
  if (m_process != nullptr) {
    if (!m_ended) finish();
    ::CloseHandle(m_process);
  }
}

void BatchCommand::terminate() {
  if (m_process != nullptr && !m_ended) ::TerminateProcess(m_process, 1);
}

bool BatchCommand::ended() {
  // A timeout of 0 only asks. The exit code is read after the end is certain, since a running
  // process reports STILL_ACTIVE.
  if (!m_ended && m_process != nullptr && ::WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) {
    DWORD code = 0;
    ::GetExitCodeProcess(m_process, &code);
    m_status = static_cast<int>(code);
    m_ended = true;
  }
  return m_ended;
}

CommandResult BatchCommand::finish() {
  CommandResult result;
  if (m_process != nullptr && !m_ended) {
    ::WaitForSingleObject(m_process, INFINITE);
    ended();
  }
  result.exited = m_ended;
  result.status = m_status;
  result.out = std::filesystem::exists(pathOf(m_out)) ? readFile(m_out) : std::string();
  result.err = std::filesystem::exists(pathOf(m_err)) ? readFile(m_err) : std::string();
  return result;
}

CommandResult runBatchCommand(const std::vector<std::string>& args, const CommandOptions& options) {
  BatchCommand command(args, options);
  return command.finish();
}

}  // namespace orvanto::testing
