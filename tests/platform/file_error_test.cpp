#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvanto::platform {
namespace {

TEST(SystemReason, SortsTheErrorNumbersTheProgramWordsItselfAndKeepsTheSystemText) {
  struct Case {
    int errorNumber;
    SystemProblem problem;
  };
  const Case cases[] = {
      {ENOENT, SystemProblem::NotFound},
      {EACCES, SystemProblem::AccessDenied},
      {EPERM, SystemProblem::AccessDenied},
      {ENOSPC, SystemProblem::DiskFull},
      {EDQUOT, SystemProblem::DiskFull},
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
  for (const Case& c : cases) {
    const SystemReason reason = systemReason(c.errorNumber);
    EXPECT_EQ(reason.problem, c.problem) << std::strerror(c.errorNumber);
    EXPECT_EQ(reason.systemText, std::strerror(c.errorNumber));
  }
}

TEST(FileError, CarriesTheFactsAndADiagnosticWithThem) {
  const FileError rename(FileOperation::Rename, "/survey/m17.itf", EEXIST, "/survey/m17.bak");
  EXPECT_EQ(rename.operation(), FileOperation::Rename);
  EXPECT_EQ(rename.path(), "/survey/m17.itf");
  EXPECT_EQ(rename.target(), "/survey/m17.bak");
  EXPECT_EQ(rename.reason().problem, SystemProblem::AlreadyExists);
  EXPECT_EQ(std::string(rename.what()),
            std::string("/survey/m17.itf: rename to /survey/m17.bak: ") + std::strerror(EEXIST));

  const FileError write(FileOperation::Write, "m17.itf", systemReason(ENOSPC));
  EXPECT_EQ(write.target(), "");
  EXPECT_EQ(write.reason().problem, SystemProblem::DiskFull);
  EXPECT_EQ(std::string(write.what()), std::string("m17.itf: write: ") + std::strerror(ENOSPC));
}

}  // namespace
}  // namespace orvanto::platform
