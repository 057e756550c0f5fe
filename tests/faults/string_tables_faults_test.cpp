// Failures of the string table tools: the export of a resource script to its CSV table and
// the update of a new script copy from the table. A failed tool throws a FileError naming
// the file; the script and the table it reads stay as they are, no partial or temporary file is
// left, and a result file of an earlier run stays unchanged.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

#include "faults/fault_support.h"
#include "platform/fault_injection.h"
#include "platform/file_error.h"
#include "support/system_reasons.h"
#include "support/test_files.h"
#include "tools/string_tables.h"

namespace orvanto::tools {
namespace {

namespace faults = platform::faults;
using faulttest::beside;
using faulttest::exactly;
using faulttest::failingPlan;
using faulttest::NthCall;
using faulttest::Op;
using faulttest::readBytes;
using faulttest::sameBytes;
using faulttest::sameFiles;
using faulttest::snapshot;
using testing::ScratchDir;

// A resource script with string tables in the five languages, `entries` German entries,
// the other languages with most of them; for 12000 the script and its table are larger than the
// file layer's buffers.
std::string resourceScript(int entries) {
  // Pairs the LANGUAGE line of each section with its word for the entry texts. The index matters
  // below: 0 is German, the section with every numbered entry, and 3 is English, which gets one
  // entry more.
  static const char* const kSections[][2] = {{"LANGUAGE LANG_GERMAN, SUBLANG_GERMAN", "Text"},
                                             {"LANGUAGE LANG_FRENCH, SUBLANG_FRENCH", "Texte"},
                                             {"LANGUAGE LANG_ITALIAN, SUBLANG_ITALIAN", "Testo"},
                                             {"LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US", "Text"},
                                             {"LANGUAGE LANG_SPANISH, SUBLANG_SPANISH", "Texto"}};
  std::string script = "// Resource script\r\n#include \"resource.h\"\r\n\r\n";
  char line[128];
  for (int language = 0; language < 5; ++language) {
    script += std::string(kSections[language][0]) + "\r\n#pragma code_page(1252)\r\n";
    script += "STRINGTABLE\r\nBEGIN\r\n";
    for (int i = 0; i < entries; ++i) {
      // Leaves a different seventh of the numbers out of each language but German, so that the
      // table gets gaps. Entry 9 has 9 % 7 == 2 and is missing in Italian alone; entry 7 has
      // remainder 0 and stands in all five languages.
      if (language > 0 && i % 7 == language) continue;
      // The width 11 with an empty string writes eleven blanks between the identifier and the
      // text. Even a ten-digit number keeps the line near 60 characters, well within the buffer.
      std::snprintf(line, sizeof line, "    IDS_STRING_%05d%*s\"%s Nr. %d\"\r\n", i, 11, "",
                    kSections[language][1], i);
      script += line;
    }
    // An identifier that the German section lacks, so the tools also meet an entry that is not in
    // the first language.
    if (language == 3) script += "    IDS_ONLY_ENGLISH            \"Only English\"\r\n";
    script += "END\r\n\r\n";
  }
  return script;
}

// Built once and shared, since each ToolFolder writes this large text anew and the sweeps make a
// folder for each run.
const std::string& sampleScript() {
  static const std::string text = resourceScript(12000);
  return text;
}

// One folder with the script, the table that its export gives, and earlier results of
// both tools.
struct ToolFolder {
  // Must stay the first member: the paths below are made from it, and members are initialised in
  // the order of their declaration.
  ScratchDir dir;
  std::string script = dir.write("strings.rc", sampleScript());
  // Only the path is set here; the file itself is written by a tool's `prepare`. The tools are
  // given one path and find the others themselves, so these three names have to fit together.
  std::string table = dir.file("strings.rc.csv");
  // Present for the export too, where it is a bystander that the folder comparison expects to find
  // unchanged.
  std::string newScript = dir.write("strings.rcx", "an earlier new script\r\n");
};

// Describes one tool to the shared checks. `prepare` completes the folder and has to run before a
// fault is set up; `run` is the call under test, and `target` gives the path of the result, which
// is also the path an error about the result must name.
struct Tool {
  const char* name;
  std::function<void(const ToolFolder&)> prepare;  // the table: earlier result or input
  std::function<void(const ToolFolder&)> run;
  std::string (*target)(const ToolFolder&);
};

// The earlier table has contents that no export gives, so a failed run that touched it shows up in
// the comparison.
const Tool kExport{"Export",
                   [](const ToolFolder& f) { testing::writeFile(f.table, "an earlier table\r\n"); },
                   [](const ToolFolder& f) { exportStringTables(f.script); },
                   [](const ToolFolder& f) { return f.table; }};

// The table is made by the export itself, once, and then reused as input for the update. The first
// call has to come while no fault plan is in force, which holds because `prepare` runs ahead of
// the plan in both tests.
const std::string& exportedTable() {
  static const std::string table = [] {
    const ToolFolder folder;
    exportStringTables(folder.script);
    return readBytes(folder.table);
  }();
  return table;
}

const Tool kUpdate{"Update",
                   [](const ToolFolder& f) { testing::writeFile(f.table, exportedTable()); },
                   [](const ToolFolder& f) { writeScriptFromTable(f.table); },
                   [](const ToolFolder& f) { return f.newScript; }};

// The result of a run without faults.
std::string cleanResult(const Tool& tool) {
  // Works in a folder of its own, so the expected bytes are independent of the folder in which a
  // fault is tried.
  const ToolFolder folder;
  tool.prepare(folder);
  tool.run(folder);
  return readBytes(tool.target(folder));
}

// Runs the tool and checks a failure: it throws naming `named` and the reason, and every
// file of the folder is as it was before.
void expectFailure(const Tool& tool, const ToolFolder& folder, const std::string& named,
                   int error) {
  // Taken after the fault has been set up on disk: a script that was removed or replaced by a
  // folder belongs to the state that must be kept.
  const auto before = snapshot(folder.dir.path().string());
  // The error is copied out of the handler so that the checks run after it. An exception of
  // another type is not caught here and fails the test by itself.
  std::optional<platform::FileError> failure;
  try {
    tool.run(folder);
  } catch (const platform::FileError& e) {
    failure = e;
  }
  ASSERT_TRUE(failure.has_value()) << "the tool did not fail";
  EXPECT_EQ(failure->path(), named) << failure->what();
  EXPECT_TRUE(testing::sameReason(failure->reason(), error)) << failure->what();
  // Compares names as well as contents, so a temporary file left behind fails the check as an
  // extra entry.
  EXPECT_TRUE(sameFiles(snapshot(folder.dir.path().string()), before));
}

// ---- Named faults ------------------------------------------------------------------

struct ToolFault {
  // One row of the table of named faults. `inject` changes the folder, the plan or neither beyond
  // what it needs, and `error` is the errno value whose reason the FileError must carry.
  const char* name;
  const Tool* tool;
  // Sets up the fault; returns the path the error must name.
  std::function<std::string(const ToolFolder&, faults::Plan&)> inject;
  int error;
};
// GoogleTest finds this by overload and prints the name; without it a failure message would show
// the raw bytes of the struct.
void PrintTo(const ToolFault& value, std::ostream* os) { *os << value.name; }

class StringTableFaults : public ::testing::TestWithParam<ToolFault> {};

TEST_P(StringTableFaults, ThrowNamingTheFileAndLeaveTheFilesAsTheyWere) {
  const ToolFault& fault = GetParam();
  const ToolFolder folder;
  // The order counts: `inject` may delete or replace what `prepare` has just written, and the plan
  // comes into force last, so that the set-up itself meets no injected fault.
  fault.tool->prepare(folder);
  faults::Plan plan;
  const std::string named = fault.inject(folder, plan);
  const faults::ScopedPlan scoped(plan);
  expectFailure(*fault.tool, folder, named, fault.error);
}

std::string removeScript(const ToolFolder& f, faults::Plan&) {
  std::filesystem::remove(f.script);
  return f.script;
}

std::string scriptIsAFolder(const ToolFolder& f, faults::Plan&) {
  // The file has to go first, as a folder cannot be created under a name that a file still holds.
  std::filesystem::remove(f.script);
  std::filesystem::create_directory(f.script);
  return f.script;
}

std::string scriptUnreadable(const ToolFolder& f, faults::Plan& plan) {
  // A hook returns 0 to let the call through and an errno value to fail it. Only the script's own
  // path is matched, so opening the other files still works.
  plan.onOpen = [p = f.script](const std::string& path, bool) { return path == p ? EACCES : 0; };
  return f.script;
}

std::string readErrorMidScript(const ToolFolder& f, faults::Plan& plan) {
  // The first read succeeds and the second fails, so the tool already holds part of the script.
  // This needs a script larger than one read. The counter is shared because copies of a
  // std::function would otherwise each count for themselves.
  auto read = std::make_shared<NthCall>(NthCall{exactly(f.script), 2, EIO});
  plan.onRead = [read](const std::string& path, std::size_t) { return read->fire(path); };
  return f.script;
}

template <std::string (*Target)(const ToolFolder&)>
std::string resultCannotBeCreated(const ToolFolder& f, faults::Plan& plan) {
  // Refuses each file beside the result, so the test need not know the exact temporary name. The
  // error must still name the result, not the temporary file.
  plan.onOpen = [matches = beside(Target(f))](const std::string& path, bool) {
    return matches(path) ? EACCES : 0;
  };
  return Target(f);
}

template <std::string (*Target)(const ToolFolder&)>
std::string writeErrorMidResult(const ToolFolder& f, faults::Plan& plan) {
  // Letting the first write through leaves a partly filled temporary file, which the tool then has
  // to remove.
  auto write = std::make_shared<NthCall>(NthCall{beside(Target(f)), 2, ENOSPC});
  plan.onWrite = [write](const std::string& path, std::size_t) { return write->fire(path); };
  return Target(f);
}

template <std::string (*Target)(const ToolFolder&)>
std::string resultCannotBePutInPlace(const ToolFolder& f, faults::Plan& plan) {
  // Matches the source of the rename, the temporary file. The new result is complete by then, yet
  // the earlier one must stay and the temporary file must go.
  plan.onRename = [matches = beside(Target(f))](const std::string& from, const std::string&) {
    return matches(from) ? EXDEV : 0;
  };
  return Target(f);
}

template <std::string (*Target)(const ToolFolder&)>
std::string resultNameIsAFolder(const ToolFolder& f, faults::Plan&) {
  // No hook is needed: the file system itself refuses to put a file in the place of a folder. The
  // file inside shows that the folder was neither emptied nor replaced.
  std::filesystem::remove(Target(f));
  std::filesystem::create_directory(Target(f));
  testing::writeFile(Target(f) + "/kept.txt", "kept\n");
  return Target(f);
}

// These two serve as template arguments and must give the same paths as the `target` of kExport
// and kUpdate; otherwise a fault would be set on one file while the tool writes another.
std::string tableOf(const ToolFolder& f) { return f.table; }
std::string newScriptOf(const ToolFolder& f) { return f.newScript; }

// Fits the update alone, which reads the table; the export runs without an existing one.
std::string removeTable(const ToolFolder& f, faults::Plan&) {
  std::filesystem::remove(f.table);
  return f.table;
}

std::string readErrorMidTable(const ToolFolder& f, faults::Plan& plan) {
  // As for the script, the second read fails, here after the first part of the table has been
  // taken in.
  auto read = std::make_shared<NthCall>(NthCall{exactly(f.table), 2, EIO});
  plan.onRead = [read](const std::string& path, std::size_t) { return read->fire(path); };
  return f.table;
}

// Faults on the result go with the tool that writes it: `tableOf` with kExport, `newScriptOf` with
// kUpdate. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, StringTableFaults,
    ::testing::Values(
        ToolFault{"ExportScriptMissing", &kExport, removeScript, ENOENT},
        ToolFault{"ExportScriptIsAFolder", &kExport, scriptIsAFolder, EISDIR},
        ToolFault{"ExportScriptUnreadable", &kExport, scriptUnreadable, EACCES},
        ToolFault{"ExportReadErrorMidScript", &kExport, readErrorMidScript, EIO},
        ToolFault{"ExportTableCannotBeCreated", &kExport, resultCannotBeCreated<tableOf>, EACCES},
        ToolFault{"ExportWriteErrorMidTable", &kExport, writeErrorMidResult<tableOf>, ENOSPC},
        ToolFault{"ExportTableCannotBePutInPlace", &kExport, resultCannotBePutInPlace<tableOf>,
                  EXDEV},
        ToolFault{"ExportTableNameIsAFolder", &kExport, resultNameIsAFolder<tableOf>, EISDIR},
        ToolFault{"UpdateTableMissing", &kUpdate, removeTable, ENOENT},
        ToolFault{"UpdateScriptMissing", &kUpdate, removeScript, ENOENT},
        ToolFault{"UpdateScriptIsAFolder", &kUpdate, scriptIsAFolder, EISDIR},
        ToolFault{"UpdateScriptUnreadable", &kUpdate, scriptUnreadable, EACCES},
        ToolFault{"UpdateReadErrorMidTable", &kUpdate, readErrorMidTable, EIO},
        ToolFault{"UpdateReadErrorMidScript", &kUpdate, readErrorMidScript, EIO},
        ToolFault{"UpdateNewScriptCannotBeCreated", &kUpdate, resultCannotBeCreated<newScriptOf>,
                  EACCES},
        ToolFault{"UpdateWriteErrorMidNewScript", &kUpdate, writeErrorMidResult<newScriptOf>,
                  ENOSPC},
        ToolFault{"UpdateNewScriptCannotBePutInPlace", &kUpdate,
                  resultCannotBePutInPlace<newScriptOf>, EXDEV},
        ToolFault{"UpdateNewScriptNameIsAFolder", &kUpdate, resultNameIsAFolder<newScriptOf>,
                  EISDIR}),
    [](const ::testing::TestParamInfo<ToolFault>& info) { return info.param.name; });

// ---- Every failure point in turn --------------------------------------------------

struct ToolSweep {
  const char* name;
  const Tool* tool;
  // Has to be an operation that the tool performs on the file chosen by the role, or no call fails
  // and the sweep reports it at its end.
  Op op;
  // The file whose calls fail: "script", "table" or the tool's temporary file.
  enum Role { Script, Table, Temporary } role;
};
void PrintTo(const ToolSweep& value, std::ostream* os) { *os << value.name; }

class StringTableFaultSweep : public ::testing::TestWithParam<ToolSweep> {};

// Repeats the tool in a fresh folder, failing call 1, then call 2 and so on. With three matching
// calls, runs 1 to 3 meet the fault; in run 4 the count stops at 3, `fired()` is false and the
// loop ends.
TEST_P(StringTableFaultSweep, EveryCallFailingInTurnGivesTheWholeResultOrNone) {
  const ToolSweep& sweep = GetParam();
  const std::string expected = cleanResult(*sweep.tool);
  int failures = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    const ToolFolder folder;
    sweep.tool->prepare(folder);
    const std::string target = sweep.tool->target(folder);
    auto call =
        std::make_shared<NthCall>(NthCall{sweep.role == ToolSweep::Script  ? exactly(folder.script)
                                          : sweep.role == ToolSweep::Table ? exactly(folder.table)
                                                                           : beside(target),
                                          n, EIO});
    const faults::Plan plan = failingPlan(sweep.op, call);
    const auto before = snapshot(folder.dir.path().string());
    std::optional<platform::FileError> failure;
    {
      // The inner block ends the plan before the results are read and compared.
      const faults::ScopedPlan scoped(plan);
      try {
        sweep.tool->run(folder);
      } catch (const platform::FileError& e) {
        failure = e;
      }
    }
    // Success is accepted even if the fault was met, but then the result must be whole.
    if (!failure) {
      EXPECT_TRUE(sameBytes(readBytes(target), expected));
      auto after = snapshot(folder.dir.path().string());
      // The result is allowed to change, so it is taken out of both snapshots; what remains must
      // be equal, which also rules out a leftover temporary file.
      after.erase(std::filesystem::path(target).filename().string());
      auto unchanged = before;
      unchanged.erase(std::filesystem::path(target).filename().string());
      EXPECT_TRUE(sameFiles(after, unchanged));
    } else {
      ++failures;
      // An error without the injected fault would be a real one, unrelated to this test.
      EXPECT_TRUE(call->fired()) << failure->what();
      const std::string named = sweep.role == ToolSweep::Script  ? folder.script
                                : sweep.role == ToolSweep::Table ? folder.table
                                                                 : target;
      EXPECT_EQ(failure->path(), named) << failure->what();
      EXPECT_EQ(failure->reason().problem, platform::SystemProblem::InputOutput) << failure->what();
      EXPECT_TRUE(sameFiles(snapshot(folder.dir.path().string()), before));
    }
    // The bound stops a tool whose number of calls keeps growing with n; the check below then
    // reports the failure. The message reads `failure` only when the expectation has failed, that
    // is, when it holds a value.
    if (!call->fired() || n > 64) {
      EXPECT_FALSE(failure.has_value()) << failure->what();
      break;
    }
  }
  // Guards against a sweep that tests nothing: if no call matched, the loop would end at n = 1
  // without a failure.
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StringTableFaultSweep,
    ::testing::Values(
        ToolSweep{"ExportOpenScript", &kExport, Op::Open, ToolSweep::Script},
        ToolSweep{"ExportReadScript", &kExport, Op::Read, ToolSweep::Script},
        ToolSweep{"ExportCreateTable", &kExport, Op::Open, ToolSweep::Temporary},
        ToolSweep{"ExportWriteTable", &kExport, Op::Write, ToolSweep::Temporary},
        ToolSweep{"ExportPutTableInPlace", &kExport, Op::Rename, ToolSweep::Temporary},
        ToolSweep{"UpdateOpenTable", &kUpdate, Op::Open, ToolSweep::Table},
        ToolSweep{"UpdateReadTable", &kUpdate, Op::Read, ToolSweep::Table},
        ToolSweep{"UpdateOpenScript", &kUpdate, Op::Open, ToolSweep::Script},
        ToolSweep{"UpdateReadScript", &kUpdate, Op::Read, ToolSweep::Script},
        ToolSweep{"UpdateCreateNewScript", &kUpdate, Op::Open, ToolSweep::Temporary},
        ToolSweep{"UpdateWriteNewScript", &kUpdate, Op::Write, ToolSweep::Temporary},
        ToolSweep{"UpdatePutNewScriptInPlace", &kUpdate, Op::Rename, ToolSweep::Temporary}),
    [](const ::testing::TestParamInfo<ToolSweep>& info) { return info.param.name; });

}  // namespace
}  // namespace orvanto::tools
