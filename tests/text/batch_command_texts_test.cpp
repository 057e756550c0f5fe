#include "text/batch_command_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace orvanto::text {
namespace {

// The help is written with the letters of the language: umlauts and accents, in UTF-8.
TEST(BatchCommandHelp, WritesUmlautsAndAccents) {
  const std::string german(batchCommandHelp(Language::German));
  for (const char* word : {"f\xC3\xBCr Pfade",
                           "Gegenst\xC3\xBC"
                           "ck",
                           "angeh\xC3\xA4ngtem"}) {
    EXPECT_NE(german.find(word), std::string::npos) << word;
  }
  for (const char* spelling : {"fuer", "Gegenstueck", "angehaengtem"}) {
    EXPECT_EQ(german.find(spelling), std::string::npos) << spelling;
  }
  const std::string french(batchCommandHelp(Language::French));
  for (const char* word : {"r\xC3\xA9\xC3\xA9"
                           "crit",
                           "copie de s\xC3\xA9"
                           "curit\xC3\xA9",
                           "\xC3\xA0 l'aide", "re\xC3\xA7oivent",
                           "commen\xC3\xA7"
                           "ant",
                           "cha\xC3\xAEnes",
                           "0 succ\xC3\xA8s, 1 \xC3\xA9"
                           "chec"}) {
    EXPECT_NE(french.find(word), std::string::npos) << word;
  }
  for (const char* spelling : {"reecrit", "securite", "a l'aide", "recoivent", "succes"}) {
    EXPECT_EQ(french.find(spelling), std::string::npos) << spelling;
  }
  for (const std::string& help : {german, french}) {
    EXPECT_NE(help.find("orvanto-convert [-t] ORIGINAL [MUTATION]\n"), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
  }
}

TEST(UsageError, NamesTheProgramTheProblemAndWhereHelpIs) {
  struct Case {
    UsageProblem problem;
    std::string argument;
    std::string german;
    std::string french;
  };
  const Case cases[] = {
      {UsageProblem::UnknownOption, "-x",
       "orvanto-convert: unbekannte Option: -x\nHilfe: orvanto-convert --help\n",
       "orvanto-convert: option inconnue : -x\nPour l'aide : orvanto-convert --help\n"},
      {UsageProblem::WrongNumberOfPaths, "",
       "orvanto-convert: ORIGINAL und MUTATION angeben\nHilfe: orvanto-convert --help\n",
       "orvanto-convert: indiquez ORIGINAL et MUTATION\nPour l'aide : orvanto-convert --help\n"},
      {UsageProblem::MissingMutation, "",
       "orvanto-convert: eine Konvertierung braucht ORIGINAL und MUTATION\n"
       "Hilfe: orvanto-convert --help\n",
       "orvanto-convert: une conversion demande ORIGINAL et MUTATION\n"
       "Pour l'aide : orvanto-convert --help\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usageError(c.problem, c.argument, Language::German), c.german);
    EXPECT_EQ(usageError(c.problem, c.argument, Language::French), c.french);
  }
}

}  // namespace
}  // namespace orvanto::text
