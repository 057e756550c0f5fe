// UTF-8 and UTF-16 on Windows, and the form of paths for the wide file functions.
#include "platform/windows_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace orvanto::platform {
namespace {

TEST(WindowsText, Utf8AndUtf16RoundTrip) {
  const struct {
    std::string utf8;
    std::wstring utf16;
  } cases[] = {
      {"", L""},
      {"m17.itf", L"m17.itf"},
      {"Vermessung Z\u00fcrich", L"Vermessung Z\u00fcrich"},
      {"Mutation \u00e4 1.itf", L"Mutation \u00e4 1.itf"},
      {"S\u00e9lection \u20ac", L"S\u00e9lection \u20ac"},
      {"\xf0\x9f\x97\xba", L"\xd83d\xddfa"},  // outside the basic plane: a surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(toUtf8(c.utf16), c.utf8) << c.utf8;
  }
  // A byte that is not UTF-8 becomes U+FFFD instead of vanishing.
  EXPECT_EQ(toUtf16("Z\xfc"), L"Z\xfffd");
}

// The current folder as the wide functions see it, with a final separator.
std::wstring currentFolder() {
  std::wstring folder(::GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

TEST(WindowsPath, OnlyPathsTooLongForThePlainFormGetTheExtendedPrefix) {
  const std::string longName(250, 'n');
  const std::wstring wideLongName(250, L'n');
  const struct {
    std::string path;
    std::wstring expected;
  } cases[] = {
      {"m17.itf", L"m17.itf"},
      {"..\\survey/m17.itf", L"..\\survey/m17.itf"},
      {"C:\\survey\\m17.itf", L"C:\\survey\\m17.itf"},
      {"\\\\server\\share\\m17.itf", L"\\\\server\\share\\m17.itf"},
      {"\\\\.\\pipe\\orvanto", L"\\\\.\\pipe\\orvanto"},
      // Long: made absolute, "/" turned into "\", "." and ".." resolved.
      {"C:\\survey/./old/../" + longName + ".itf", L"\\\\?\\C:\\survey\\" + wideLongName + L".itf"},
      {"\\\\server\\share\\" + longName + ".itf",
       L"\\\\?\\UNC\\server\\share\\" + wideLongName + L".itf"},
      {longName + ".itf", L"\\\\?\\" + currentFolder() + wideLongName + L".itf"},
      // Already in the extended form: as it is.
      {"\\\\?\\C:\\" + longName, L"\\\\?\\C:\\" + wideLongName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowsPath(c.path), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace orvanto::platform
