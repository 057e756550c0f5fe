#pragma once

#include <string>
#include <vector>

// Small transfer files for tests, built from lines. Header-only, so that any test can use
// it without linking more than it already does.
namespace orvanto::testing {

inline const std::string kFrenchModelLine = "MODL MD01MOMN95FR24F";
inline const std::string kGermanModelLine = "MODL DM01AVLV95FR24D";

// A transfer file: the header lines, `modelLine`, the given lines, then the end of the
// model and of the transfer. Every line ends in CR LF.
inline std::string transferFile(const std::vector<std::string>& lines,
                                const std::string& modelLine = kFrenchModelLine) {
  std::string out = "SCNT\r\nTest\r\n////\r\nMTID INTERLIS1\r\n" + modelLine + "\r\n";
  for (const auto& line : lines) out += line + "\r\n";
  out += "EMOD\r\nENDE\r\n";
  return out;
}

// The lines of one table: `tableLine`, its body, "ETAB".
inline std::vector<std::string> table(const std::string& tableLine,
                                      const std::vector<std::string>& body) {
  std::vector<std::string> lines{tableLine};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("ETAB");
  return lines;
}

// Joins groups of lines into one list.
inline std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> groups) {
  std::vector<std::string> lines;
  for (const auto& group : groups) lines.insert(lines.end(), group.begin(), group.end());
  return lines;
}

// A French-model file whose only table is `tableLine` with `body`, in the topic of the land
// cover (the topic of "TABL SurfaceCS_Geometrie").
inline std::string frenchModelFile(const std::string& tableLine,
                                   const std::vector<std::string>& body) {
  return transferFile(concat({{"TOPI Couverture_du_sol"}, table(tableLine, body), {"ETOP"}}));
}

}  // namespace orvanto::testing
