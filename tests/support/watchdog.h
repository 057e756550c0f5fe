#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace orvanto::testing {

// Runs `work` on a thread of its own and waits at most `limit` for it to end. Past the limit
// it prints `what` and aborts the test program, so that a run that never ends names its case
// instead of being cut off by the test's time limit without a word. What `work` throws is
// thrown again on the caller's thread.
void runWithin(std::chrono::seconds limit, const std::string& what,
               const std::function<void()>& work);

}  // namespace orvanto::testing
