#pragma once

#include <windows.h>

#include "platform/raw_file.h"

namespace orvanto::platform {

// The stamp of the file open under `handle`; false when the system cannot tell it.
inline bool stampOf(HANDLE handle, FileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  stamp.volume = info.dwVolumeSerialNumber;
  stamp.file = (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  stamp.size = (ULONGLONG{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stamp.modified = static_cast<std::int64_t>(
      (ULONGLONG{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime);
  return true;
}

}  // namespace orvanto::platform
