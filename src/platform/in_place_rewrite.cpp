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

std::vector<std::string> leftoversOfInterruptedRewrites(const std::string& path,
                                                        const std::string& backupPath) {
  std::vector<std::string> found;
  const auto add = [&found](const std::string& beside, std::string_view tag) {
    if (beside.empty()) return;
    for (std::string& name : namesBeside(beside, tag)) found.push_back(std::move(name));
  };
  add(path, "tmp");
  add(backupPath, "tmp");
  add(backupPath, "old");
  return found;
}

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
  // The backup name is replaced by the old file: it must never be the file's own name or
  // the other input. A second name of the file is fine (an interrupted commit leaves one).
  if (m_backupPath == m_path || sameName(m_backupPath, m_path)) refuse(Reason::BackupIsThePath);
  if (sameFile(m_backupPath, otherInput)) refuse(Reason::BackupIsTheInput);
  if (isDirectory(m_backupPath)) refuse(Reason::BackupIsAFolder);
  // A file converted against itself: nothing would match it but itself.
  if (sameFile(m_path, otherInput)) refuse(Reason::SameAsInput);
  if (isDirectory(m_path)) refuse(Reason::IsAFolder);
  if (!pathExists(m_path)) {
    refuse(pathExists(m_backupPath) ? Reason::MissingBackupKept : Reason::Missing);
  }
}

InPlaceRewrite::~InPlaceRewrite() { rollback(); }

LineReader& InPlaceRewrite::start() {
  LineReader& reader = m_reader.emplace(m_path);
  m_stamp = reader.stamp();
  return reader;
}

LineWriter& InPlaceRewrite::newFile() {
  if (!m_reader) throw std::logic_error("InPlaceRewrite::newFile() before start()");
  return m_newFile.emplace(m_path, StagedFile::Placing::Replacing).writer();
}

void InPlaceRewrite::commit(const CancelToken* cancel) {
  if (!m_reader || !m_newFile) throw std::logic_error("InPlaceRewrite::commit() before newFile()");
  m_reader->close();
  m_newFile->finish();
  if (cancel != nullptr) cancel->throwIfRequested();

  // From here on the commit goes to its end or fails; a cancel no longer stops it.
  if (stampOf(m_path) != m_stamp) {
    throw FileError(FileOperation::PutInPlace, m_path, changedMeanwhileReason());
  }
  // A commit interrupted after its backup took its name leaves the file under both names:
  // the backup is made already.
  if (!sameExistingFile(m_backupPath, m_path)) {
    makeBackupCandidate();
    keepEarlierBackup();
    // The backup's new name and the earlier backup's second name reach the disk before
    // anything is replaced: after a power cut the old file and the earlier backup each
    // still have a name.
    flushFolderOf(m_backupPath);
    try {
      renameReplacing(m_backupCandidate, m_backupPath);
    } catch (const FileError& error) {
      throw FileError(FileOperation::MakeBackup, m_path, error.reason(), m_backupPath);
    }
    m_backupCandidate.clear();
    m_backupReplaced = true;
  }
  m_newFile->commit();
  m_finished = true;

  // The rewrite is complete; what follows only tidies up. A folder that cannot be flushed
  // leaves the new names to the system's own time, and an earlier backup that cannot be
  // removed stays beside the new one.
  try {
    flushFolderOf(m_path);
  } catch (const FileError&) {
  }
  if (!m_earlierBackup.empty()) {
    try {
      removeFile(m_earlierBackup);
    } catch (const FileError&) {
    }
  }
}

// Step 1: the old file under a second name beside the backup, ready to take its name.
void InPlaceRewrite::makeBackupCandidate() {
  try {
    m_backupCandidate = claimNameBeside(m_backupPath, "tmp", [this](const std::string& name) {
      if (!linkFile(m_path, name)) copyToNewFile(m_path, name);
    });
  } catch (const FileError& error) {
    throw FileError(FileOperation::MakeBackup, m_path, error.reason(), m_backupPath);
  }
}

// Step 2: the earlier backup under a name of its own until the commit is done. A folder
// that appeared under the backup name since the start stays and makes the replace of
// step 3 fail.
void InPlaceRewrite::keepEarlierBackup() {
  if (!pathExists(m_backupPath) || isDirectory(m_backupPath)) return;
  m_earlierBackup = claimNameBeside(m_backupPath, "old", [this](const std::string& name) {
    if (!linkFile(m_backupPath, name)) {
      renameNoReplace(m_backupPath, name);
      m_earlierBackupMoved = true;
    }
  });
}

void InPlaceRewrite::removeQuietly(const std::string& path, RestoreNote::Kind kind,
                                   std::vector<RestoreNote>& notes) noexcept {
  try {
    removeFile(path);
  } catch (const FileError& error) {
    addNote(notes, kind, path, &error);
  } catch (...) {
    addNote(notes, kind, path, nullptr);
  }
}

std::vector<RestoreNote> InPlaceRewrite::rollback() noexcept {
  std::vector<RestoreNote> notes;
  if (m_finished) return notes;
  m_finished = true;
  if (m_reader) m_reader->closeQuietly();
  if (m_newFile) {
    // A partial file that cannot be removed stays under its own name, out of the way.
    if (const std::optional<FileError> failure = m_newFile->discard()) {
      addNote(notes, RestoreNote::Kind::NewFileKept, m_newFile->path(), &*failure);
    }
  }
  if (!m_backupCandidate.empty()) {
    removeQuietly(m_backupCandidate, RestoreNote::Kind::SpareFileKept, notes);
  }
  if (m_backupReplaced && m_earlierBackup.empty()) {
    // There was no earlier backup: the backup name goes again.
    removeQuietly(m_backupPath, RestoreNote::Kind::SpareFileKept, notes);
  }
  if (m_earlierBackup.empty()) return notes;
  try {
    if (m_backupReplaced) {
      renameReplacing(m_earlierBackup, m_backupPath);
    } else if (m_earlierBackupMoved) {
      renameNoReplace(m_earlierBackup, m_backupPath);
    } else {
      // A second name only: the earlier backup is under the backup name all along.
      removeQuietly(m_earlierBackup, RestoreNote::Kind::SpareFileKept, notes);
    }
  } catch (const FileError& error) {
    addNote(notes, RestoreNote::Kind::EarlierBackupKept, m_earlierBackup, &error);
  } catch (...) {
    addNote(notes, RestoreNote::Kind::EarlierBackupKept, m_earlierBackup, nullptr);
  }
  return notes;
}

FileError InPlaceRewrite::attributed(const FileError& error) const {
  return m_newFile ? m_newFile->attributed(error) : error;
}

}  // namespace orvanto::platform
