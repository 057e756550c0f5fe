#pragma once

#include <sys/stat.h>

#include "platform/raw_file.h"

namespace orvanto::platform {

// The stamp of a file from what stat() told of it.
inline FileStamp stampOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace orvanto::platform
