#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "string_table_test_support.h"
#include "support/system_reasons.h"
#include "support/test_files.h"
#include "text/byte_strings.h"
#include "tools/string_tables.h"

namespace orvanto::testing {
namespace {

namespace faults = platform::faults;

constexpr int kEntries = 30000;

// A script and a table of a few megabytes, so that the file layer reads and writes them in
// several blocks and a fault can strike in the middle of a run.
std::string largeScript() {
  std::string script = "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN_SWISS\r\nSTRINGTABLE\r\nBEGIN\r\n";
  for (int i = 0; i < kEntries; ++i) {
    script += entry("IDS_" + std::to_string(i), "\"Text Nummer " + std::to_string(i) + "\"\r\n");
  }
  script += "END\r\nLANGUAGE LANG_FRENCH, SUBLANG_FRENCH_SWISS\r\nSTRINGTABLE\r\nBEGIN\r\n";
  for (int i = 0; i < kEntries; ++i) {
    script +=
        entry("IDS_" + std::to_string(i), "\"Texte num\xE9ro " + std::to_string(i) + "\"\r\n");
  }
  return script + "END\r\n";
}

std::string largeTable() {
  std::string table;
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    table += "IDS_" + n + ";\"Neu " + n + "\";\"Nouveau " + n + "\";;;\r\n";
  }
  return table;
}

// The paths of one failure test: the script, its CSV table and the new script.
struct Paths {
  std::string script;
  std::string table;
  std::string newScript;
};

enum class Tool { Export, Update };

struct FailureCase {
  std::string name;
  Tool tool;
  std::string missingInput;  // file name removed before the run, or empty
  std::function<faults::Plan(const Paths&)> plan;
  std::string namedFile;  // the file the message must name
  int reason;             // the error number whose text the message must hold
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

// Fails the n-th (1-based) of the calls for which `applies` is true, with `error`.
template <typename... Args>
std::function<int(const std::string&, Args...)> failNth(
    int n, int error, std::function<bool(const std::string&)> applies) {
  auto calls = std::make_shared<int>(0);
  return
      [=](const std::string& path, Args...) { return applies(path) && ++*calls == n ? error : 0; };
}

std::function<bool(const std::string&)> is(const std::string& path) {
  return [path](const std::string& p) { return p == path; };
}
// The target itself or a temporary file beside it (its name continues the target's).
std::function<bool(const std::string&)> isOrBeside(const std::string& target) {
  return [target](const std::string& p) { return text::startsWith(p, target); };
}

std::vector<FailureCase> failureCases() {
  return {
      {"ExportScriptMissing", Tool::Export, "app.rc", nullptr, "app.rc", ENOENT},
      {"ExportTableCannotBeCreated", Tool::Export, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onOpen = [t = p.table](const std::string& path, bool reading) {
           return !reading && text::startsWith(path, t) ? EACCES : 0;
         };
         return plan;
       },
       "app.rc.csv", EACCES},
      {"ExportWriteErrorMidRun", Tool::Export, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onWrite = failNth<std::size_t>(2, ENOSPC, isOrBeside(p.table));
         return plan;
       },
       "app.rc.csv", ENOSPC},
      {"ExportReadErrorMidRun", Tool::Export, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onRead = failNth<std::size_t>(3, EIO, is(p.script));
         return plan;
       },
       "app.rc", EIO},
      {"ExportTableCannotBeMovedIntoPlace", Tool::Export, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onRename = [t = p.table](const std::string&, const std::string& to) {
           return to == t ? EIO : 0;
         };
         return plan;
       },
       "app.rc.csv", EIO},
      {"UpdateTableMissing", Tool::Update, "app.rc.csv", nullptr, "app.rc.csv", ENOENT},
      {"UpdateScriptMissing", Tool::Update, "app.rc", nullptr, "app.rc", ENOENT},
      {"UpdateNewScriptCannotBeCreated", Tool::Update, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onOpen = [t = p.newScript](const std::string& path, bool reading) {
           return !reading && text::startsWith(path, t) ? EACCES : 0;
         };
         return plan;
       },
       "app.rcx", EACCES},
      {"UpdateWriteErrorMidRun", Tool::Update, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onWrite = failNth<std::size_t>(2, ENOSPC, isOrBeside(p.newScript));
         return plan;
       },
       "app.rcx", ENOSPC},
      {"UpdateReadErrorInTable", Tool::Update, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onRead = failNth<std::size_t>(1, EIO, is(p.table));
         return plan;
       },
       "app.rc.csv", EIO},
      {"UpdateReadErrorMidScript", Tool::Update, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onRead = failNth<std::size_t>(2, EIO, is(p.script));
         return plan;
       },
       "app.rc", EIO},
      {"UpdateNewScriptCannotBeMovedIntoPlace", Tool::Update, "",
       [](const Paths& p) {
         faults::Plan plan;
         plan.onRename = [t = p.newScript](const std::string&, const std::string& to) {
           return to == t ? EIO : 0;
         };
         return plan;
       },
       "app.rcx", EIO},
  };
}

