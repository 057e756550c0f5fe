#pragma once

#include <string>
#include <string_view>

namespace orvanto::platform {

// A file of the program's own in the system's folder for temporary files, created empty
// under a name that no file had (`stem` + "~xxxxxxxx." + `tag`, see claimNameBeside). The
// destructor removes it; a removal that fails is not reported, the file is only left over.
class TemporaryFile {
 public:
  // Throws FileError when no such file can be created.
  TemporaryFile(std::string_view stem, std::string_view tag);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const noexcept { return m_path; }

 private:
  std::string m_path;
};

// Copies the file `from` to `to`: the copy is written beside `to` and put in its place,
// replacing a file there, only once complete. Failures throw FileError naming the file
// concerned (`to` for anything about the copy).
void copyFile(const std::string& from, const std::string& to);

}  // namespace orvanto::platform
