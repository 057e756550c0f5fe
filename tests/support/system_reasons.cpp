/*
 * Compares a reported failure with the one expected for an errno value, first by the kind of
 * problem and then by its text. On Windows a different text still passes when a code from a fixed
 * list yields both the expected kind and the reported text.
 */
#include "support/system_reasons.h"

#if defined(_WIN32)
#include <windows.h>

#endif

namespace orvanto::testing {

::testing::AssertionResult sameReason(const platform::SystemReason& actual, int errorNumber) {
  const platform::SystemReason expected = platform::systemReason(errorNumber);
  if (actual.problem != expected.problem) {
    return ::testing::AssertionFailure()
           << "another kind of problem: \"" << actual.systemText << "\" where \""
           << expected.systemText << "\" was expected";
  }
  // On POSIX this is the only way to succeed; on Windows the list below gives a second chance.
  if (actual.systemText == expected.systemText) return ::testing::AssertionSuccess();
#if defined(_WIN32)
  const unsigned long codes[] = {ERROR_FILE_NOT_FOUND,
                                 ERROR_PATH_NOT_FOUND,
                                 ERROR_ACCESS_DENIED,
                                 ERROR_SHARING_VIOLATION,
                                 ERROR_DISK_FULL,
                                 ERROR_FILE_TOO_LARGE,
                                 336 /* not supported on a folder */,
                                 ERROR_FILE_EXISTS,
                                 ERROR_ALREADY_EXISTS,
                                 ERROR_WRITE_PROTECT,
                                 ERROR_IO_DEVICE};
  for (const unsigned long code : codes) {
    const platform::SystemReason windows = platform::windowsErrorReason(code);
    // The kind is compared for each code as well, so a text known only from a code of another kind
    // does not pass.
    if (windows.problem == expected.problem && windows.systemText == actual.systemText) {
      return ::testing::AssertionSuccess();
    }
  }
#endif
  return ::testing::AssertionFailure() << "the system's text \"" << actual.systemText
                                       << "\" where \"" << expected.systemText << "\" was expected";
}

}  // namespace orvanto::testing
