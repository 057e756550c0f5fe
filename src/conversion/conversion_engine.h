#pragma once

#include <functional>
#include <string>

namespace orvanto::conversion {

// What one press of the start button did.
struct RunResult {
  enum class Kind {
    Conversion,    // a conversion of the mutation file
    CsvExport,     // the original path ends in ".rc": string tables exported
    ScriptUpdate,  // the original path ends in ".rc.csv": script written back
  };
  Kind kind = Kind::Conversion;
  bool succeeded = false;
  // On failure: which file and what went wrong, in plain words for the user.
  std::string cause;
};

// The conversion run and its state. The owner (dialog or batch command) sets the paths and
// the suffix, then calls OnStartConversion once per start command; the paths and the
// suffix keep their values between runs, all other state is set afresh by every run.
class ConversionEngine {
 public:
  // Receives the status line texts of a conversion: "<mutation path> <text 9>" when the
  // files are open, then text 10 (suffix " @") or text 25 at the end.
  using StatusCallback = std::function<void(const std::string&)>;

  std::string m_strOriginalFile;
  std::string m_strMutationFile;
  std::string m_strBackupFile;
  std::string m_strSuffix = " @";  // " 0" in test mode

  // Runs the start command: a string table tool for an original path ending in ".rc" or
  // ".rc.csv", otherwise a conversion. A failed conversion leaves the mutation file as it
  // was before the run; the caller reports it with texts 11 and 12 and the cause.
  RunResult OnStartConversion(const StatusCallback& status = {});

  // Sets m_strBackupFile: the mutation path without its last four characters, then ".bak".
  void MakeBackupName();
};

}  // namespace orvanto::conversion
