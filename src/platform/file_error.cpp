/*
 * Turns an error number into a kind of problem with the system's own text, and joins that reason
 * with path, operation and target into the text that what() returns. The code here never reads
 * errno itself, so callers must save the number before another call can change it.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

namespace orvanto::platform {

namespace {

const char* operationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::OpenForReading:
      return "open for reading";
    case FileOperation::Create:
      return "create";
    case FileOperation::Read:
      return "read";
    case FileOperation::Write:
      return "write";
    case FileOperation::Seek:
      return "seek";
    case FileOperation::Close:
      return "close";
    case FileOperation::Remove:
      return "remove";
    case FileOperation::Rename:
      return "rename";
    case FileOperation::PutInPlace:
      return "put in place";
    case FileOperation::Flush:
      return "flush to disk";
    case FileOperation::Link:
      return "link";
    case FileOperation::MakeBackup:
      return "make backup";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new operation has no case.
  return "?";
}

// For a Rename of "a" to "b" with the system text "File exists" this gives "a: rename to b: File
// exists"; an empty target drops the " to b" part.
std::string diagnostic(FileOperation operation, const std::string& path, const SystemReason& reason,
                       const std::string& target) {
  std::string text = path + ": " + operationName(operation);
  if (!target.empty()) text += " to " + target;
  return text + ": " + reason.systemText;
}

SystemProblem problemOf(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return SystemProblem::NotFound;
    case EACCES:
    case EPERM:
      return SystemProblem::AccessDenied;
    case ENOSPC:
#if defined(EDQUOT)
    // A used-up quota counts as a full disk; the guard is for systems that do not define this
    // number.
    case EDQUOT:
#endif
      return SystemProblem::DiskFull;
    case EFBIG:
      return SystemProblem::FileTooLarge;
    case EISDIR:
      return SystemProblem::IsAFolder;
    case EEXIST:
      return SystemProblem::AlreadyExists;
    case EROFS:
      return SystemProblem::ReadOnlyFileSystem;
    case EIO:
      return SystemProblem::InputOutput;
    case EMFILE:
    case ENFILE:
      return SystemProblem::TooManyOpenFiles;
    // Unlisted numbers lose only their kind: systemReason() still keeps the system's text for
    // them.
    default:
      return SystemProblem::Other;
  }
}

}  // namespace

SystemReason systemReason(int errorNumber) {
  return {problemOf(errorNumber), std::strerror(errorNumber)};
}

// No error number maps to this kind in problemOf(), so the reason is built directly with a fixed
// text.
SystemReason changedMeanwhileReason() {
  return {SystemProblem::ChangedMeanwhile, "changed by another program during the run"};
}

// The base class is initialised first, so diagnostic() reads the strings before the members below
// move them away.
FileError::FileError(FileOperation operation, std::string path, SystemReason reason,
                     std::string target)
    : std::runtime_error(diagnostic(operation, path, reason, target)),
      m_operation(operation),
      m_path(std::move(path)),
      m_reason(std::move(reason)),
      m_target(std::move(target)) {}

}  // namespace orvanto::platform
