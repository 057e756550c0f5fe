#include "tools/replacement_file.h"

#include <optional>

#include "platform/file_error.h"
#include "platform/file_system.h"

namespace orvanto::tools {

namespace {

void removeQuietly(const std::string& path) noexcept {
  try {
    platform::removeFile(path);
  } catch (...) {
    // Nothing more can be done; the failure that led here is the one to report.
  }
}

}  // namespace

void writeReplacing(const std::string& target,
                    const std::function<void(platform::LineWriter&)>& write) {
  // The temporary file gets a name that no file has: a taken name is never opened.
  std::optional<platform::LineWriter> writer;
  std::string temporary;
  try {
    temporary = platform::CreateBeside(writer, target, "tmp");
  } catch (const platform::FileError& error) {
    throw platform::FileError(target, error.operation(), error.reason());
  }
  try {
    write(*writer);
    writer->close();
  } catch (const platform::FileError& error) {
    writer->closeQuietly();
    removeQuietly(temporary);
    if (error.path() == temporary) {
      throw platform::FileError(target, error.operation(), error.reason());
    }
    throw;
  } catch (...) {
    writer->closeQuietly();
    removeQuietly(temporary);
    throw;
  }
  try {
    platform::renameReplacing(temporary, target);
  } catch (const platform::FileError& error) {
    removeQuietly(temporary);
    throw platform::FileError(target, "cannot put the finished file in place", error.reason());
  }
}

}  // namespace orvanto::tools
