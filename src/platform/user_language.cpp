#include "platform/user_language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace orvanto::platform {

bool userLanguageIsFrench() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::strncmp(value, "fr", 2) == 0;
  }
  return false;
}

}  // namespace orvanto::platform
