#include "geometry/boundary_line_checks.h"

#include <algorithm>
#include <cstdint>

#include "text/windows_1252.h"

namespace orvanto::geometry {

CoordinateSystem coordinateSystemOf(const Point& point) noexcept {
  if (kLv95Range.contains(point)) return CoordinateSystem::Lv95;
  if (kLv03Range.contains(point)) return CoordinateSystem::Lv03;
  return CoordinateSystem::Unknown;
}

std::optional<double> parseCoordinate(std::string_view text) noexcept {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++at;
  // Digits as an integer as long as it is exact; further digits only scale it.
  std::uint64_t digits = 0;
  int scale = 0;  // powers of ten to multiply the digits by
  std::size_t count = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    ++count;
    if (digits < 100'000'000'000'000'000ULL) {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      if (point) --scale;
    } else if (!point) {
      ++scale;
    }
  }
  if (count == 0) return std::nullopt;
  double value = static_cast<double>(digits);
  for (; scale > 0; --scale) value *= 10;
  for (; scale < 0; ++scale) value /= 10;
  return negative ? -value : value;
}

void BoundaryLineChecks::Extent::add(const Point& point, std::int64_t line) noexcept {
  if (empty) {
    empty = false;
    box = {point.east, point.east, point.north, point.north};
    first = point;
    firstLine = line;
    return;
  }
  box.minEast = std::min(box.minEast, point.east);
  box.maxEast = std::max(box.maxEast, point.east);
  box.minNorth = std::min(box.minNorth, point.north);
  box.maxNorth = std::max(box.maxNorth, point.north);
}

void BoundaryLineChecks::Extent::add(const Extent& other) noexcept {
  if (other.empty) return;
  if (empty) {
    *this = other;
    return;
  }
  add(other.first, firstLine);  // keeps this extent's first point
  add({other.box.minEast, other.box.minNorth}, firstLine);
  add({other.box.maxEast, other.box.maxNorth}, firstLine);
}

namespace {

void checkBytes(std::string_view line, std::int64_t number, std::vector<Finding>& findings) {
  const text::UnusualBytes found = text::findUnusualBytes(line);
  if (!found.any()) return;
  if (found.control) findings.push_back({Finding::Kind::ControlBytes, number, std::nullopt});
  if (found.undefined) findings.push_back({Finding::Kind::UndefinedBytes, number, std::nullopt});
  if (found.utf8) findings.push_back({Finding::Kind::Utf8Sequence, number, std::nullopt});
}

}  // namespace

void BoundaryLineChecks::check(const BoundaryLine& line, std::vector<Finding>& findings) {
  const std::int64_t objectLine = line.objectLineNumber;
  checkBytes(line.objectLine, objectLine, findings);
  if (line.vertices.size() == 1) {
    findings.push_back({Finding::Kind::SingleVertex, objectLine, std::nullopt});
  }
  for (std::size_t k = 0; k < line.vertices.size(); ++k) {
    const std::int64_t number = objectLine + 1 + static_cast<std::int64_t>(k);
    checkBytes(line.vertexLines[k], number, findings);
    const std::optional<double> east = parseCoordinate(line.vertices[k].first);
    const std::optional<double> north = parseCoordinate(line.vertices[k].second);
    if (!east || !north) {
      findings.push_back({Finding::Kind::NotANumber, number, std::nullopt});
      continue;
    }
    const Point point{*east, *north};
    if (m_modelRange && !m_modelRange->contains(point)) {
      findings.push_back({Finding::Kind::OutOfRange, number, point});
    }
    m_extent.add(point, number);
  }
  if (!line.endLine.empty()) {
    checkBytes(line.endLine, objectLine + 1 + static_cast<std::int64_t>(line.vertices.size()),
               findings);
  }
}

}  // namespace orvanto::geometry
