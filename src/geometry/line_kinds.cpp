#include "geometry/line_kinds.h"

#include "geometry/plain_vertex_line.h"

namespace orvanto::geometry {

namespace {

// The general rule, byte by byte.
Vertex splitByGeneralRule(std::string_view line) noexcept {
  auto isWhite = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  auto view = [](const char* from, const char* to) {
    return std::string_view(from, static_cast<std::size_t>(to - from));
  };
  Vertex vertex;
  const char* at = line.data();
  const char* end = at + line.size();
  const char* blank = at;
  while (blank != end && *blank != ' ') ++blank;
  vertex.keyword = view(at, blank);
  if (blank == end) return vertex;

  // The rest after the keyword's blank, without white space at either end.
  at = blank + 1;
  while (at != end && isWhite(*at)) ++at;
  while (end != at && isWhite(end[-1])) --end;
  blank = at;
  while (blank != end && *blank != ' ') ++blank;
  vertex.first = view(at, blank);
  if (blank == end) return vertex;

  // The rest after the first coordinate's blank (its end is already without white space).
  at = blank + 1;
  while (at != end && isWhite(*at)) ++at;
  blank = at;
  while (blank != end && *blank != ' ') ++blank;
  vertex.second = view(at, blank);
  return vertex;
}

}  // namespace

// Every vertex line of both files is split here; most have the plain form.
Vertex splitVertexLine(std::string_view line) noexcept {
  Vertex vertex;
  if (plain::splitPlainVertexLine(line, vertex)) return vertex;
  return splitByGeneralRule(line);
}

std::string_view lastAttribute(std::string_view objectLine) noexcept {
  const std::size_t blank = objectLine.rfind(' ');
  return blank == std::string_view::npos ? objectLine : objectLine.substr(blank + 1);
}

std::string_view objectIdentifier(std::string_view objectLine) noexcept {
  constexpr std::size_t kStart = 5;  // after "OBJE "
  if (objectLine.size() <= kStart) return {};
  const std::string_view rest = objectLine.substr(kStart);
  return rest.substr(0, rest.find(' '));
}

}  // namespace orvanto::geometry
