#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cancel_token.h"
#include "platform/file_error.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "platform/raw_file.h"
#include "platform/staged_file.h"

namespace orvanto::platform {

// Why an in-place rewrite would not start. No file was touched.
class RewriteRefused : public std::runtime_error {
 public:
  enum class Reason {
    NoPathChosen,       // the path is empty
    NoBackupName,       // no backup name could be formed for the path
    BackupIsThePath,    // the backup name names the file itself
    BackupIsTheInput,   // the backup name names the other input
    BackupIsAFolder,    // a folder stands under the backup name
    SameAsInput,        // the path and the other input name one file
    IsAFolder,          // a folder stands under the path
    Missing,            // no file stands under the path, nor under the backup name
    MissingBackupKept,  // no file stands under the path, but one under the backup name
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
    NewFileKept,        // the unfinished new file could not be removed; it stays beside
    SpareFileKept,      // a name the commit made (a second name or a copy) could not be removed
    EarlierBackupKept,  // the earlier backup is not back under the backup name
  };
  Kind kind;
  std::string keptIn;                // the path that holds the data
  std::optional<FileError> failure;  // what failed; none where the step was not tried
};

// The files that an interrupted rewrite of `path` with the backup `backupPath` may have
// left beside them (the new file "<path>~xxxxxxxx.tmp", a second name or copy of the old
// file "<backup>~xxxxxxxx.tmp", the earlier backup "<backup>~xxxxxxxx.old"), in this
// order. Any of them may be the only copy of something: a rewrite never removes them.
std::vector<std::string> leftoversOfInterruptedRewrites(const std::string& path,
                                                        const std::string& backupPath);

// Rewrites a file in place and keeps its earlier contents as a backup, as a database
// commits: at every instant the path holds a complete file, the old one or the new one,
// and the backup name the earlier backup or the old file.
//
// The constructor checks the paths and touches nothing. start() opens the file for reading
// where it stands. newFile() creates the new file beside the path ("<path>~xxxxxxxx.tmp")
// and hands out its writer. commit() makes the new file complete on the disk; up to there a
// cancel request stops it. Then it commits, whatever is requested meanwhile:
//
//   1. the file gets a second name beside the backup ("<backup>~xxxxxxxx.tmp", a hard link,
//      or where the file system has none, a copy flushed to the disk);
//   2. an earlier backup gets a second name ("<backup>~xxxxxxxx.old"; without hard links
//      it is renamed to it);
//   3. the folder is flushed; the second name of step 1 replaces the backup name in one
//      step; the new file replaces the path in one step; the folder is flushed again;
//   4. the earlier backup's name of step 2 is removed.
//
// A failure before the new file has replaced the path rolls back: rollback() removes the
// new file and the names the commit made, puts the earlier backup back, and tells what
// could not be restored. The file under the path is never touched. A destructor cannot
// report, so it rolls back quietly, as a last resort only.
class InPlaceRewrite {
 public:
  // Throws RewriteRefused when `path` is empty, no `backupPath` was given, the backup name
  // is the file's own name, `otherInput` (another file of the run, which must stay as it
  // is) or a folder, `path` and `otherInput` are one file, or `path` names a folder or
  // nothing.
  InPlaceRewrite(std::string path, std::string backupPath, const std::string& otherInput);
  ~InPlaceRewrite();
  InPlaceRewrite(const InPlaceRewrite&) = delete;
  InPlaceRewrite& operator=(const InPlaceRewrite&) = delete;

  LineReader& start();
  LineWriter& newFile();
  // Throws Cancelled when `cancel` is set once the new file is on the disk, before anything
  // is renamed; FileError when a step fails, the file under the path being then as it was
  // (rollback() puts back the rest). A file that another program changed or replaced
  // under the path since start() is not replaced (FileOperation::PutInPlace, problem
  // ChangedMeanwhile).
  void commit(const CancelToken* cancel = nullptr);
  std::vector<RestoreNote> rollback() noexcept;

  // A failure of the new file's own name as the user should see it: on the path.
  FileError attributed(const FileError& error) const;

  const std::string& path() const noexcept { return m_path; }
  const std::string& backupPath() const noexcept { return m_backupPath; }

 private:
  void makeBackupCandidate();
  void keepEarlierBackup();
  void removeQuietly(const std::string& path, RestoreNote::Kind kind,
                     std::vector<RestoreNote>& notes) noexcept;

  std::string m_path;
  std::string m_backupPath;
  std::optional<LineReader> m_reader;
  FileStamp m_stamp;  // of the file as start() opened it
  std::optional<StagedFile> m_newFile;
  std::string m_backupCandidate;      // step 1's name, until it replaces the backup
  std::string m_earlierBackup;        // step 2's name; empty when there was no earlier backup
  bool m_earlierBackupMoved = false;  // step 2 renamed it: the backup name is free
  bool m_backupReplaced = false;      // the backup name holds the old file
  bool m_finished = false;            // committed or rolled back
};

}  // namespace orvanto::platform
