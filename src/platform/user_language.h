#pragma once

namespace orvanto::platform {

// True when the user's settings ask for French texts. The first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty decides; it asks for French when it begins with "fr". On
// Windows, where these are seldom set, the language of the user interface decides when none
// of them is (GetUserDefaultUILanguage).
bool userLanguageIsFrench();

}  // namespace orvanto::platform
