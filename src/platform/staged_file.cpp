/*
 * Writes a new file beside its target and moves it into place once it is complete. The constructor
 * claims the name and opens the writer, finish() flushes and closes it, commit() renames it, and
 * discard(), which the destructor also runs, removes it. m_done is set by both commit() and
 * discard(), so a later discard() has nothing left to do.
 */
#include "platform/staged_file.h"

#include "platform/file_system.h"

namespace orvanto::platform {

StagedFile::StagedFile(std::string target, Placing placing)
    : m_target(std::move(target)), m_placing(placing) {
  try {
    m_path = claimNameBeside(m_target, "tmp", [this](const std::string& name) {
      m_writer.emplace(name, RawFile::Mode::CreateNew);
    });
  } catch (const FileError& error) {
    throw FileError(FileOperation::Create, m_target, error.reason());
  }
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::finish() {
  try {
    m_writer->flushToDiskAndClose();
  } catch (const FileError& error) {
    throw attributed(error);
  }
}

void StagedFile::commit() {
  try {
    m_writer->close();
    if (m_placing == Placing::Replacing) {
      renameReplacing(m_path, m_target);
    } else {
      renameNoReplace(m_path, m_target);
    }
  } catch (const FileError& error) {
    throw attributed(error);
  }
  // Reached only after the rename succeeded; a failed commit leaves the file to discard().
  m_done = true;
}

std::optional<FileError> StagedFile::discard() noexcept {
  if (m_done) return std::nullopt;
  // Set before the removal, so the destructor does not repeat a failed one.
  m_done = true;
  m_writer->closeQuietly();
  std::optional<FileError> failure;
  try {
    removeFile(m_path);
  } catch (const FileError& error) {
    try {
      failure = error;
    } catch (...) {
      // No memory to report it: the file stays under its own name all the same.
    }
  } catch (...) {
  }
  return failure;
}

FileError StagedFile::attributed(const FileError& error) const {
  if (error.path() != m_path) return error;
  const FileOperation operation =
      error.operation() == FileOperation::Rename ? FileOperation::PutInPlace : error.operation();
  return FileError(operation, m_target, error.reason());
}

}  // namespace orvanto::platform
