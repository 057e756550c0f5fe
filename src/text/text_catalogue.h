#pragma once

#include <string>
#include <string_view>

namespace orvanto::text {

enum class Language { German, French };

// Numbers of the catalogue texts the program asks for.
enum TextNo : unsigned {
  kTextOriginalFile = 1,
  kTextMutationFile = 2,
  kTextSelectFile = 3,
  kTextStatusLabel = 4,
  kTextStartConversion = 5,
  kTextClose = 6,
  kTextSelectFiles = 7,
  kTextWindowTitle = 8,
  kTextConverting = 9,
  kTextSuccess = 10,
  kTextFailure = 11,
  kTextFailureCaption = 12,
  kTextFirstAreaTable = 13,
  kTextLastAreaTable = 24,
  kTextSuccessTestMode = 25,
};

// The catalogue text with the number `n` in `language`, UTF-8 encoded, exactly as in the
// catalogue (leading and trailing blanks included); empty for a number without a text.
std::string_view catalogueText(Language language, unsigned n);

// The user-interface language of the process: German unless the user's locale asks for
// French, or whatever setUiLanguage() chose last.
Language uiLanguage();
void setUiLanguage(Language language);

// Text provider: hands out the catalogue texts of one language.
class CYrTranslator {
 public:
  CYrTranslator();  // the user-interface language
  explicit CYrTranslator(Language language);
  virtual ~CYrTranslator();

  std::string s(unsigned n) const;
  Language language() const noexcept { return m_language; }

 private:
  Language m_language;
};

}  // namespace orvanto::text
