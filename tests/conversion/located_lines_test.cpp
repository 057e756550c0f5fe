// What a conversion tells an observer of the caller's about each boundary line: where it
// stands in the mutation and in the result, the vertices written, where it was cut and its
// counterpart; and the preview, which runs the whole conversion and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/start_command.h"
#include "geometry/line_kinds.h"
#include "support/test_files.h"
#include "text/text_catalogue.h"

namespace orvanto::conversion {
namespace {

using testing::readFile;
using testing::ScratchDir;

const std::string kExamplesDir = testing::bytesOf(
    std::filesystem::path(ORVANTO_FIXTURES_DIR).parent_path().parent_path() / "examples");

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// One boundary line as an observer saw it, copied out of the call.
struct SeenLine {
  std::string objectLine;
  std::int64_t line = 0;
  geometry::LineOutcome outcome{};
  std::int64_t referenceLine = 0;
  std::string referenceTid;
  std::int64_t firstNewObject = 0;
  std::vector<std::string> writtenVertices;  // keyword, blank, coordinates
  std::vector<std::size_t> cuts;
  std::vector<std::int64_t> pieceLines;  // pieceOutputLine of each piece
};

class SeenLines final : public ConversionObserver {
 public:
  explicit SeenLines(bool wantsReferences) : m_wantsReferences(wantsReferences) {}
  std::vector<SeenLine> lines;

  bool wantsReferenceLines() const override { return m_wantsReferences; }
  void tableStarted(std::string_view, bool, std::size_t) override {}
  void boundaryLine(const geometry::ReconciledLine& line) override {
    SeenLine& seen = lines.emplace_back();
    seen.objectLine = line.objectLine;
    seen.line = line.line->objectLineNumber;
    seen.outcome = line.outcome;
    seen.referenceLine = line.referenceLine;
    seen.referenceTid = line.referenceTid;
    seen.firstNewObject = line.firstNewObject;
    for (const geometry::Vertex& vertex : line.writtenVertices) {
      seen.writtenVertices.push_back(std::string(vertex.keyword) + " " + std::string(vertex.first) +
                                     " " + std::string(vertex.second));
    }
    seen.cuts.assign(line.cuts.begin(), line.cuts.end());
    EXPECT_EQ(line.cuts.size(), line.newObjectCount);
    for (std::size_t piece = 0; piece <= line.cuts.size(); ++piece) {
      seen.pieceLines.push_back(geometry::pieceOutputLine(line, piece));
    }
  }
  void tableEnded() override {}
  void modelMet(Model) override {}
  void lineRenamed() override {}
  void tableEmptied(std::string_view, std::uint64_t) override {}

