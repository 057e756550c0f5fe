#pragma once

#include <string>

#include "conversion/start_command.h"

namespace orvanto::conversion {

// Transitional: the former engine class, for tests of the geometry reshape that still drive
// it; they move to testing::convert(), and this header goes with the last of them. It only
// forwards to runStartCommand().
class ConversionEngine {
 public:
  std::string m_strOriginalFile;
  std::string m_strMutationFile;
  std::string m_strSuffix = " @";

  RunResult OnStartConversion(const StatusCallback& status = {}) const {
    return runStartCommand(Request{m_strOriginalFile, m_strMutationFile, m_strSuffix != " @"},
                           status);
  }
};

}  // namespace orvanto::conversion
