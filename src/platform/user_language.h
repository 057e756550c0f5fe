#pragma once

namespace orvanto::platform {

// True when the user's settings ask for French texts. On POSIX: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty decides; it asks for French when it
// begins with "fr".
bool userLanguageIsFrench();

}  // namespace orvanto::platform
