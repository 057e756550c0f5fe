#pragma once

// Text and paths between the program's UTF-8 byte strings and the UTF-16 of the wide
// Windows functions. Windows only.
#if !defined(_WIN32)
#error "platform/windows_text.h is for Windows builds only"
#endif

#include <string>
#include <string_view>

namespace orvanto::platform {

// UTF-8 to UTF-16 and back. A byte sequence that is not UTF-8 (or a lone surrogate) becomes
// U+FFFD.
std::wstring toUtf16(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

// A UTF-8 path in the form the wide file functions take. A path that the plain form cannot
// hold (260 characters and more, less room for a file name in a folder) is made absolute
// and given the extended-length prefix "\\?\" (or "\\?\UNC\" for a share), which lifts the
// limit whatever the system's long-path setting; every other path is handed over as it
// is, relative or not.
std::wstring windowsPath(const std::string& path);

}  // namespace orvanto::platform
