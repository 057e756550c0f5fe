#include "platform/large_memory.h"

#include <malloc.h>
#include <windows.h>

#include <new>

namespace orvanto::platform {

namespace {

// The size of a large page when the process may use them (the right to lock pages in
// memory, which an administrator grants), else 0. Enabling the right is tried once.
std::size_t largePageSize() {
  static const std::size_t size = [] {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
      return std::size_t{0};
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    const bool granted = ::LookupPrivilegeValueW(nullptr, L"SeLockMemoryPrivilege",
                                                 &privileges.Privileges[0].Luid) &&
                         ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                         ::GetLastError() == ERROR_SUCCESS;  // not ERROR_NOT_ALL_ASSIGNED
    ::CloseHandle(token);
    return granted ? std::size_t{::GetLargePageMinimum()} : std::size_t{0};
  }();
  return size;
}

}  // namespace

std::uint64_t physicalMemoryBytes() noexcept {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

void* allocateLarge(std::size_t bytes, bool largePages) {
  const bool large = largePages && bytes >= kLargePage;
  if (const std::size_t pageSize = large ? largePageSize() : 0; pageSize != 0) {
    // Large pages are aligned to their size, which is at least kLargePage.
    const std::size_t size = (bytes + pageSize - 1) / pageSize * pageSize;
    if (void* memory = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES,
                                      PAGE_READWRITE)) {
      return memory;
    }
    // No physical memory in one piece for them just now: ordinary pages serve.
  }
  const std::size_t size =
      large ? (bytes + kLargePage - 1) / kLargePage * kLargePage : (bytes == 0 ? 1 : bytes);
  const std::size_t alignment = large ? kLargePage : alignof(std::max_align_t);
  void* memory = ::_aligned_malloc(size, alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void releaseLarge(void* memory) noexcept {
  if (memory == nullptr) return;
  // A block of large pages starts its own reservation; a block of _aligned_malloc never
  // does, since the heap keeps its own records in front of every block.
  MEMORY_BASIC_INFORMATION region{};
  if (::VirtualQuery(memory, &region, sizeof region) == sizeof region &&
      region.AllocationBase == memory) {
    ::VirtualFree(memory, 0, MEM_RELEASE);
  } else {
    ::_aligned_free(memory);
  }
}

}  // namespace orvanto::platform
