#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace orvanto::testing {

// A path given as bytes, as the program takes paths, and back: on Windows those bytes are
// UTF-8 (the narrow std::filesystem conversions of the C++ library are not), elsewhere they
// pass unchanged.
std::filesystem::path pathOf(const std::string& bytes);
std::string bytesOf(const std::filesystem::path& path);

// A fresh folder for one test, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // Path of a file in the folder, as a byte string.
  std::string file(const std::string& name) const { return bytesOf(m_path / pathOf(name)); }
  // Writes `bytes` to the file `name` in the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path m_path;
};

// Points the system's folder for temporary files (TMPDIR; TMP on Windows) at `folder` (a
// path as bytes) while it lives, and back to what it was at the end.
class TemporaryFolderOverride {
 public:
  explicit TemporaryFolderOverride(const std::string& folder);
  ~TemporaryFolderOverride();
  TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
  TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

 private:
  std::optional<std::filesystem::path::string_type> m_before;  // unset when empty
};

// The whole contents of a file as bytes; throws when it cannot be read.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Path of a fixture file under tests/fixtures.
std::string fixture(const std::string& relativePath);

// Joins lines, each followed by CR LF (the form the converter writes).
std::string crlf(std::initializer_list<std::string> lines);
// Joins lines, each followed by LF.
std::string lf(std::initializer_list<std::string> lines);

}  // namespace orvanto::testing
