#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "platform/staged_file.h"

namespace orvanto::platform {

// Why an in-place rewrite would not start. No file was touched.
class RewriteRefused : public std::runtime_error {
 public:
  enum class Reason {
    NoPathChosen,      // the path is empty
    NoBackupName,      // no backup name could be formed for the path
    BackupIsThePath,   // the backup name names the file itself
    BackupIsTheInput,  // the backup name names the other input
    SameAsInput,       // the path and the other input name one file
    IsAFolder,         // a folder stands under the path
    Missing,           // no file stands under the path
  };

  RewriteRefused(Reason reason, std::string path, std::string backupPath, std::string otherInput);

  Reason reason() const noexcept { return m_reason; }
  const std::string& path() const noexcept { return m_path; }
  const std::string& backupPath() const noexcept { return m_backupPath; }
  const std::string& otherInput() const noexcept { return m_otherInput; }

 private:
  Reason m_reason;
  std::string m_path;
  std::string m_backupPath;
  std::string m_otherInput;
};

// What a rollback could not put back, and where the data is instead.
struct RestoreNote {
  enum class Kind {
    NewFileKept,           // the unfinished new file could not be removed; it stays beside
    ContentsKeptInBackup,  // the file could not be renamed back; its contents are in the backup
    EarlierBackupKept,     // the earlier backup is not back under the backup name
  };
  Kind kind;
  std::string keptIn;                // the path that holds the data
  std::optional<FileError> failure;  // what failed; none where the step was not tried
};

// Rewrites a file in place and keeps its earlier contents as a backup: either the new file
// takes the path complete, or everything is put back as it was.
//
// The constructor checks the paths and touches nothing. start() sets an earlier backup
// aside ("<backup>~xxxxxxxx.old"), renames the file to its backup name and hands out the
// reader of the backup. newFile() creates the new file beside the path
// ("<path>~xxxxxxxx.tmp") and hands out its writer. commit() closes both, renames the new
// file to the path without replacing anything (a file that appeared there meanwhile stays
// untouched) and removes the earlier backup. rollback() undoes what was done: removes the
// new file, renames the backup back, puts the earlier backup back, and tells what could not
// be restored. A destructor cannot report, so it rolls back quietly, as a last resort only.
class InPlaceRewrite {
 public:
  // Throws RewriteRefused when `path` is empty, no `backupPath` was given, the backup name
  // is the file itself or `otherInput` (another file of the run, which must stay as it is),
  // `path` and `otherInput` are one file, or `path` names a folder or nothing.
  InPlaceRewrite(std::string path, std::string backupPath, const std::string& otherInput);
  ~InPlaceRewrite();
  InPlaceRewrite(const InPlaceRewrite&) = delete;
  InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

  LineReader& start();
  LineWriter& newFile();
  void commit();
  std::vector<RestoreNote> rollback() noexcept;

  // A failure of the new file's own name as the user should see it: on the path.
  FileError attributed(const FileError& error) const;

  const std::string& path() const noexcept { return m_path; }
  const std::string& backupPath() const noexcept { return m_backupPath; }

 private:
  std::string m_path;
  std::string m_backupPath;
  std::string m_earlierBackup;  // where the earlier backup is set aside; empty when none
  bool m_renamed = false;       // the file stands under the backup name
  bool m_finished = false;      // committed or rolled back
  std::optional<LineReader> m_backup;
  std::optional<StagedFile> m_newFile;
};

}  // namespace orvanto::platform
