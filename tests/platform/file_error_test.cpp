/*
 * Checks how raw error numbers become a SystemReason, a problem category plus the system's own
 * text, and how FileError carries one. systemReason() takes errno values, and
 * windowsErrorReason(), tested on Windows alone, takes the codes of the Windows API. The tables
 * pair each number with its category, and numbers without one come back as Other with their text
 * kept. FileError can be built from an errno value or from a finished SystemReason, and both ways
 * must give a what() made of the same parts.
 */
#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace orvanto::platform {
namespace {

TEST(SystemReason, SortsTheErrorNumbersTheProgramWordsItselfAndKeepsTheSystemText) {
  struct Case {
    int errorNumber;
    SystemProblem problem;
  };
  // A vector and not an array, because the EDQUOT case is appended below where the platform has
  // that number.
  std::vector<Case> cases = {
      {ENOENT, SystemProblem::NotFound},
      {EACCES, SystemProblem::AccessDenied},
      {EPERM, SystemProblem::AccessDenied},
      {ENOSPC, SystemProblem::DiskFull},
      {EFBIG, SystemProblem::FileTooLarge},
      {EISDIR, SystemProblem::IsAFolder},
      {EEXIST, SystemProblem::AlreadyExists},
      {EROFS, SystemProblem::ReadOnlyFileSystem},
      {EIO, SystemProblem::InputOutput},
      {EMFILE, SystemProblem::TooManyOpenFiles},
      {ENFILE, SystemProblem::TooManyOpenFiles},
      {EBUSY, SystemProblem::Other},
      {EXDEV, SystemProblem::Other},
  };
#if defined(EDQUOT)  // not in Windows' C runtime
  // A used-up quota counts as a full disk, the same category as ENOSPC.
  cases.push_back({EDQUOT, SystemProblem::DiskFull});
#endif
  for (const Case& c : cases) {
    const SystemReason reason = systemReason(c.errorNumber);
    EXPECT_EQ(reason.problem, c.problem) << std::strerror(c.errorNumber);
    // The text must be exactly strerror's, also for EBUSY and EXDEV, whose category says nothing
    // about the cause.
    EXPECT_EQ(reason.systemText, std::strerror(c.errorNumber));
  }
}

#if defined(_WIN32)
// Several Windows codes fall into one category: a sharing or lock violation, for example, is
// AccessDenied just like a refused right. The last check uses a code without a message, where the
// text falls back to the number in decimal: 0x2000ABCD is 536914893.
TEST(WindowsErrorReason, SortsTheCodesTheProgramWordsItselfAndKeepsTheSystemsMessage) {
  struct Case {
    unsigned long code;
    SystemProblem problem;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, SystemProblem::NotFound},
      {ERROR_PATH_NOT_FOUND, SystemProblem::NotFound},
      {ERROR_BAD_NETPATH, SystemProblem::NotFound},
      {ERROR_ACCESS_DENIED, SystemProblem::AccessDenied},
      {ERROR_SHARING_VIOLATION, SystemProblem::AccessDenied},
      {ERROR_LOCK_VIOLATION, SystemProblem::AccessDenied},
      {ERROR_DISK_FULL, SystemProblem::DiskFull},
      {ERROR_HANDLE_DISK_FULL, SystemProblem::DiskFull},
      {1295, SystemProblem::DiskFull},  // the disk quota is used up
      {ERROR_FILE_TOO_LARGE, SystemProblem::FileTooLarge},
      {336, SystemProblem::IsAFolder},  // not supported on a folder
      {ERROR_FILE_EXISTS, SystemProblem::AlreadyExists},
      {ERROR_ALREADY_EXISTS, SystemProblem::AlreadyExists},
      {ERROR_WRITE_PROTECT, SystemProblem::ReadOnlyFileSystem},
      {ERROR_IO_DEVICE, SystemProblem::InputOutput},
      {ERROR_CRC, SystemProblem::InputOutput},
      {ERROR_READ_FAULT, SystemProblem::InputOutput},
      {ERROR_WRITE_FAULT, SystemProblem::InputOutput},
      {ERROR_TOO_MANY_OPEN_FILES, SystemProblem::TooManyOpenFiles},
      {ERROR_NOT_SUPPORTED, SystemProblem::Other},
      {ERROR_NOT_SAME_DEVICE, SystemProblem::Other},
      {ERROR_INVALID_NAME, SystemProblem::Other},
  };
  for (const Case& c : cases) {
    const SystemReason reason = windowsErrorReason(c.code);
    EXPECT_EQ(reason.problem, c.problem) << c.code;
    // The system's own message, as one line without its line end.
    EXPECT_FALSE(reason.systemText.empty()) << c.code;
    // Messages from Windows usually end in a line break, which would split a diagnostic that has
    // this text in it.
    EXPECT_EQ(reason.systemText.find_first_of("\r\n"), std::string::npos) << reason.systemText;
    EXPECT_NE(reason.systemText.back(), ' ') << reason.systemText;
  }
  // A code without a message of the system still says which code it was.
  EXPECT_EQ(windowsErrorReason(0x2000ABCDUL).systemText, "Windows error 536914893");
}

#endif

TEST(FileError, CarriesTheFactsAndADiagnosticWithThem) {
  // The errno form sorts the number itself, so EEXIST must come out of reason() as AlreadyExists.
  const FileError rename(FileOperation::Rename, "/survey/m17.itf", EEXIST, "/survey/m17.bak");
  EXPECT_EQ(rename.operation(), FileOperation::Rename);
  EXPECT_EQ(rename.path(), "/survey/m17.itf");
  EXPECT_EQ(rename.target(), "/survey/m17.bak");
  EXPECT_EQ(rename.reason().problem, SystemProblem::AlreadyExists);
  EXPECT_EQ(std::string(rename.what()),
            std::string("/survey/m17.itf: rename to /survey/m17.bak: ") + std::strerror(EEXIST));

  // Without a target, target() is empty and what() leaves out the "to" part: path, operation and
  // system text remain.
  const FileError write(FileOperation::Write, "m17.itf", systemReason(ENOSPC));
  EXPECT_EQ(write.target(), "");
  EXPECT_EQ(write.reason().problem, SystemProblem::DiskFull);
  EXPECT_EQ(std::string(write.what()), std::string("m17.itf: write: ") + std::strerror(ENOSPC));
}

}  // namespace
}  // namespace orvanto::platform
