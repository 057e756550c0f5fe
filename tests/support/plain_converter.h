#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_observer.h"

// A deliberately plain converter of the conversion rules, the judge of the converter in the
// differential tests: every file held as a list of lines, every boundary line compared with
// every reference line in file order with the five tests, end points kept in a plain list
// that is searched from the front. A test that includes it links orvanto_conversion_test_support.
namespace orvanto::testing {

struct PlainVertex {
  std::string keyword;
  std::string c1;
  std::string c2;
};

struct PlainLine {
  std::vector<PlainVertex> vertices;
  std::string lastAttr;
  bool closed = false;
};

struct PlainMatch {
  bool found = false;
  bool take = false;
  std::size_t takeIndex = 0;
  std::size_t index = 0;    // the reference line that left found true
  bool byRingTest = false;  // found by test 5
};

bool startsWith(const std::string& text, const std::string& prefix);

// Keyword up to the first blank; then the rest after that blank, trimmed, gives the first
// coordinate up to its first blank; the rest after that, trimmed, the second coordinate.
PlainVertex vertexTokens(const std::string& line);

// The text after the last blank of an object line, or the whole line.
std::string lastAttribute(const std::string& objectLine);

bool coincide(const PlainVertex& a, const PlainVertex& b);

// The five tests of one reference line against the current line. The coverage counts ask
// what happens without the arc rule or without the ring test.
PlainMatch testOne(const PlainLine& reference, std::size_t index, const PlainLine& current,
                   bool arcsPass = true, bool ringTest = true);

// The plain scan: every reference line in file order until one leaves found true.
PlainMatch scanAll(const std::vector<PlainLine>& references, const PlainLine& current,
                   bool arcsPass = true);

// A file as a list of lines: a line ends at LF, which is dropped with one CR before it; a
// last line without LF is a line as it stands.
struct LineList {
  std::vector<std::string> lines;
  std::size_t next = 0;

  explicit LineList(const std::string& bytes);
  bool read(std::string& line);
};

// What the plain converter met, so that a comparison is known to cover it.
struct Coverage {
  int found = 0;
  int notFound = 0;
  int taken = 0;
  int splits = 0;
  int ties = 0;       // lines that more than one reference line would match
  int arcPasses = 0;  // lines that match only because arc points pass
  int ringTests = 0;  // lines matched by the ring test without taking the vertices
  int failures = 0;   // runs that ended with the failure message
  int missingTables = 0;
  // Whether ties, arc passes and ring tests are counted: two more scans of the reference
  // lines for every line matched, which large tables cannot afford.
  bool detailed = true;
};

class PlainConverter {
 public:
  PlainConverter(std::string suffix, Coverage& coverage);

  // The converted mutation file, or nothing when the run fails.
  std::optional<std::string> convert(const std::string& original, const std::string& mutation);

  // Rewrites one area-geometry table whose table line `mutation` has just read, with the
  // table of `original` found forward from where it stands; false when a boundary line has
  // no vertex line.
  bool rewriteTable(const std::string& tableLine, LineList& mutation, LineList& original,
                    bool noSplit, std::string& out);

  // The reference lines of the last table rewritten.
  const std::vector<PlainLine>& references() const { return m_refs; }

  // What a report of the last convert() tells, one event a line: "table <line> found|missing
  // <reference lines>", "line <object line> <outcome> <counterpart's line number or 0>
  // <new object numbers>", "end", "emptied <line> <lines dropped>".
  const std::string& log() const { return m_log; }
  int renamedLines() const { return m_renamed; }

 private:
  bool loadReferences(const std::string& tableLine, LineList& original);
  void addEndPoint(const PlainVertex& v);
  bool isEndPoint(const PlainVertex& v) const;
  void observe(const PlainLine& current, const PlainMatch& match);

  std::string m_suffix;
  Coverage& m_coverage;
  std::vector<PlainLine> m_refs;
  std::vector<std::size_t> m_refLines;  // the number of each reference's object line
  std::vector<PlainVertex> m_endPoints;
  long long m_nextObjectNo = 999999;
  std::string m_log;
  int m_renamed = 0;
};

// What a report told, counted.
struct ReportCounts {
  std::size_t tablesFound = 0;
  std::size_t tablesMissing = 0;
  std::size_t identical = 0;
  std::size_t ringsKept = 0;
  std::size_t ringsReplaced = 0;
  std::size_t marked = 0;
  std::size_t splitLines = 0;  // boundary lines cut into new objects

  ReportCounts& operator+=(const ReportCounts& other) {
    tablesFound += other.tablesFound;
    tablesMissing += other.tablesMissing;
    identical += other.identical;
    ringsKept += other.ringsKept;
    ringsReplaced += other.ringsReplaced;
    marked += other.marked;
    splitLines += other.splitLines;
    return *this;
  }
};

// The converter's report in the plain converter's words (PlainConverter::log), with the
// count of renamed lines and of the report's events.
class ReportLog final : public conversion::ConversionObserver {
 public:
  bool wantsReferenceLines() const override { return true; }
  void tableStarted(std::string_view tableLine, bool inOriginal,
                    std::size_t referenceLines) override;
  void boundaryLine(const geometry::ReconciledLine& line) override;
  void tableEnded() override;
  void modelMet(conversion::Model) override {}
  void lineRenamed() override { ++renamed; }
  void tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) override;

  std::string log;
  int renamed = 0;
  ReportCounts counts;
};

}  // namespace orvanto::testing
