// Several mutations against one original in one run: each mutation's files come out as a
// separate run would make them, byte for byte, on any number of threads and whether the
// original's tables are all shared, some or none; the conflicts between the runs' files are
// refused before anything starts; a cancel leaves the mutations not yet done as they were.
#include "conversion/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/cancel_token.h"
#include "platform/file_system.h"
#include "support/cantonal_pair.h"
#include "support/table_layouts.h"
#include "support/test_files.h"

namespace orvanto::conversion {
namespace {

using testing::readFile;
using testing::ScratchDir;

// `stem`, the number, `ending`: "m3.itf". (Built by appending: GCC 12 warns, wrongly, about
// the chain of + it takes otherwise.)
std::string numbered(const char* stem, std::size_t number, const char* ending) {
  std::string name = stem;
  name += std::to_string(number);
  name += ending;
  return name;
}

std::string realFile(const std::string& name) {
  return readFile(std::string(ORVANTO_REAL_FILES_DIR) + "/" + name);
}

// What a run leaves of a mutation: the file, its backup and its report without the paths
// of the run's files.
struct RunFiles {
  bool succeeded = false;
  std::string mutation;
  std::string backup;
  std::string report;
};

// The report with the run's folder, which differs between the runs, taken out of its texts.
std::string reportWithoutPaths(const std::string& path, const std::string& folder) {
  if (!std::filesystem::exists(testing::pathOf(path))) return "(none)";
  std::string text = readFile(path);
  const std::string quotedFolder = nlohmann::json(folder).dump();
  const std::string inJson = quotedFolder.substr(1, quotedFolder.size() - 2);
  for (std::size_t at = text.find(inJson); at != std::string::npos; at = text.find(inJson, at)) {
    text.replace(at, inJson.size(), "<folder>");
  }
  return nlohmann::json::parse(text).dump();
}

RunFiles filesOf(const ScratchDir& dir, const std::string& mutation, const std::string& report,
                 bool succeeded) {
  RunFiles files;
  files.succeeded = succeeded;
  files.mutation = readFile(mutation);
  const std::string backup = backupName(mutation);
  files.backup = std::filesystem::exists(testing::pathOf(backup)) ? readFile(backup) : "(none)";
  files.report = reportWithoutPaths(report, dir.path().string());
  return files;
}

bool operator==(const RunFiles& a, const RunFiles& b) {
  return a.succeeded == b.succeeded && a.mutation == b.mutation && a.backup == b.backup &&
         a.report == b.report;
}

// The mutations of one original, each run alone.
std::vector<RunFiles> separateRuns(const std::string& original,
                                   const std::vector<std::string>& mutations) {
  std::vector<RunFiles> runs;
  for (std::size_t i = 0; i < mutations.size(); ++i) {
    const ScratchDir dir;
    Request request;
    request.original = dir.write("original.itf", original);
    request.mutation = dir.write(numbered("m", i, ".itf"), mutations[i]);
    request.reportPath = dir.file(numbered("m", i, ".report.json"));
    const RunResult result = runStartCommand(request);
    runs.push_back(filesOf(dir, request.mutation, request.reportPath, result.succeeded));
  }
  return runs;
}

std::vector<RunFiles> batchRun(const std::string& original,
                               const std::vector<std::string>& mutations, unsigned jobs,
                               std::uint64_t budget) {
  const ScratchDir dir;
  BatchRequest request;
  request.original = dir.write("original.itf", original);
  for (std::size_t i = 0; i < mutations.size(); ++i) {
    request.mutations.push_back(dir.write(numbered("m", i, ".itf"), mutations[i]));
    request.reportPaths.push_back(dir.file(numbered("m", i, ".report.json")));
  }
  request.jobs = jobs;
  request.memoryBudget = budget;
  EXPECT_FALSE(findBatchConflict(request));
  std::vector<RunFiles> runs(mutations.size());
  std::vector<std::size_t> order;
  BatchProgress progress(mutations.size());
  runBatch(
      request,
      [&](std::size_t index, const MutationOutcome& outcome) {
        order.push_back(index);
        EXPECT_TRUE(outcome.started);
        runs[index] = filesOf(dir, request.mutations[index], request.reportPaths[index],
                              outcome.result.succeeded);
      },
      &progress);
  // Passed on in the order given, every one once.
  std::vector<std::size_t> expectedOrder(mutations.size());
  for (std::size_t i = 0; i < expectedOrder.size(); ++i) expectedOrder[i] = i;
  EXPECT_EQ(order, expectedOrder);
  EXPECT_EQ(progress.ended(), mutations.size());
  EXPECT_EQ(progress.perMille(), 1000);
  return runs;
}

void expectSameAsSeparateRuns(const std::string& original,
                              const std::vector<std::string>& mutations) {
  const std::vector<RunFiles> expected = separateRuns(original, mutations);
  for (const unsigned jobs : {1u, 2u, 3u}) {
    for (const std::uint64_t budget :
         {std::uint64_t{1} << 40, std::uint64_t{0}, std::uint64_t{original.size() / 3}}) {
      SCOPED_TRACE(numbered("jobs ", jobs, ", budget ") + std::to_string(budget));
      const std::vector<RunFiles> runs = batchRun(original, mutations, jobs, budget);
      ASSERT_EQ(runs.size(), expected.size());
      for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_TRUE(runs[i] == expected[i]) << "mutation " << i;
      }
    }
  }
}

// Mutations of a real file against its original, as cantonal files are laid out, with a
// copy of one of them, an empty file and a file that is no transfer file among them.
TEST(BatchRun, GivesEachMutationTheFilesOfASeparateRun) {
  const std::string federal = realFile("solothurn-dm01-lv95.itf");
  const testing::CantonalPair first = testing::cantonalPair(federal, 1);
  std::vector<std::string> mutations = {first.files.mutation};
  for (const std::uint64_t seed : {2, 3}) {
    const testing::CantonalPair pair = testing::cantonalPair(federal, seed);
    ASSERT_EQ(pair.files.original, first.files.original);
    mutations.push_back(pair.files.mutation);
  }
  mutations.push_back(first.files.mutation);
  mutations.push_back("");
  mutations.push_back(std::string("PK\x03\x04", 4));
  expectSameAsSeparateRuns(first.files.original, mutations);
}

// Generated layouts: an original with area tables missing and out of file order, and
// mutations that ask for its tables in their own order.
TEST(BatchRun, GivesTheSameFilesForOriginalsInAnyLayout) {
  testing::PairShape shape = testing::emptyShape();
  testing::setAreaSizes(shape, {30, 0, 1, 200, 5, 0, 40, 3, 0, 12, 1, 0, 60});
  const std::vector<std::size_t>& areas = testing::areaTableIndexes();
  shape.missingFromOriginal = {areas[2], areas[9]};
  const testing::FilePair base = testing::generatePair(shape, 5);
  std::vector<std::string> mutations = {base.mutation};
  for (const std::uint64_t seed : {6, 7})
    mutations.push_back(testing::generatePair(shape, seed).mutation);
  expectSameAsSeparateRuns(base.original, mutations);

  testing::PairShape shuffled = shape;
  shuffled.missingFromOriginal.clear();
  std::vector<std::size_t> order(conversion::kTableCount);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
  shuffled.originalOrder = order;
  const testing::FilePair reversed = testing::generatePair(shuffled, 8);
  expectSameAsSeparateRuns(reversed.original, {reversed.mutation, base.mutation});
}

// Writes down what a conversion tells its observer: each table line and each boundary
// line with its outcome, its counterpart's line and where it was written.
class RecordingObserver final : public ConversionObserver {
 public:
  bool wantsReferenceLines() const override { return true; }
  void tableStarted(std::string_view tableLine, bool, std::size_t referenceLines) override {
    seen.push_back(std::string(tableLine) + " " + std::to_string(referenceLines));
  }
  void boundaryLine(const geometry::ReconciledLine& line) override {
    seen.push_back(std::to_string(line.line->objectLineNumber) + " " +
                   std::to_string(static_cast<int>(line.outcome)) + " " +
                   std::to_string(line.referenceLine) + " " + std::to_string(line.outputLine));
  }
  void tableEnded() override { seen.push_back("ETAB"); }
  void modelMet(Model) override {}
  void lineRenamed() override {}
  void tableEmptied(std::string_view, std::uint64_t) override {}

