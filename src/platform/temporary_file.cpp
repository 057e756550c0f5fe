/*
 * Holds a name in the temporary folder for an object's lifetime, and copies files through a
 * StagedFile so that the target changes only once the copy is complete.
 */
#include "platform/temporary_file.h"

#include <memory>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/raw_file.h"
#include "platform/staged_file.h"

namespace orvanto::platform {

TemporaryFile::TemporaryFile(std::string_view stem, std::string_view tag) {
  const std::string base = pathInTemporaryFolder(std::string(stem));
  m_path = claimNameBeside(
      base, tag, [](const std::string& name) { RawFile(name, RawFile::Mode::CreateNew).close(); });
}

TemporaryFile::~TemporaryFile() {
  try {
    removeFile(m_path);
  } catch (...) {
    // Left over in the temporary folder, where the system clears it in time.
  }
}

void copyFile(const std::string& from, const std::string& to) {
  RawFile source(from, RawFile::Mode::Read);
  StagedFile copy(to, StagedFile::Placing::Replacing);
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  const std::unique_ptr<char[]> buffer(new char[kChunk]);
  try {
    // A read of 0 bytes ends the loop. With full reads, 150000 bytes arrive as 65536, 65536 and
    // 18928.
    while (const std::size_t got = source.read(buffer.get(), kChunk)) {
      copy.writer().write(std::string_view(buffer.get(), got));
    }
  } catch (const FileError& error) {
    throw copy.attributed(error);
  }
  source.close();
  // An exception before this point makes the destructor of copy remove the staged file.
  copy.commit();
}

}  // namespace orvanto::platform
