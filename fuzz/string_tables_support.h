#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/fault_injection.h"

// The failure that a string table fuzz input asks for: none, or the n-th write, read or
// rename of the given files failing.
namespace orvanto::fuzz {

struct ToolFault {
  enum Kind { None, WriteResult, ReadInput, PutResultInPlace } kind = None;
  int n = 1;
  int calls = 0;
  bool fired = false;

  // Bits 0-1 of `flags` choose the kind, bits 2-3 the call.
  explicit ToolFault(std::uint8_t flags)
      : kind(static_cast<Kind>(flags & 3)), n(1 + ((flags >> 2) & 3)) {}

  // A plan that fails calls on the temporary file beside `result` (writes, the rename into
  // place) or on the input `input` (reads).
  platform::faults::Plan plan(const std::string& result, const std::string& input) {
    platform::faults::Plan plan;
    const std::string temporary = result + "~";
    auto nth = [this](bool matches) {
      if (!matches || ++calls != n) return 0;
      fired = true;
      return EIO;
    };
    switch (kind) {
      case None:
        break;
      case WriteResult:
        plan.onWrite = [nth, temporary](const std::string& path, std::size_t) mutable {
          return nth(path.rfind(temporary, 0) == 0);
        };
        break;
      case ReadInput:
        plan.onRead = [nth, input](const std::string& path, std::size_t) mutable {
          return nth(path == input);
        };
        break;
      case PutResultInPlace:
        plan.onRename = [nth, temporary](const std::string& from, const std::string&) mutable {
          return nth(from.rfind(temporary, 0) == 0);
        };
        break;
    }
    return plan;
  }
};

}  // namespace orvanto::fuzz
