/*
 * Asks the environment first, then the processor count.
 */
#include "platform/worker_thread.h"

#include <cstdlib>
#include <string_view>

namespace orvanto::platform {

bool secondThreadAllowed() {
  const char* setting = std::getenv("ORVANTO_THREADS");
  if (setting != nullptr && std::string_view(setting) == "1") return false;
  // An unknown count is reported as 0 and gives false.
  return std::thread::hardware_concurrency() > 1;
}

}  // namespace orvanto::platform
