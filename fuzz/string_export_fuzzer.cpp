// The export of a resource script to its CSV table, and the update of a new script copy
// from that table, on a script built from the input, with an optional failure of the file
// layer. A tool either writes its whole result or throws a FileError naming a file, leaving
// no partial or temporary file; the script is never changed.

#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "platform/file_error.h"
#include "string_tables_support.h"
#include "tools/string_tables.h"

namespace {

using orvanto::fuzz::readBytes;
using orvanto::fuzz::Scratch;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  orvanto::fuzz::ToolFault fault(data[0]);
  const std::string_view scriptBytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const Scratch& scratch = Scratch::get();
  scratch.clear();
  const std::string script = scratch.file("s.rc");
  const std::string table = script + ".csv";
  orvanto::fuzz::writeBytes(script, scriptBytes);

  std::string error;
  std::string failedPath;
  {
    const orvanto::platform::faults::ScopedPlan scoped(fault.plan(table, script));
    try {
      orvanto::tools::exportStringTables(script);
    } catch (const orvanto::platform::FileError& e) {
      error = e.what();
      failedPath = e.path();
    }
  }
  FUZZ_CHECK(readBytes(script) == scriptBytes, "the script was changed");
  if (!error.empty()) {
    FUZZ_CHECK(fault.fired, "a failure without a fault: " + error);
    FUZZ_CHECK(failedPath == (fault.kind == fault.ReadInput ? script : table), error);
    FUZZ_CHECK((scratch.entries() == std::set<std::string>{"s.rc"}), "files left: " + error);
    return 0;
  }
  FUZZ_CHECK((scratch.entries() == std::set<std::string>{"s.rc", "s.rc.csv"}), "files after");
  const std::string csv = readBytes(table);
  FUZZ_CHECK(csv.empty() || csv.substr(csv.size() - 2) == "\r\n", "the last line has no CR LF");

  // The table back into a new copy of the script: one line for each line of the script.
  try {
    orvanto::tools::writeScriptFromTable(table);
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, e.what());
  }
  FUZZ_CHECK((scratch.entries() == std::set<std::string>{"s.rc", "s.rc.csv", "s.rcx"}),
             "files after the update");
  FUZZ_CHECK(
      orvanto::fuzz::countLines(readBytes(script + "x")) == orvanto::fuzz::countLines(scriptBytes),
      "the new script has another number of lines");
  return 0;
}
