#pragma once

#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "platform/file_system.h"
#include "support/test_files.h"

// Runs the conversion engine on an original and a mutation written into a scratch folder.
// Header-only; a test that includes it links orvanto_conversion.
namespace orvanto::testing {

struct ConversionOutcome {
  conversion::RunResult result;
  std::string output;  // the file under the mutation path afterwards
  std::string backup;  // the backup file afterwards ("" when there is none)
  bool backupExists = false;
  std::vector<std::string> status;  // the status line texts, in order
};

// Writes `original` and `mutation` as original.itf and mutation.itf into `dir`, converts
// with `engine` (whose paths are set here) and collects the files and status texts.
inline ConversionOutcome convertIn(const ScratchDir& dir, conversion::ConversionEngine& engine,
                                   const std::string& original, const std::string& mutation) {
  engine.m_strOriginalFile = dir.write("original.itf", original);
  engine.m_strMutationFile = dir.write("mutation.itf", mutation);
  ConversionOutcome outcome;
  outcome.result = engine.OnStartConversion(
      [&outcome](const std::string& text) { outcome.status.push_back(text); });
  if (platform::pathExists(engine.m_strMutationFile)) {
    outcome.output = readFile(engine.m_strMutationFile);
  }
  outcome.backupExists = platform::pathExists(dir.file("mutation.bak"));
  if (outcome.backupExists) outcome.backup = readFile(dir.file("mutation.bak"));
  return outcome;
}

// The same with a fresh engine and folder; `suffix` is " @" (normal) or " 0" (test mode).
inline ConversionOutcome convert(const std::string& original, const std::string& mutation,
                                 const std::string& suffix = " @") {
  ScratchDir dir;
  conversion::ConversionEngine engine;
  engine.m_strSuffix = suffix;
  return convertIn(dir, engine, original, mutation);
}

}  // namespace orvanto::testing
