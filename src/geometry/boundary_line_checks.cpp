#include "geometry/boundary_line_checks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "text/windows_1252.h"

namespace orvanto::geometry {

CoordinateSystem coordinateSystemOf(const Point& point) noexcept {
  if (kLv95Range.contains(point)) return CoordinateSystem::Lv95;
  if (kLv03Range.contains(point)) return CoordinateSystem::Lv03;
  return CoordinateSystem::Unknown;
}

std::optional<double> wholeMetres(std::string_view text) noexcept {
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  // The digits before the point as an integer (as a double past 18 digits); those after it
  // are only looked at.
  std::uint64_t whole = 0;
  double large = 0;
  int count = 0;
  bool any = false;
  for (; at != end && *at != '.'; ++at) {
    const auto digit = static_cast<unsigned>(*at - '0');
    if (digit > 9) return std::nullopt;
    if (count < 18) {
      whole = whole * 10 + digit;
    } else {
      large = (count == 18 ? static_cast<double>(whole) : large) * 10 + digit;
    }
    ++count;
    any = true;
  }
  if (at != end) {
    for (++at; at != end; ++at) {
      if (static_cast<unsigned>(*at - '0') > 9) return std::nullopt;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  const double value = count > 18 ? large : static_cast<double>(whole);
  return negative ? -value : value;
}

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The bytes of `word` (little-endian: the first byte the lowest) that are not digits, as
// their high bits. A byte above 0x89 may also mark the one after it, which does not
// matter: the word holds a byte that is not a digit either way.
constexpr std::uint64_t nonDigits(std::uint64_t word) noexcept {
  const std::uint64_t offset = word ^ (0x30 * kEachByte);  // digits become 0 to 9
  return ((offset + 0x76 * kEachByte) | offset) & kHighBits;
}

// The bytes of `word` that are points, as their high bits; exact.
constexpr std::uint64_t points(std::uint64_t word) noexcept {
  const std::uint64_t x = word ^ ('.' * kEachByte);  // points become 0
  constexpr std::uint64_t kLow = 0x7F * kEachByte;
  return ~(((x & kLow) + kLow) | x) & kHighBits;
}

// The value of eight digits, the first in the lowest byte.
constexpr std::uint64_t eightDigits(std::uint64_t word) noexcept {
  word -= 0x30 * kEachByte;
  word = word * 10 + (word >> 8);  // pairs of digits
  constexpr std::uint64_t kMask = 0x000000FF000000FFULL;
  constexpr std::uint64_t kHundreds = 100 + (1000000ULL << 32);
  constexpr std::uint64_t kOnes = 1 + (10000ULL << 32);
  return ((word & kMask) * kHundreds + ((word >> 16) & kMask) * kOnes) >> 32;
}

// wholeMetres() for the common coordinate of at most sixteen bytes, unsigned, with one
// to eight digits before its point; eight bytes must be readable behind `text`. None when
// the text is not of that kind (it may still be a number).
std::optional<std::optional<double>> wholeMetresAtOnce(std::string_view text) noexcept {
  const std::size_t size = text.size();
  if (size == 0 || size > 16) return std::nullopt;
  std::uint64_t low;
  std::uint64_t high = 0x30 * kEachByte;
  std::memcpy(&low, text.data(), sizeof low);
  if (size > 8) std::memcpy(&high, text.data() + 8, sizeof high);
  // The bytes past the end become '0's.
  const auto keep = [](std::size_t bytes) {
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
  };
  const std::uint64_t lowKept = keep(size);
  const std::uint64_t highKept = size > 8 ? keep(size - 8) : 0;
  low = (low & lowKept) | (0x30 * kEachByte & ~lowKept);
  high = (high & highKept) | (0x30 * kEachByte & ~highKept);
  std::uint64_t lowBad = nonDigits(low);
  std::uint64_t highBad = nonDigits(high);
  std::size_t digits = size;  // before the point
  if ((lowBad | highBad) != 0) {
    // Only one point may stand among the digits; it must be that one byte.
    const std::uint64_t lowPoint = points(low);
    const std::uint64_t highPoint = points(high);
    const std::uint64_t both = lowPoint | highPoint;
    if ((both & (both - 1)) != 0 || (lowBad & ~lowPoint) != 0 || (highBad & ~highPoint) != 0 ||
        both == 0) {
      return std::nullopt;  // the long way decides
    }
    digits = lowPoint != 0 ? static_cast<std::size_t>(std::countr_zero(lowPoint)) / 8
                           : 8 + static_cast<std::size_t>(std::countr_zero(highPoint)) / 8;
    if (size == 1) return std::optional<double>();  // "." alone
  }
  if (digits == 0 || digits > 8) return std::nullopt;
  // The integer digits, with '0's before them to make eight.
  const auto padding = static_cast<unsigned>(8 * (8 - digits));
  std::uint64_t integer = low;
  if (padding != 0) integer = (integer << padding) | (0x30 * kEachByte >> (64 - padding));
  return std::optional<double>(static_cast<double>(eightDigits(integer)));
}

}  // namespace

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

namespace {

// wholeMetres() for a coordinate of a BoundaryLine, which can be read eight bytes at once.
std::optional<double> coordinateMetres(std::string_view text) noexcept {
  if (const std::optional<std::optional<double>> atOnce = wholeMetresAtOnce(text)) return *atOnce;
  return wholeMetres(text);
}

}  // namespace

void BoundaryLineChecks::checkBriefly(const BoundaryLine& line, std::vector<Finding>& findings,
                                      bool objectLine) {
  if (objectLine) checkBytes(line.objectLine, line.objectLineNumber, findings);
  if (line.vertices.size() == 1) {
    findings.push_back({Finding::Kind::SingleVertex, line.objectLineNumber, std::nullopt});
  }
  if (m_linesBriefly++ % kExtentSample != 0 || line.vertices.empty()) return;
  const std::optional<double> east = coordinateMetres(line.vertices.front().first);
  const std::optional<double> north = coordinateMetres(line.vertices.front().second);
  if (east && north) m_extent.add({*east, *north}, line.objectLineNumber + 1);
}

void BoundaryLineChecks::check(const BoundaryLine& line, std::vector<Finding>& findings) {
  const std::int64_t objectLine = line.objectLineNumber;
  checkBytes(line.objectLine, objectLine, findings);
  if (line.vertices.size() == 1) {
    findings.push_back({Finding::Kind::SingleVertex, objectLine, std::nullopt});
  }
  bool first = true;
  for (std::size_t k = 0; k < line.vertices.size(); ++k) {
    const std::int64_t number = objectLine + 1 + static_cast<std::int64_t>(k);
    checkBytes(line.vertexLines[k], number, findings);
    const std::optional<double> east = coordinateMetres(line.vertices[k].first);
    const std::optional<double> north = coordinateMetres(line.vertices[k].second);
    if (!east || !north) {
      findings.push_back({Finding::Kind::NotANumber, number, std::nullopt});
      continue;
    }
    const Point point{*east, *north};
    if (m_modelRange && !m_modelRange->contains(point)) {
      findings.push_back({Finding::Kind::OutOfRange, number, point});
    }
    if (std::exchange(first, false)) m_extent.add(point, number);
  }
}

}  // namespace orvanto::geometry
