#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Small, dense generated file pairs for the differential tests: few distinct coordinates, so
// that many lines share their vertex count and end points and several reference lines match
// one line; duplicated, reversed and rotated lines; rings with the same and with other last
// attributes; arc points with other coordinates; "@" attributes; vertex lines with odd
// blanks; stray lines, missing tables and files cut off anywhere. The same seed gives the
// same pair.
namespace orvanto::testing {

struct GenVertex {
  std::string keyword;
  std::string c1;
  std::string c2;
};
using Geometry = std::vector<GenVertex>;

struct GenLine {
  Geometry geometry;
  std::string attr;
};

class CaseGenerator {
 public:
  explicit CaseGenerator(std::uint64_t seed);

  // The bodies of one area-geometry table in both files. `mutationLines`: how many
  // boundary lines the mutation's table has; a random number up to 20 when negative.
  void areaTable(std::vector<std::string>& original, std::vector<std::string>& mutation,
                 int mutationLines = -1);
  // A body of object lines, the same in both files.
  void rowTable(std::vector<std::string>& original, std::vector<std::string>& mutation);
  // A pair of files with a few tables in a free order, mostly of the French model.
  void freePair(std::vector<std::string>& original, std::vector<std::string>& mutation);
  // A German-model mutation and a French-model original with every table of the model.
  void germanPair(std::vector<std::string>& original, std::vector<std::string>& mutation);
  // The lines as a file: LF or CR LF, sometimes cut off (when `mayCut`), sometimes without a
  // last line end.
  std::string render(std::vector<std::string> lines, bool mayCut);

 private:
  int intBetween(int lo, int hi);
  bool chance(double p);
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(intBetween(0, static_cast<int>(items.size()) - 1))];
  }
  std::string keyword(bool inner);
  GenVertex vertex(bool inner);
  Geometry randomGeometry();
  std::string attribute();
  std::string objectLine(const std::string& attr);
  std::string vertexLine(const GenVertex& v);
  Geometry derive(const Geometry& ref, const std::vector<GenLine>& refs);
  void writeLine(std::vector<std::string>& out, const GenLine& line, bool allowNoVertices);
  void stray(std::vector<std::string>& out);

  std::mt19937_64 m_rng;
  std::vector<std::string> m_c1;
  std::vector<std::string> m_c2;
};

}  // namespace orvanto::testing
