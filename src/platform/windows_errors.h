#pragma once

// Windows error codes that the file layer names but that older SDK headers (mingw-w64's
// among them) lack. Windows only.
namespace orvanto::platform {

// The operation is not supported on a folder (ERROR_DIRECTORY_NOT_SUPPORTED).
inline constexpr unsigned long kErrorDirectoryNotSupported = 336;
// The user's disk quota is used up (ERROR_DISK_QUOTA_EXCEEDED).
inline constexpr unsigned long kErrorDiskQuotaExceeded = 1295;

}  // namespace orvanto::platform
