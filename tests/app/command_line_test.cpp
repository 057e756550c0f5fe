#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialog_controller.h"
#include "support/test_files.h"
#include "text/text_catalogue.h"

namespace orvanto::app {
namespace {

using orvanto::testing::ScratchDir;

// Arguments and expected paths name files by placeholders, replaced by real paths in a
// scratch folder: {O} and {M} an existing original and mutation file, {OB} and {MB} the
// same with blanks inside the path, {D} an existing folder, {X} a path that does not exist.
struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::string original;  // expected, "" when nothing is taken
  std::vector<std::string> mutations;
  bool testMode;
};

// A failing case names itself and shows its arguments and what was expected.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << ": arguments {";
  const char* separator = "";
  for (const auto& argument : c.arguments) {
    *os << separator << std::quoted(argument);
    separator = ", ";
  }
  *os << "}, expected original \"" << c.original << "\", mutations {";
  separator = "";
  for (const auto& mutation : c.mutations) {
    *os << separator << std::quoted(mutation);
    separator = ", ";
  }
  *os << "}, " << (c.testMode ? "test mode" : "normal mode");
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class ReadCommandLine : public ::testing::TestWithParam<Case> {
 protected:
  ReadCommandLine() {
    m_paths["{O}"] = m_dir.write("orig.itf", "SCNT\r\n");
    m_paths["{M}"] = m_dir.write("mut.itf", "SCNT\r\n");
    std::filesystem::create_directory(m_dir.path() / "survey data");
    m_paths["{OB}"] = m_dir.write("survey data/original file.itf", "SCNT\r\n");
    m_paths["{MB}"] = m_dir.write("survey data/mutation file.itf", "SCNT\r\n");
    m_paths["{D}"] = m_dir.file("survey data");
    m_paths["{X}"] = m_dir.file("missing.itf");
  }

  std::string resolve(const std::string& text) const {
    if (const auto it = m_paths.find(text); it != m_paths.end()) return it->second;
    // A placeholder inside quotes: the quotes stay part of the argument.
    if (text.size() > 2 && text.front() == '"' && text.back() == '"') {
      return '"' + resolve(text.substr(1, text.size() - 2)) + '"';
    }
    return text;
  }

  std::vector<std::string> resolvedAll(const std::vector<std::string>& texts) const {
    std::vector<std::string> resolved;
    for (const auto& text : texts) resolved.push_back(resolve(text));
    return resolved;
  }
  std::vector<std::string> resolvedArguments() const { return resolvedAll(GetParam().arguments); }

  ScratchDir m_dir;
  std::map<std::string, std::string> m_paths;
};

TEST_P(ReadCommandLine, TakesExistingPathsAndTheSwitch) {
  const Case& c = GetParam();

  const CommandLine result = readCommandLine(resolvedArguments());

  EXPECT_EQ(result.originalFile, resolve(c.original));
  EXPECT_EQ(result.mutationFiles, resolvedAll(c.mutations));
  EXPECT_EQ(result.testMode, c.testMode);
}

// The dialog starts with what the command line gave, and a view is shown those paths: one
// mutation file in its field, several as their count with their paths.
TEST_P(ReadCommandLine, TheDialogStartsWithThem) {
  const Case& c = GetParam();
  struct PathsView : DialogView {
    void showPaths(const std::string& original, const std::string& mutation) override {
      shown.push_back({original, mutation});
    }
    void showMutationFiles(const MutationFiles& files) override { row.push_back(files); }
    void showStatus(const StatusLine&) override { ADD_FAILURE() << "status shown"; }
    void showRunning(bool) override { ADD_FAILURE() << "run shown"; }
    void showFailure(const Failure&) override { ADD_FAILURE() << "failure shown"; }
    void wakeUp() override { ADD_FAILURE() << "woken"; }
    std::vector<std::pair<std::string, std::string>> shown;
    std::vector<MutationFiles> row;
  } view;

  DialogController controller(resolvedArguments());
  controller.setView(&view);

  const std::vector<std::string> mutations = resolvedAll(c.mutations);
  EXPECT_EQ(controller.originalFile(), resolve(c.original));
  EXPECT_EQ(controller.mutationFiles(), mutations);
  EXPECT_EQ(controller.mutationFile(), mutations.empty() ? "" : mutations.front());
  EXPECT_EQ(controller.testMode(), c.testMode);
  const std::string field = mutations.size() == 1 ? mutations.front() : "";
  EXPECT_EQ(view.shown,
            (std::vector<std::pair<std::string, std::string>>{{resolve(c.original), field}}));
  const std::string count =
      mutations.size() > 1 ? text::mutationFileCount(mutations.size()) : std::string();
  EXPECT_EQ(view.row, (std::vector<MutationFiles>{{count, mutations}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLine,
    ::testing::Values(
        Case{"NoArguments", {}, "", {}, false}, Case{"OnlySwitch", {"-t"}, "", {}, true},
        Case{"TwoPaths", {"{O}", "{M}"}, "{O}", {"{M}"}, false},
        Case{"TwoPathsAndSwitch", {"{O}", "{M}", "-t"}, "{O}", {"{M}"}, true},
        // Of more than two, the first is the original and every further one a mutation:
        // a switch anywhere but at the end is a path, which does not exist.
        Case{"SwitchBeforePaths", {"-t", "{O}", "{M}"}, "", {"{O}", "{M}"}, false},
        Case{"CapitalSwitch", {"{O}", "{M}", "-T"}, "{O}", {"{M}"}, false},
        Case{"OtherFinalToken", {"{O}", "{M}", "{X}"}, "{O}", {"{M}"}, false},
        Case{"EmptyLastArgument", {"{O}", "{M}", "-t", ""}, "{O}", {"{M}"}, false},
        Case{"PathsWithBlanks", {"{OB}", "{MB}"}, "{OB}", {"{MB}"}, false},
        Case{"PathsWithBlanksAndSwitch", {"{OB}", "{MB}", "-t"}, "{OB}", {"{MB}"}, true},
        Case{"QuotesBelongToTheArgument", {"\"{O}\"", "{M}"}, "", {"{M}"}, false},
        Case{"OneArgumentOnly", {"{M}"}, "", {}, false},
        Case{"OneArgumentAndSwitch", {"{M}", "-t"}, "", {}, true},
        Case{"EmptyArgumentBetween", {"{O}", "", "{M}"}, "{O}", {"{M}"}, false},
        Case{"EmptyArgumentBefore", {"", "{O}", "{M}"}, "", {"{O}", "{M}"}, false},
        Case{"SeveralMutations",
             {"{MB}", "{OB}", "{O}", "{M}"},
             "{MB}",
             {"{OB}", "{O}", "{M}"},
             false},
        Case{"SeveralMutationsAndSwitch",
             {"{O}", "{M}", "{MB}", "-t"},
             "{O}",
             {"{M}", "{MB}"},
             true},
        Case{"MissingOneOfSeveral", {"{O}", "{X}", "{M}", "{MB}"}, "{O}", {"{M}", "{MB}"}, false},
        // Taken as given; a start refuses it.
        Case{"OneMutationTwice", {"{O}", "{M}", "{M}"}, "{O}", {"{M}", "{M}"}, false},
        Case{"MissingOriginal", {"{X}", "{M}"}, "", {"{M}"}, false},
        Case{"MissingMutation", {"{O}", "{X}", "-t"}, "{O}", {}, true},
        Case{"FolderExists", {"{D}", "{M}"}, "{D}", {"{M}"}, false},
        Case{"OnlyTheLastSwitchIsDropped", {"{O}", "-t", "-t"}, "{O}", {}, true}),
    caseName);

// A relative path is tested against the working directory and taken as written.
TEST(ReadCommandLineRelative, TestsRelativePathsAgainstTheWorkingDirectory) {
  ScratchDir dir;
  dir.write("orig.itf", "SCNT\r\n");
  dir.write("mut file.itf", "SCNT\r\n");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());

  const CommandLine inside = readCommandLine({"orig.itf", "mut file.itf"});
  std::filesystem::current_path(dir.path().parent_path());
  const CommandLine outside = readCommandLine({"orig.itf", "mut file.itf"});
  std::filesystem::current_path(previous);

  EXPECT_EQ(inside.originalFile, "orig.itf");
  EXPECT_EQ(inside.mutationFiles, std::vector<std::string>{"mut file.itf"});
  EXPECT_EQ(outside.originalFile, "");
  EXPECT_EQ(outside.mutationFiles, std::vector<std::string>{});
}

}  // namespace
}  // namespace orvanto::app
