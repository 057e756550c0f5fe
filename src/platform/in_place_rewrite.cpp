#include "platform/in_place_rewrite.h"

#include <stdexcept>

#include "platform/file_system.h"

namespace orvanto::platform {

namespace {

bool sameFile(const std::string& a, const std::string& b) {
  return a == b || sameExistingFile(a, b);
}

// Records a note; without memory for it the restore goes on all the same.
void addNote(std::vector<RestoreNote>& notes, RestoreNote::Kind kind, const std::string& keptIn,
             const FileError* failure) noexcept {
  try {
    notes.push_back({kind, keptIn, failure ? std::optional<FileError>(*failure) : std::nullopt});
  } catch (...) {
  }
}

}  // namespace

RewriteRefused::RewriteRefused(Reason reason, std::string path, std::string backupPath,
                               std::string otherInput)
    : std::runtime_error(path + ": in-place rewrite refused"),
      m_reason(reason),
      m_path(std::move(path)),
      m_backupPath(std::move(backupPath)),
      m_otherInput(std::move(otherInput)) {}

InPlaceRewrite::InPlaceRewrite(std::string path, std::string backupPath,
                               const std::string& otherInput)
    : m_path(std::move(path)), m_backupPath(std::move(backupPath)) {
  using Reason = RewriteRefused::Reason;
  auto refuse = [&](Reason reason) {
    throw RewriteRefused(reason, m_path, m_backupPath, otherInput);
  };
  if (m_path.empty()) refuse(Reason::NoPathChosen);
  if (m_backupPath.empty()) refuse(Reason::NoBackupName);
  // The earlier backup is set aside and the file renamed onto the backup name: that name
  // must never be the file itself or the other input.
  if (sameFile(m_backupPath, m_path)) refuse(Reason::BackupIsThePath);
  if (sameFile(m_backupPath, otherInput)) refuse(Reason::BackupIsTheInput);
  // The other input would no longer be there once the file is renamed.
  if (sameFile(m_path, otherInput)) refuse(Reason::SameAsInput);
  // A folder would be renamed to the backup name and back for nothing.
  if (isDirectory(m_path)) refuse(Reason::IsAFolder);
  if (!pathExists(m_path)) refuse(Reason::Missing);
}

InPlaceRewrite::~InPlaceRewrite() { rollback(); }

LineReader& InPlaceRewrite::start() {
  // The backup of an earlier run is removed only once the rewrite is committed: a rewrite
  // that fails leaves it as it was, since it may hold the only copy of earlier data. One
  // that cannot be set aside (a folder, no right) stays and stops the rename below.
  if (pathExists(m_backupPath) && !isDirectory(m_backupPath)) {
    try {
      m_earlierBackup = renameAside(m_backupPath, "old");
    } catch (const FileError&) {
    }
  }
  renameNoReplace(m_path, m_backupPath);
  m_renamed = true;
  return m_backup.emplace(m_backupPath);
}

LineWriter& InPlaceRewrite::newFile() {
  if (!m_renamed) throw std::logic_error("InPlaceRewrite::newFile() before start()");
  return m_newFile.emplace(m_path, StagedFile::Placing::NeverReplacing).writer();
}

void InPlaceRewrite::commit() {
  if (!m_backup || !m_newFile) throw std::logic_error("InPlaceRewrite::commit() before newFile()");
  m_backup->close();
  m_newFile->commit();
  m_finished = true;
  if (!m_earlierBackup.empty()) {
    try {
      removeFile(m_earlierBackup);
    } catch (const FileError&) {
      // The rewrite is complete; the earlier backup merely stays beside the new one.
    }
  }
}

std::vector<RestoreNote> InPlaceRewrite::rollback() noexcept {
  std::vector<RestoreNote> notes;
  if (m_finished) return notes;
  m_finished = true;
  if (m_backup) m_backup->closeQuietly();
  if (m_newFile) {
    // A partial file that cannot be removed stays under its own name, out of the way.
    if (const std::optional<FileError> failure = m_newFile->discard()) {
      addNote(notes, RestoreNote::Kind::NewFileKept, m_newFile->path(), &*failure);
    }
  }
  bool restored = true;
  if (m_renamed) {
    try {
      renameNoReplace(m_backupPath, m_path);
    } catch (const FileError& error) {
      restored = false;
      addNote(notes, RestoreNote::Kind::ContentsKeptInBackup, m_backupPath, &error);
    } catch (...) {
      restored = false;
      addNote(notes, RestoreNote::Kind::ContentsKeptInBackup, m_backupPath, nullptr);
    }
  }
  if (!m_earlierBackup.empty()) {
    if (!restored) {
      // The backup name holds the file's contents now.
      addNote(notes, RestoreNote::Kind::EarlierBackupKept, m_earlierBackup, nullptr);
    } else {
      try {
        renameNoReplace(m_earlierBackup, m_backupPath);
      } catch (const FileError& error) {
        addNote(notes, RestoreNote::Kind::EarlierBackupKept, m_earlierBackup, &error);
      } catch (...) {
        addNote(notes, RestoreNote::Kind::EarlierBackupKept, m_earlierBackup, nullptr);
      }
    }
  }
  return notes;
}

FileError InPlaceRewrite::attributed(const FileError& error) const {
  return m_newFile ? m_newFile->attributed(error) : error;
}

}  // namespace orvanto::platform
