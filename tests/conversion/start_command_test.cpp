// The start command's choice between the string table tools and a conversion, and how it
// reports what a tool could not do.
#include "conversion/start_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "text/text_catalogue.h"
#include "tools/string_table_test_support.h"

namespace orvanto::conversion {
namespace {

using testing::crlfLines;
using testing::entry;
using testing::fileNames;
using testing::readFile;
using testing::ScratchDir;

struct DispatchCase {
  std::string originalName;
  RunResult::Kind kind;
};

std::ostream& operator<<(std::ostream& out, const DispatchCase& c) { return out << c.originalName; }

class StringTableDispatch : public ::testing::TestWithParam<DispatchCase> {};

// The start command runs a tool only for the exact, case-sensitive endings ".rc" and
// ".rc.csv"; any other spelling starts a conversion of the mutation file.
TEST_P(StringTableDispatch, ToolOnlyForExactEndings) {
  const DispatchCase& c = GetParam();
  ScratchDir dir;
  const std::string script =
      crlfLines({"LANGUAGE LANG_GERMAN", "STRINGTABLE", "BEGIN", entry("IDS_A", "\"alt\""), "END"});
  const std::string table = crlfLines({"IDS_A;\"neu\";;;;"});
  dir.write("app.rc", script);
  dir.write("app.rc.csv", table);
  if (!std::filesystem::exists(dir.file(c.originalName))) dir.write(c.originalName, script);
  const std::vector<std::string> before = fileNames(dir.path().string());
  const std::string mutation = dir.write("m.itf", crlfLines({"SCNT", "ENDE"}));

  const RunResult result = runStartCommand(Request{dir.file(c.originalName), mutation});

  ASSERT_EQ(result.kind, c.kind);
  ASSERT_TRUE(result.succeeded) << result.cause;
  switch (c.kind) {
    case RunResult::Kind::TableExport:
      EXPECT_EQ(readFile(dir.file("app.rc.csv")), crlfLines({"IDS_A;\"alt\";;;;"}));
      break;
    case RunResult::Kind::ScriptUpdate:
      EXPECT_EQ(readFile(dir.file("app.rcx")),
                crlfLines({"LANGUAGE LANG_GERMAN", "STRINGTABLE", "BEGIN",
                           entry("IDS_A", "\"neu\""), "END"}));
      break;
    case RunResult::Kind::Conversion: {
      // Only the conversion's own files are new; no table or new script was written.
      std::vector<std::string> expected = before;
      expected.push_back("m.bak");
      expected.push_back("m.itf");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(fileNames(dir.path().string()), expected);
      EXPECT_EQ(readFile(dir.file("app.rc.csv")), table);
      EXPECT_EQ(readFile(mutation), crlfLines({"SCNT", "ENDE"}));
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StringTableDispatch,
                         ::testing::Values(DispatchCase{"app.rc", RunResult::Kind::TableExport},
                                           DispatchCase{"app.rc.csv",
                                                        RunResult::Kind::ScriptUpdate},
                                           DispatchCase{"app.RC", RunResult::Kind::Conversion},
                                           DispatchCase{"app.Rc", RunResult::Kind::Conversion},
                                           DispatchCase{"app.Rc.csv", RunResult::Kind::Conversion},
                                           DispatchCase{"app.rc.CSV", RunResult::Kind::Conversion}),
                         [](const auto& info) {
                           std::string name;
                           for (const char ch : info.param.originalName) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// A failed tool is reported in the result, like a failed conversion: which file and what
// happened, in the user's language.
TEST(StartCommand, ReportsAToolThatFailedByTheFileAndTheReason) {
  ScratchDir dir;
  const std::string script = dir.file("app.rc");
  struct Case {
    text::Language language;
    std::string cause;
  };
  const Case cases[] = {
      {text::Language::German,
       script + ": kann nicht zum Lesen ge\u00f6ffnet werden: Datei nicht gefunden"},
      {text::Language::French,
       script + " : ne peut pas \u00eatre ouvert en lecture : fichier introuvable"},
  };
  const text::Language before = text::uiLanguage();
  for (const Case& c : cases) {
    text::setUiLanguage(c.language);
    const RunResult result = runStartCommand(Request{script, dir.file("m.itf")});
    EXPECT_EQ(result.kind, RunResult::Kind::TableExport);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.cause, c.cause);
  }
  text::setUiLanguage(before);
  EXPECT_TRUE(fileNames(dir.path().string()).empty());
}

}  // namespace
}  // namespace orvanto::conversion
