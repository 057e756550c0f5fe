#pragma once

#include <stdexcept>
#include <string>

namespace orvanto::platform {

// A failed file operation: which file, what was attempted, and the system's reason.
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, std::string operation, std::string reason);

  const std::string& path() const noexcept { return m_path; }
  const std::string& operation() const noexcept { return m_operation; }
  const std::string& reason() const noexcept { return m_reason; }

 private:
  std::string m_path;
  std::string m_operation;
  std::string m_reason;
};

// The system's text for an error number (errno on POSIX).
std::string systemReason(int errorNumber);

}  // namespace orvanto::platform
