#pragma once

#include <gtest/gtest.h>

#include "platform/file_error.h"

namespace orvanto::testing {

// True when `actual` is the reason the file layer gives for a failure that POSIX reports as
// `errorNumber`: on POSIX exactly systemReason(errorNumber). On Windows the same kind of
// problem, with either the text of `errorNumber` (a fault injected through the test hooks)
// or the system's own message for one of the Windows codes of that kind (a real failure).
::testing::AssertionResult sameReason(const platform::SystemReason& actual, int errorNumber);

}  // namespace orvanto::testing
