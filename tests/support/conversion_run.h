#pragma once

#include <string>
#include <vector>

#include "conversion/start_command.h"
#include "platform/file_system.h"
#include "support/test_files.h"

// Runs the start command on an original and a mutation written into a scratch folder.
// Header-only; a test that includes it links orvanto_conversion.
namespace orvanto::testing {

struct ConversionOutcome {
  conversion::RunResult result;
  std::string output;  // the file under the mutation path afterwards
  std::string backup;  // the backup file afterwards ("" when there is none)
  bool backupExists = false;
  std::vector<std::string> status;  // the status line texts, in order
};

// Converts `request`, whose mutation lies in `dir`, and collects the mutation file, its
// backup "mutation.bak" and the status texts.
inline ConversionOutcome convertRequest(const ScratchDir& dir, const conversion::Request& request) {
  ConversionOutcome outcome;
  outcome.result = conversion::runStartCommand(
      request, [&outcome](const std::string& text) { outcome.status.push_back(text); });
  if (platform::pathExists(request.mutation)) outcome.output = readFile(request.mutation);
  outcome.backupExists = platform::pathExists(dir.file("mutation.bak"));
  if (outcome.backupExists) outcome.backup = readFile(dir.file("mutation.bak"));
  return outcome;
}

// Writes `original` and `mutation` as original.itf and mutation.itf into `dir` and converts
// them (in test mode when `testMode`).
inline ConversionOutcome convertIn(const ScratchDir& dir, const std::string& original,
                                   const std::string& mutation, bool testMode = false) {
  const conversion::Request request{dir.write("original.itf", original),
                                    dir.write("mutation.itf", mutation), testMode};
  return convertRequest(dir, request);
}

// The same in a fresh folder; `suffix` is " @" (normal) or " 0" (test mode), the text that
// replaces the last attribute of a boundary line without counterpart.
inline ConversionOutcome convert(const std::string& original, const std::string& mutation,
                                 const std::string& suffix = " @") {
  const ScratchDir dir;
  return convertIn(dir, original, mutation, suffix != " @");
}

}  // namespace orvanto::testing
