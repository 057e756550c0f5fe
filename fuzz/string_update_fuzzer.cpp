// The update of a new script copy from a CSV table, both built from the input, with an
// optional failure of the file layer. The new script has one line for each line of the
// script: the line itself, or an entry line of the same identifier; lines before the first
// LANGUAGE statement are copied unchanged. A failure leaves no new or temporary file and
// an earlier new script unchanged.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/file_error.h"
#include "string_tables_support.h"
#include "tools/string_tables.h"

namespace {

using orvanto::fuzz::readBytes;
using orvanto::fuzz::Scratch;

// The identifier of an entry line: the text before the first blank at index 27 or later,
// without white space at its ends.
std::string_view identifier(std::string_view line) {
  const std::size_t blank = line.find(' ', 27);
  if (blank == std::string_view::npos) return {};
  std::string_view id = line.substr(0, blank);
  const std::size_t first = id.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) return {};
  id.remove_prefix(first);
  return id.substr(0, id.find_last_not_of(" \t\r\n\v\f") + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  orvanto::fuzz::ToolFault fault(data[0]);
  std::string_view tableBytes;
  std::string_view scriptBytes;
  orvanto::fuzz::splitAt(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
                         '\x01', tableBytes, scriptBytes);
  const Scratch& scratch = Scratch::get();
  scratch.clear();
  const std::string script = scratch.file("s.rc");
  const std::string table = script + ".csv";
  const std::string newScript = script + "x";
  const std::string earlier = "an earlier new script\r\n";
  orvanto::fuzz::writeBytes(script, scriptBytes);
  orvanto::fuzz::writeBytes(table, tableBytes);
  orvanto::fuzz::writeBytes(newScript, earlier);

  const std::string& input = (data[0] & 16) != 0 ? table : script;
  std::string error;
  std::string failedPath;
  {
    const orvanto::platform::faults::ScopedPlan scoped(fault.plan(newScript, input));
    try {
      orvanto::tools::writeScriptFromTable(table);
    } catch (const orvanto::platform::FileError& e) {
      error = e.what();
      failedPath = e.path();
    }
  }
  FUZZ_CHECK(readBytes(script) == scriptBytes, "the script was changed");
  FUZZ_CHECK(readBytes(table) == tableBytes, "the table was changed");
  FUZZ_CHECK((scratch.entries() == std::set<std::string>{"s.rc", "s.rc.csv", "s.rcx"}),
             "files after: " + error);
  if (!error.empty()) {
    FUZZ_CHECK(fault.fired, "a failure without a fault: " + error);
    FUZZ_CHECK(failedPath == (fault.kind == fault.ReadInput ? input : newScript), error);
    FUZZ_CHECK(readBytes(newScript) == earlier, "the earlier new script was changed");
    return 0;
  }

  const std::string written = readBytes(newScript);
  const std::vector<std::string_view> before = orvanto::fuzz::splitLines(scriptBytes);
  const std::vector<std::string_view> after = orvanto::fuzz::splitLines(written);
  FUZZ_CHECK(after.size() == before.size(), "another number of lines");
  FUZZ_CHECK(written.empty() || written.substr(written.size() - 2) == "\r\n", "no CR LF at end");
  bool inSection = false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    inSection = inSection || before[i].find("LANGUAGE LANG_") != std::string_view::npos;
    if (after[i] == before[i]) continue;
    FUZZ_CHECK(inSection, "line " + std::to_string(i) + " before any LANGUAGE statement");
    // The identifier may be empty: a table row whose identifier is only blanks replaces
    // every line of a section that has no blank at index 27 or later (BEGIN, END, ...).
    const std::string_view id = identifier(before[i]);
    FUZZ_CHECK(after[i].substr(0, 4 + id.size() + 1) == "    " + std::string(id) + " ",
               "line " + std::to_string(i) + " is no entry line of its identifier");
  }
  return 0;
}
