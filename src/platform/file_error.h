#pragma once

#include <stdexcept>
#include <string>

// Failed file operations as facts: which file, which operation, what the system said. The
// wording for the user is made elsewhere (src/text); what() is a plain diagnostic.
namespace orvanto::platform {

enum class FileOperation {
  OpenForReading,
  Create,
  Read,
  Write,
  Seek,
  Close,
  Remove,
  Rename,      // to target()
  PutInPlace,  // a finished file written beside its path could not take that path
  Flush,       // the bytes of a file, or the names of a folder, could not be put on the disk
  Link,        // a second name, target(), could not be given to the file
  MakeBackup,  // the backup, target(), could not be made of the file
};

// The kinds of system problems that the program words itself; Other for the rest.
enum class SystemProblem {
  NotFound,
  AccessDenied,
  DiskFull,
  FileTooLarge,
  IsAFolder,
  AlreadyExists,
  ReadOnlyFileSystem,
  InputOutput,
  TooManyOpenFiles,
  ChangedMeanwhile,  // another program changed or replaced the file while it was read
  Other,
};

// The system's reason for a failure: its kind and the system's own text.
struct SystemReason {
  SystemProblem problem = SystemProblem::Other;
  std::string systemText;
};

// The reason for an error number (an errno value; the file layer's fault hooks give these on
// every system).
SystemReason systemReason(int errorNumber);

// The reason for a file that another program changed or replaced while the run read it.
SystemReason changedMeanwhileReason();

#if defined(_WIN32)
// The reason for a Windows error code (GetLastError()): the kinds above for the codes that
// mean them, with the system's own message in UTF-8.
SystemReason windowsErrorReason(unsigned long errorCode);
#endif

class FileError : public std::runtime_error {
 public:
  FileError(FileOperation operation, std::string path, SystemReason reason,
            std::string target = {});
  FileError(FileOperation operation, std::string path, int errorNumber, std::string target = {})
      : FileError(operation, std::move(path), systemReason(errorNumber), std::move(target)) {}

  FileOperation operation() const noexcept { return m_operation; }
  const std::string& path() const noexcept { return m_path; }
  const SystemReason& reason() const noexcept { return m_reason; }
  // The new name of a rename; empty for the other operations.
  const std::string& target() const noexcept { return m_target; }

 private:
  FileOperation m_operation;
  std::string m_path;
  SystemReason m_reason;
  std::string m_target;
};

}  // namespace orvanto::platform
