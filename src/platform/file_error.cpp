#include "platform/file_error.h"

#include <cstring>

namespace orvanto::platform {

FileError::FileError(std::string path, std::string operation, std::string reason)
    : std::runtime_error(path + ": " + operation + ": " + reason),
      m_path(std::move(path)),
      m_operation(std::move(operation)),
      m_reason(std::move(reason)) {}

std::string systemReason(int errorNumber) {
#if defined(_WIN32)
  char buffer[256];
  strerror_s(buffer, sizeof buffer, errorNumber);
  return buffer;
#else
  return std::strerror(errorNumber);
#endif
}

}  // namespace orvanto::platform
