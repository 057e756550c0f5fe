#pragma once

#include <optional>
#include <string>

#include "platform/file_error.h"
#include "platform/line_writer.h"

namespace orvanto::platform {

// A new file for `target`, written beside it under a name of its own
// (`target` + "~xxxxxxxx.tmp", created exclusively, so no other file is ever opened) and
// put in place by commit(). Unless committed, the destructor removes it: the target never
// holds a half-written file.
class StagedFile {
 public:
  enum class Placing {
    Replacing,       // commit() replaces a file under the target path
    NeverReplacing,  // commit() fails when a file has appeared under the target path
  };

  // Creates the file; a failure throws FileError naming the target.
  StagedFile(std::string target, Placing placing);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  LineWriter& writer() noexcept { return *m_writer; }

  // Writes out the rest, returns once the whole file is on the disk, and closes it: the file
  // is complete under path(). A failure throws FileError naming the target.
  void finish();

  // Closes the file (unless finish() did) and renames it to the target. A failure throws
  // FileError naming the target; the file then stays until discard() or the destructor
  // removes it.
  void commit();

  // Closes and removes the file unless it was committed. Returns the failure of the
  // removal: the file then stays under its own name (path()), out of the target's way.
  std::optional<FileError> discard() noexcept;

  // A failure of this file's own name as the user should see it: on the target, which is
  // the file the user asked for.
  FileError attributed(const FileError& error) const;

  const std::string& path() const noexcept { return m_path; }
  const std::string& target() const noexcept { return m_target; }

 private:
  std::string m_target;
  Placing m_placing;
  std::string m_path;
  std::optional<LineWriter> m_writer;
  bool m_done = false;  // committed or discarded
};

}  // namespace orvanto::platform