 private:
  bool m_wantsReferences;
};

// On the example pair, whose lines are kept, marked, split and given the original's ring:
// every piece's object line stands where the observer is told, with the piece's own
// identifier, followed by the vertices written; the counterpart is named by its line and
// identifier in the original.
TEST(LocatedLines, TellWhereEachPieceStandsInTheResult) {
  for (const bool wantsReferences : {true, false}) {
    SCOPED_TRACE(wantsReferences ? "with the counterparts" : "without");
    const ScratchDir dir;
    const std::string original =
        dir.write("original.itf", readFile(kExamplesDir + "/original.itf"));
    const std::string mutation =
        dir.write("mutation.itf", readFile(kExamplesDir + "/mutation.itf"));
    SeenLines seen(wantsReferences);
    Request request{original, mutation};
    request.observer = &seen;
    const RunResult result = runStartCommand(request);
    ASSERT_TRUE(result.succeeded) << result.cause;
    EXPECT_EQ(readFile(mutation), readFile(kExamplesDir + "/expected.itf"));

    const std::vector<std::string> written = linesOf(readFile(mutation));
    const std::vector<std::string> read = linesOf(readFile(dir.file("mutation.bak")));
    const std::vector<std::string> originalLines = linesOf(readFile(original));
    ASSERT_EQ(seen.lines.size(), 5u);
    std::size_t cutsSeen = 0;
    bool ringSeen = false;
    for (const SeenLine& line : seen.lines) {
      SCOPED_TRACE(line.objectLine);
      ASSERT_GT(line.line, 0);
      EXPECT_EQ(read[line.line - 1], line.objectLine);
      const std::string tid(geometry::objectIdentifier(line.objectLine));
      for (std::size_t piece = 0; piece < line.pieceLines.size(); ++piece) {
        const std::size_t at = static_cast<std::size_t>(line.pieceLines[piece]);
        ASSERT_LT(at + 1, written.size());
        const std::string pieceTid =
            piece == 0
                ? tid
                : std::to_string(line.firstNewObject + static_cast<std::int64_t>(piece) - 1) + tid;
        EXPECT_EQ(written[at - 1].rfind("OBJE " + pieceTid + " ", 0), 0u) << written[at - 1];
        // The piece's first vertex line: the vertex where it starts, as "STPT" after a cut.
        const std::size_t from = piece == 0 ? 0 : line.cuts[piece - 1];
        const std::string& vertex = line.writtenVertices[from];
        EXPECT_EQ(written[at].substr(4), vertex.substr(4));
      }
      cutsSeen += line.cuts.size();
      if (line.outcome == geometry::LineOutcome::RingReplaced) {
        ringSeen = true;
        // The ring's vertices as written are the original's.
        const std::size_t at = static_cast<std::size_t>(line.pieceLines[0]);
        for (std::size_t k = 0; k < line.writtenVertices.size(); ++k) {
          EXPECT_EQ(written[at + k], line.writtenVertices[k]);
        }
      }
      if (wantsReferences && line.outcome != geometry::LineOutcome::Marked) {
        ASSERT_GT(line.referenceLine, 0);
        EXPECT_EQ(line.referenceTid,
                  geometry::objectIdentifier(originalLines[line.referenceLine - 1]));
      } else {
        EXPECT_EQ(line.referenceLine, 0);
        EXPECT_EQ(line.referenceTid, "");
      }
    }
    EXPECT_EQ(cutsSeen, 1u);
    EXPECT_TRUE(ringSeen);
  }
}

// A preview runs the whole conversion, with its summary and report, but writes neither the
// mutation file nor its backup: every file but the report stays as it was, byte for byte
// and by its time of the last change, and nothing is left beside them.
TEST(Preview, WritesNothingButTheReport) {
  for (const bool earlierBackup : {false, true}) {
    SCOPED_TRACE(earlierBackup ? "with an earlier backup" : "without");
    const ScratchDir dir;
    const std::string original =
        dir.write("original.itf", readFile(kExamplesDir + "/original.itf"));
    const std::string mutation =
        dir.write("mutation.itf", readFile(kExamplesDir + "/mutation.itf"));
    if (earlierBackup) dir.write("mutation.bak", "the backup of an earlier run\r\n");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Each file's bytes and its time of the last change as the file system kept it (the
    // Windows build's C library keeps whole seconds).
    struct Kept {
      std::string path;
      std::string bytes;
      std::filesystem::file_time_type changed;
    };
    std::vector<Kept> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::filesystem::last_write_time(entry.path(), old);
      before.push_back({testing::bytesOf(entry.path()), readFile(testing::bytesOf(entry.path())),
                        std::filesystem::last_write_time(entry.path())});
    }

    Request request{original, mutation};
    request.dryRun = true;
    request.reportPath = dir.file("report.json");
    std::vector<std::string> status;
    const RunResult result =
        runStartCommand(request, [&status](const std::string& text) { status.push_back(text); });

    ASSERT_TRUE(result.succeeded) << result.cause;
    EXPECT_TRUE(result.dryRun);
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status.back(), text::previewStatus());
    // The summary is the conversion's.
    ASSERT_EQ(result.summary.areaTables.size(), 1u);
    EXPECT_EQ(result.summary.areaTables[0].marked, 2u);
    EXPECT_EQ(result.summary.newObjectCount, 1u);
    EXPECT_TRUE(std::filesystem::exists(testing::pathOf(dir.file("report.json"))));
    for (const Kept& file : before) {
      EXPECT_EQ(readFile(file.path), file.bytes) << file.path;
      EXPECT_EQ(std::filesystem::last_write_time(testing::pathOf(file.path)), file.changed)
          << file.path;
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
      ++files;
    EXPECT_EQ(files, before.size() + 1);  // the report
  }
}

}  // namespace
}  // namespace orvanto::conversion
