#include "tools/string_tables.h"

#include <stdexcept>

namespace orvanto::tools {

void ErstelleCSV(const std::string& scriptPath) {
  throw std::runtime_error(scriptPath + ": the string table tools are not available yet");
}

void Update_RC(const std::string& csvPath) {
  throw std::runtime_error(csvPath + ": the string table tools are not available yet");
}

}  // namespace orvanto::tools
