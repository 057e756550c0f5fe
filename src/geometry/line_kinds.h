#pragma once

#include <cstdint>
#include <string_view>

// The lines of a transfer file as the conversion tells them apart: one list of kinds, one
// classifier, and the parts of vertex lines and object lines. Code above this asks for the
// kind of a line and never compares keywords itself.
namespace orvanto::geometry {

enum class LineKind {
  Model,          // "MODL ...": names the data model
  Topic,          // "TOPI ...": starts a topic
  Table,          // "TABL ...": starts a table
  Object,         // "OBJE ...": an object; in an area-geometry table the start of a boundary line
  StartPoint,     // "STPT x y": the first vertex of a boundary line
  LinePoint,      // "LIPT x y": a further vertex
  ArcPoint,       // "ARCP x y": the middle point of a circular arc
  EndOfLine,      // "ELIN": ends a boundary line
  EndOfTable,     // "ETAB": ends a table
  EndOfTopic,     // "ETOP": ends a topic
  EndOfModel,     // "EMOD": ends the model's data
  EndOfTransfer,  // "ENDE": ends the transfer; nothing follows
  Other,          // header lines and everything else
};

// The keywords as they stand in the files.
inline constexpr std::string_view kModelKeyword = "MODL";
inline constexpr std::string_view kTopicKeyword = "TOPI";
inline constexpr std::string_view kTableKeyword = "TABL";
inline constexpr std::string_view kObjectKeyword = "OBJE";
inline constexpr std::string_view kStartPointKeyword = "STPT";
inline constexpr std::string_view kLinePointKeyword = "LIPT";
inline constexpr std::string_view kArcPointKeyword = "ARCP";
inline constexpr std::string_view kEndOfLineKeyword = "ELIN";
inline constexpr std::string_view kEndOfTableKeyword = "ETAB";
inline constexpr std::string_view kEndOfTopicKeyword = "ETOP";
inline constexpr std::string_view kEndOfModelKeyword = "EMOD";
inline constexpr std::string_view kEndOfTransferKeyword = "ENDE";

// The first four bytes of a text as one number: a keyword and the start of a line compare
// in one step. Compilers make this one load.
constexpr std::uint32_t keywordCode(std::string_view text) noexcept {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

// The kind of a line as read (never trimmed). Every test is exact and case-sensitive:
// - model, topic, table and object lines: the line begins with the keyword, whatever
//   follows ("TABLx" is a table line; a leading blank defeats the test);
// - end of line, of table, of topic, of model and of transfer: the whole line is the keyword
//   (trailing blanks defeat it);
// - vertex lines: the keyword token, the text before the first blank, is the keyword
//   ("ARCP 1 2" is an arc point; "ARCPX 1 2", "ARCP\t1 2" and " ARCP 1 2" are not).
// Every line of a file passes here, some more than once: small enough to be inlined.
constexpr LineKind classifyLine(std::string_view line) noexcept {
  if (line.size() < 4) return LineKind::Other;
  const bool wholeLine = line.size() == 4;
  const bool wholeToken = wholeLine || line[4] == ' ';
  switch (keywordCode(line)) {
    case keywordCode(kModelKeyword):
      return LineKind::Model;
    case keywordCode(kTopicKeyword):
      return LineKind::Topic;
    case keywordCode(kTableKeyword):
      return LineKind::Table;
    case keywordCode(kObjectKeyword):
      return LineKind::Object;
    case keywordCode(kStartPointKeyword):
      return wholeToken ? LineKind::StartPoint : LineKind::Other;
    case keywordCode(kLinePointKeyword):
      return wholeToken ? LineKind::LinePoint : LineKind::Other;
    case keywordCode(kArcPointKeyword):
      return wholeToken ? LineKind::ArcPoint : LineKind::Other;
    case keywordCode(kEndOfLineKeyword):
      return wholeLine ? LineKind::EndOfLine : LineKind::Other;
    case keywordCode(kEndOfTableKeyword):
      return wholeLine ? LineKind::EndOfTable : LineKind::Other;
    case keywordCode(kEndOfTopicKeyword):
      return wholeLine ? LineKind::EndOfTopic : LineKind::Other;
    case keywordCode(kEndOfModelKeyword):
      return wholeLine ? LineKind::EndOfModel : LineKind::Other;
    case keywordCode(kEndOfTransferKeyword):
      return wholeLine ? LineKind::EndOfTransfer : LineKind::Other;
    default:
      return LineKind::Other;
  }
}

// One vertex of a boundary line: keyword and two coordinates, as text. Coordinates are
// compared as text and never read as numbers.
struct Vertex {
  std::string_view keyword;
  std::string_view first;
  std::string_view second;
};

// Splits a vertex line. The keyword is the text before the first blank (the whole line
// when it has none, empty when the line begins with a blank). The rest after that blank,
// without white space at either end, gives the first coordinate up to its first blank; the
// rest after that blank, again without white space at either end, gives the second
// coordinate up to its first blank; whatever follows is ignored. Only the blank separates
// tokens: a tab between two tokens does not. The views point into `line`.
Vertex splitVertexLine(std::string_view line) noexcept;

// Two vertices coincide when their first and their second coordinates are equal.
inline bool coincide(const Vertex& a, const Vertex& b) noexcept {
  return a.first == b.first && a.second == b.second;
}

// The middle point of an arc: the keyword is exactly "ARCP".
constexpr bool isArcPoint(const Vertex& vertex) noexcept {
  return classifyLine(vertex.keyword) == LineKind::ArcPoint;
}

// The last attribute of an object line: the text after its last blank, or the whole line
// when it has no blank. Nothing is trimmed: after a final blank it is empty.
std::string_view lastAttribute(std::string_view objectLine) noexcept;

// The object identifier of an object line: the text after "OBJE " up to the next blank (or
// the line's end); empty when the line is shorter.
std::string_view objectIdentifier(std::string_view objectLine) noexcept;

}  // namespace orvanto::geometry
