// The user-interface language from the locale settings of the environment. The language
// of the process is fixed on first use, so the rule is tested on the query itself.
#include "platform/user_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace orvanto::platform {
namespace {

const char* const kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the three variables for one case and puts the earlier values back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kVariables[i]);
      if (value != nullptr) m_saved[i] = value;
    }
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) set(i, m_saved[i]);
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  static void set(int i, const std::optional<std::string>& value) {
#if defined(_WIN32)
    // An empty value removes the variable on Windows, which the rule takes alike.
    ::_putenv_s(kVariables[i], value ? value->c_str() : "");
#else
    if (value) {
      ::setenv(kVariables[i], value->c_str(), 1);
    } else {
      ::unsetenv(kVariables[i]);
    }
#endif
  }

 private:
  std::optional<std::string> m_saved[3];
};

struct LocaleCase {
  std::optional<std::string> lcAll;
  std::optional<std::string> lcMessages;
  std::optional<std::string> lang;
  bool french;
};

const std::optional<std::string> unset;

// Without any of the variables: German on POSIX; on Windows the language of the user
// interface decides.
#if defined(_WIN32)
const bool kFrenchWithoutVariables = PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_FRENCH;
#else
constexpr bool kFrenchWithoutVariables = false;
#endif

TEST(UserLanguageIsFrench, TheFirstSetVariableOfLcAllLcMessagesLangDecides) {
  const LocaleCase cases[] = {
      {unset, unset, unset, kFrenchWithoutVariables},
      {unset, unset, "fr_CH.UTF-8", true},
      {unset, unset, "de_CH.UTF-8", false},
      {unset, unset, "C", false},
      {unset, unset, "fr", true},
      {unset, unset, "FR_ch", false},  // locale names are case-sensitive
      {unset, "fr_FR.UTF-8", "de_CH.UTF-8", true},
      {unset, "de_CH.UTF-8", "fr_CH.UTF-8", false},
      {"de_CH.UTF-8", "fr_CH.UTF-8", "fr_CH.UTF-8", false},
      {"fr_CH.UTF-8", "de_CH.UTF-8", "de_CH.UTF-8", true},
      {"C", unset, "fr_CH.UTF-8", false},
      // A variable set to an empty text counts as not set.
      {"", unset, "fr_CH.UTF-8", true},
      {"", "", "de_CH", false},
      {"", "fr_BE", unset, true},
  };
  const LocaleEnvironment restore;
  for (const auto& c : cases) {
    LocaleEnvironment::set(0, c.lcAll);
    LocaleEnvironment::set(1, c.lcMessages);
    LocaleEnvironment::set(2, c.lang);
    EXPECT_EQ(userLanguageIsFrench(), c.french)
        << "LC_ALL=" << c.lcAll.value_or("(unset)")
        << " LC_MESSAGES=" << c.lcMessages.value_or("(unset)")
        << " LANG=" << c.lang.value_or("(unset)");
  }
}

}  // namespace
}  // namespace orvanto::platform
