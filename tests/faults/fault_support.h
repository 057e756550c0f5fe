#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "conversion/start_command.h"
#include "platform/cancel_token.h"
#include "platform/fault_injection.h"
#include "support/batch_command.h"
#include "support/test_files.h"

// Helpers shared by the fault and bad-input tests: a realistic file pair, a conversion run
// on a scratch folder, and the checks on the files a run leaves behind.
namespace orvanto::faulttest {

// An original and a mutation file of the French model. The mutation has a table that is
// copied unchanged, an emptied point table and an area-geometry table with a matched
// line, an unmatched line split at an end point of the original, and a long boundary line.
// `fillerBytes` of copied lines stand before the area-geometry table in both files, and
// the long boundary line holds about `longLineBytes` of vertex lines, so that the files
// reach past the file layer's buffers and an area table's lines are read again from disk.
struct FilePair {
  std::string original;
  std::string mutation;
};
FilePair samplePair(std::size_t fillerBytes, std::size_t longLineBytes);

// The benchmark's generated pair at scale 1 (about 75 MiB each), written once per test
// program into a folder of its own: a run on it lasts long enough to be ended from outside
// at chosen instants.
struct GeneratedPair {
  std::string original;  // paths
  std::string mutation;
};
const GeneratedPair& generatedPair();

// Waits until the run of `command` on `mutation` has created its new file beside it
// ("<mutation>~xxxxxxxx.tmp"); false when the command ended first.
bool waitForTheNewFile(const std::string& mutation, testing::BatchCommand& command);

// The whole contents of a file, read in one piece (files here run to hundreds of MiB).
std::string readBytes(const std::string& path);

// The names of the entries of a folder (not recursive).
std::set<std::string> entries(const std::string& folder);

// Equal bytes; a difference is reported by the sizes and the first differing offset, never
// by the whole contents (the files here run to many MiB).
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected);

// The entries of a folder with their contents ("<folder>" for a folder, "<special file>"
// for anything else that is not a file), and their
// comparison, reported by name.
using Files = std::map<std::string, std::string>;
Files snapshot(const std::string& folder);
::testing::AssertionResult sameFiles(const Files& actual, const Files& expected);

// A scratch folder with an original "o.itf" and a mutation "m.itf"; the backup is "m.bak".
struct RunFolder {
  explicit RunFolder(const FilePair& pair);

  testing::ScratchDir dir;
  std::string original;
  std::string mutation;
  std::string backup;
  FilePair before;  // the bytes written at the start
};

// Converts the folder's files (normal mode) with the start command, collecting the status
// texts; `cancel`, when given, may stop it.
struct ConversionRun {
  conversion::RunResult result;
  std::string statusTexts;  // every status text, each followed by "\n"
};
ConversionRun runConversion(const RunFolder& folder, const platform::CancelToken* cancel = nullptr);

// What a clean run makes of `pair`: the converted mutation file.
std::string convertedClean(const FilePair& pair);

// Which paths a fault applies to.
using PathMatch = std::function<bool(const std::string&)>;
PathMatch exactly(const std::string& path);
// The files the program writes beside `path`: its name with "~" and more appended (the new
// mutation file, a set-aside backup, a tool's temporary result).
PathMatch beside(const std::string& path);
// `path` itself or a file beside it.
PathMatch exactlyOrBeside(const std::string& path);

// Counts the calls of one operation on the paths that `matches` accepts, fails the n-th.
struct NthCall {
  PathMatch matches;
  int n = 0;
  int error = 0;
  int calls = 0;
  int fire(const std::string& path) {
    if (!matches(path)) return 0;
    return ++calls == n ? error : 0;
  }
  bool fired() const { return calls >= n; }
};

// A plan in which `call` decides the outcome of every call of one operation.
enum class Op { Open, Read, Write, Remove, Rename, Link, Flush };
platform::faults::Plan failingPlan(Op op, const std::shared_ptr<NthCall>& call);

}  // namespace orvanto::faulttest
