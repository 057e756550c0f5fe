/*
 * Gives the tests their folders, files and expected texts. Names travel as byte strings, which
 * pathOf and bytesOf convert where std::filesystem comes in. ScratchDir and
 * TemporaryFolderOverride undo their effect in the destructor, so the order of declaration decides
 * which ends first. The override changes a variable of the whole process, so scratch folders
 * created while it lives also land in its folder.
 */
#include "support/test_files.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace orvanto::testing {

std::filesystem::path pathOf(const std::string& bytes) {
#if defined(_WIN32)
  // The path constructor chooses the encoding by character type: the same bytes as char8_t are
  // read as UTF-8.
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()));
#else
  return std::filesystem::path(bytes);
#endif
}

std::string bytesOf(const std::filesystem::path& path) {
#if defined(_WIN32)
  const std::u8string utf8 = path.u8string();
  return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
#else
  return path.string();
#endif
}

#if defined(_WIN32)
namespace {
constexpr const wchar_t* kTemporaryFolderVariable = L"TMP";
}  // namespace

TemporaryFolderOverride::TemporaryFolderOverride(const std::string& folder) {
  // Room for the longest value a Windows environment variable can have.
  std::wstring value(32767, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(kTemporaryFolderVariable, value.data(),
                                                 static_cast<DWORD>(value.size()));
  // A length of 0 means absent or empty; m_before then stays unset and the destructor removes the
  // variable.
  if (length > 0 && length < value.size()) m_before = value.substr(0, length);
  ::SetEnvironmentVariableW(kTemporaryFolderVariable, pathOf(folder).c_str());
}

TemporaryFolderOverride::~TemporaryFolderOverride() {
  ::SetEnvironmentVariableW(kTemporaryFolderVariable, m_before ? m_before->c_str() : nullptr);
}
#else
namespace {
constexpr const char* kTemporaryFolderVariable = "TMPDIR";
}  // namespace

TemporaryFolderOverride::TemporaryFolderOverride(const std::string& folder) {
  // Copied before setenv, which may invalidate the pointer from getenv.
  if (const char* before = std::getenv(kTemporaryFolderVariable)) m_before = before;
  ::setenv(kTemporaryFolderVariable, folder.c_str(), 1);
}

TemporaryFolderOverride::~TemporaryFolderOverride() {
  if (m_before) {
    ::setenv(kTemporaryFolderVariable, m_before->c_str(), 1);
  } else {
    ::unsetenv(kTemporaryFolderVariable);
  }
}
#endif

ScratchDir::ScratchDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("orvanto-test-" + std::to_string(random()));
    // False means the folder already exists, perhaps from another test running now, so the next
    // attempt draws a new number. Other errors throw.
    if (std::filesystem::create_directory(candidate)) {
      m_path = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports a failed removal without throwing, which in a destructor
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes) const {
  const std::string path = file(name);
  writeFile(path, bytes);
  return path;
}

std::string readFile(const std::string& path) {
  // Binary mode keeps CR LF as two bytes on Windows, so comparisons see what is really in the
  // file.
  std::ifstream in(pathOf(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
  // An older, longer file leaves no remainder, as trunc empties it first.
  std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string fixture(const std::string& relativePath) {
  return std::string(ORVANTO_FIXTURES_DIR) + "/" + relativePath;
}

std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  // The last line gets its ending too: "a" and "b" give "a\r\nb\r\n", and an empty list gives an
  // empty text.
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

std::string lf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace orvanto::testing