std::map<std::string, std::string> snapshot(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : fileNames(dir.path().string())) {
    files[name] = readFile(dir.file(name));
  }
  return files;
}

std::vector<std::string> names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> result;
  for (const auto& file : files) result.push_back(file.first);
  return result;
}

class StringTableFailure : public ::testing::TestWithParam<FailureCase> {};

// A failed run names the file and the reason, and leaves every file as it was: no
// temporary file, no partial result, an older result file unchanged.
TEST_P(StringTableFailure, NamesTheFileAndLeavesEveryFileAsItWas) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  const Paths paths{dir.file("app.rc"), dir.file("app.rc.csv"), dir.file("app.rcx")};
  dir.write("app.rc", largeScript());
  if (c.tool == Tool::Export) {
    dir.write("app.rc.csv", "an older table\r\n");
  } else {
    dir.write("app.rc.csv", largeTable());
    dir.write("app.rcx", "an older new script\r\n");
  }
  if (!c.missingInput.empty()) std::filesystem::remove(dir.file(c.missingInput));
  const auto before = snapshot(dir);

  try {
    std::unique_ptr<faults::ScopedPlan> plan;
    if (c.plan) plan = std::make_unique<faults::ScopedPlan>(c.plan(paths));
    if (c.tool == Tool::Export) {
      tools::exportStringTables(paths.script);
    } else {
      tools::writeScriptFromTable(paths.table);
    }
    ADD_FAILURE() << "no exception";
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.path(), dir.file(c.namedFile)) << error.what();
    EXPECT_TRUE(testing::sameReason(error.reason(), c.reason)) << error.what();
  }
  const auto after = snapshot(dir);
  EXPECT_EQ(names(after), names(before));
  for (const auto& [name, bytes] : before) {
    // Compared as a whole: the files are too large for a printed difference.
    EXPECT_TRUE(after.count(name) != 0 && after.at(name) == bytes) << name << " was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StringTableFailure, ::testing::ValuesIn(failureCases()),
                         [](const auto& info) { return info.param.name; });

// Without injected faults: a folder stands where the table is to go.
TEST(StringTableExportFailure, FolderInPlaceOfTheTable) {
  ScratchDir dir;
  const std::string script = dir.write("app.rc", "LANGUAGE LANG_GERMAN\r\nSTRINGTABLE\r\n");
  std::filesystem::create_directory(script + ".csv");
  try {
    tools::exportStringTables(script);
    FAIL() << "no exception";
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.path(), script + ".csv");
  }
  EXPECT_EQ(fileNames(dir.path().string()), (std::vector<std::string>{"app.rc", "app.rc.csv"}));
  EXPECT_TRUE(std::filesystem::is_empty(script + ".csv"));
}

}  // namespace
}  // namespace orvanto::testing
