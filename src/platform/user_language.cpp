/*
 * Looks at the environment anew at each call and keeps no result.
 */
#include "platform/user_language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace orvanto::platform {

bool userLanguageIsFrench() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // "fr_CH.UTF-8" gives true; "de_CH" gives false and ends the search there.
    if (value != nullptr && *value != '\0') return std::strncmp(value, "fr", 2) == 0;
  }
#if defined(_WIN32)
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_FRENCH;
#else
  return false;
#endif
}

}  // namespace orvanto::platform