  std::vector<std::string> seen;
};

// Each mutation's observer is told what its own conversion does, as in a run of its own,
// also where the original's tables are shared and no report asks for their line numbers.
TEST(BatchRun, TellsEachMutationsObserverWhatItsRunDoes) {
  testing::PairShape shape = testing::emptyShape();
  testing::setAreaSizes(shape, {30, 0, 1, 200, 5, 0, 40});
  std::vector<std::string> mutations;
  const testing::FilePair base = testing::generatePair(shape, 11);
  for (const std::uint64_t seed : {12, 13, 14})
    mutations.push_back(testing::generatePair(shape, seed).mutation);
  std::vector<std::vector<std::string>> expected;
  for (const std::string& mutation : mutations) {
    const ScratchDir dir;
    RecordingObserver alone;
    Request request;
    request.original = dir.write("original.itf", base.original);
    request.mutation = dir.write("m.itf", mutation);
    request.observer = &alone;
    ASSERT_TRUE(runStartCommand(request).succeeded);
    ASSERT_FALSE(alone.seen.empty());
    expected.push_back(alone.seen);
  }
  for (const unsigned jobs : {1u, 2u}) {
    SCOPED_TRACE(numbered("jobs ", jobs, ""));
    const ScratchDir dir;
    std::vector<RecordingObserver> observers(mutations.size());
    BatchRequest request;
    request.original = dir.write("original.itf", base.original);
    for (std::size_t i = 0; i < mutations.size(); ++i) {
      request.mutations.push_back(dir.write(numbered("m", i, ".itf"), mutations[i]));
      // The last one has none.
      if (i + 1 < mutations.size()) request.observers.push_back(&observers[i]);
    }
    request.jobs = jobs;
    request.memoryBudget = std::uint64_t{1} << 40;
    runBatch(request, [&](std::size_t index, const MutationOutcome& outcome) {
      EXPECT_TRUE(outcome.result.succeeded) << index;
      if (index < request.observers.size()) {
        EXPECT_EQ(observers[index].seen, expected[index]) << "mutation " << index;
      }
    });
    EXPECT_TRUE(observers.back().seen.empty());
  }
}

// The files of the runs must not meet: refused by identity, before anything starts.
TEST(BatchRun, RefusesRunsWhoseFilesWouldMeet) {
  const ScratchDir dir;
  const std::string original = dir.write("original.itf", "SCNT\r\n");
  const std::string m17 = dir.write("m17.itf", "SCNT\r\n");
  const std::string other = dir.write("other.itf", "SCNT\r\n");
  const std::string m17xyz = dir.write("m17.xyz", "SCNT\r\n");
  std::filesystem::create_directory(testing::pathOf(dir.file("sub")));
  const std::string sub = dir.write("sub/m17.itf", "SCNT\r\n");
  const std::string backupOfM17 = dir.write("m17.bak", "SCNT\r\n");
  const std::string linked = dir.file("linked.itf");
  std::filesystem::create_hard_link(testing::pathOf(other), testing::pathOf(linked));
  const std::string spelt = dir.file("sub/../m17.itf");
  using Reason = BatchRefusal::Reason;
  struct Case {
    const char* name;
    std::vector<std::string> mutations;
    std::vector<std::string> reports;
    std::optional<Reason> reason;
  };
  const Case cases[] = {
      {"distinct files", {m17, other}, {}, std::nullopt},
      {"named twice", {m17, other, m17}, {}, Reason::NamedTwice},
      {"named twice, spelt otherwise", {m17, spelt}, {}, Reason::NamedTwice},
      {"named twice, through a link", {other, linked}, {}, Reason::NamedTwice},
      {"the original", {m17, original}, {}, Reason::IsTheOriginal},
      {"another one's backup", {backupOfM17, m17}, {}, Reason::IsABackup},
      {"backups of one name", {m17, m17xyz}, {}, Reason::SameBackup},
      {"reports of one name",
       {m17, sub},
       {dir.file("r.json"), dir.file("r.json")},
       Reason::SameReport},
      {"reports apart", {m17, sub}, {dir.file("a.json"), dir.file("b.json")}, std::nullopt},
  };
  for (const Case& c : cases) {
    BatchRequest request;
    request.original = original;
    request.mutations = c.mutations;
    request.reportPaths = c.reports;
    const std::optional<BatchRefusal> refusal = findBatchConflict(request);
    ASSERT_EQ(refusal.has_value(), c.reason.has_value()) << c.name;
    if (refusal) {
      EXPECT_EQ(refusal->reason, *c.reason) << c.name;
    }
  }
  BatchRequest maps;
  maps.original = original;
  maps.mutations = {m17, sub};
  maps.mapPaths = {dir.file("m.geojson"), dir.file("./m.geojson")};
  ASSERT_TRUE(findBatchConflict(maps));
  EXPECT_EQ(findBatchConflict(maps)->reason, Reason::SameMap);
}

// A cancel after the first mutation: it stays converted, the others are never begun and
// stay as they were, on one thread and on several.
TEST(BatchRun, ACancelLeavesTheMutationsNotYetDoneAsTheyWere) {
  const std::string federal = realFile("solothurn-dm01-lv95.itf");
  const testing::CantonalPair pair = testing::cantonalPair(federal, 1);
  for (const unsigned jobs : {1u, 2u}) {
    SCOPED_TRACE(numbered("jobs ", jobs, ""));
    const ScratchDir dir;
    platform::CancelToken cancel;
    BatchRequest request;
    request.original = dir.write("original.itf", pair.files.original);
    for (int i = 0; i < 6; ++i) {
      request.mutations.push_back(dir.write(numbered("m", i, ".itf"), pair.files.mutation));
    }
    request.jobs = jobs;
    request.memoryBudget = std::uint64_t{1} << 40;
    request.cancel = &cancel;
    std::vector<MutationOutcome> outcomes;
    runBatch(request, [&](std::size_t, const MutationOutcome& outcome) {
      outcomes.push_back(outcome);
      cancel.request();
    });
    ASSERT_EQ(outcomes.size(), request.mutations.size());
    EXPECT_TRUE(outcomes[0].started);
    EXPECT_TRUE(outcomes[0].result.succeeded);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      const MutationOutcome& outcome = outcomes[i];
      const bool converted = outcome.started && outcome.result.succeeded;
      // Those under way when the cancel came may have finished or been cancelled.
      EXPECT_TRUE(converted || !outcome.started || outcome.result.cancelled) << i;
      EXPECT_EQ(readFile(request.mutations[i]) == pair.files.mutation, !converted) << i;
      EXPECT_EQ(platform::pathExists(backupName(request.mutations[i])), converted) << i;
    }
    if (jobs == 1) {
      for (std::size_t i = 1; i < outcomes.size(); ++i) EXPECT_FALSE(outcomes[i].started) << i;
    }
  }
}

}  // namespace
}  // namespace orvanto::conversion
