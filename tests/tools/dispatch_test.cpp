/*
 * Checks which job ConversionEngine::OnStartConversion picks from the spelling of
 * m_strOriginalFile. Each case fills a fresh folder with a script, a table and a mutation file,
 * starts the engine, and compares the reported kind before the files left behind. Script and table
 * hold different German texts, "alt" and "neu", so the content of a result shows which of them it
 * came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "string_table_test_support.h"
#include "support/test_files.h"

namespace orvanto::testing {
namespace {

using conversion::ConversionEngine;
using conversion::RunResult;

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
  // Where the file system ignores case, app.Rc.csv already names the table; writing the script
  // there would overwrite it and break the comparison with `table` in the Conversion branch.
  if (!std::filesystem::exists(dir.file(c.originalName))) dir.write(c.originalName, script);
  // Taken after the case's own file is in place and before m.itf exists, so it is the right
  // baseline whether or not the file system tells app.RC from app.rc.
  const std::vector<std::string> before = fileNames(dir.path().string());
  const std::string mutation = dir.write("m.itf", crlfLines({"SCNT", "ENDE"}));

  ConversionEngine engine;
  engine.m_strOriginalFile = dir.file(c.originalName);
  engine.m_strMutationFile = mutation;
  const RunResult result = engine.OnStartConversion();

  // Both checks are fatal, because the file comparisons below mean nothing after a wrong kind or a
  // failed run.
  ASSERT_EQ(result.kind, c.kind);
  ASSERT_TRUE(result.succeeded) << result.cause;
  switch (c.kind) {
    case RunResult::Kind::CsvExport:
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
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StringTableDispatch,
                         ::testing::Values(DispatchCase{"app.rc", RunResult::Kind::CsvExport},
                                           DispatchCase{"app.rc.csv",
                                                        RunResult::Kind::ScriptUpdate},
                                           DispatchCase{"app.RC", RunResult::Kind::Conversion},
                                           DispatchCase{"app.Rc.csv", RunResult::Kind::Conversion},
                                           DispatchCase{"app.rc.CSV", RunResult::Kind::Conversion}),
                         [](const auto& info) {
                           std::string name;
                           for (const char ch : info.param.originalName) {
                             // GoogleTest needs unique names without dots: app.rc.CSV becomes
                             // app_rc_CSV, which differs from app_rc_csv by case alone. The cast
                             // matters because isalnum is undefined for negative char values.
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace orvanto::testing
