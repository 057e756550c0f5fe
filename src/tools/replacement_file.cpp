#include "tools/replacement_file.h"

#include <cstdio>
#include <memory>
#include <random>

#include "platform/file_error.h"
#include "platform/file_system.h"

namespace orvanto::tools {

namespace {

constexpr int kNameAttempts = 100;

std::string temporaryName(const std::string& target, std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "~%08x.tmp", static_cast<unsigned>(random()));
  return target + suffix;
}

// Creates the temporary file. A name that is taken is never opened: creation fails for
// it and the next name is tried.
std::unique_ptr<platform::LineWriter> createTemporary(const std::string& target,
                                                      std::string& temporary) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0;; ++attempt) {
    temporary = temporaryName(target, random);
    try {
      return std::make_unique<platform::LineWriter>(temporary, platform::RawFile::Mode::CreateNew);
    } catch (const platform::FileError& error) {
      if (attempt + 1 < kNameAttempts && platform::pathExists(temporary)) continue;
      throw platform::FileError(target, error.operation(), error.reason());
    }
  }
}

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
  std::string temporary;
  std::unique_ptr<platform::LineWriter> writer = createTemporary(target, temporary);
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
