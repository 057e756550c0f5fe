/*
 * Converts a mutation file line by line and matches the boundary lines of its area-geometry tables
 * by brute force against the same table of the original. convert() translates the lines, empties
 * some tables and hands area tables to rewriteTable(), which loads the reference lines, reads a
 * boundary line up to its ELIN, matches it, then goes back and writes it. The position in the
 * original is shared by all tables of a run, so the order of the tables decides which are found.
 * ReportLog puts the observer's calls into the words of the plain log, so that both texts can be
 * compared.
 */
#include "support/plain_converter.h"

#include <algorithm>
#include <utility>

#include "conversion/model_catalogue.h"
#include "conversion/table_filters.h"
#include "geometry/reconciliation_observer.h"

namespace orvanto::testing {

namespace {

bool isWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string trimEnd(std::string text) {
  while (!text.empty() && isWhite(text.back())) text.pop_back();
  return text;
}

std::string trimBoth(std::string text) {
  text = trimEnd(std::move(text));
  std::size_t begin = 0;
  while (begin < text.size() && isWhite(text[begin])) ++begin;
  return text.substr(begin);
}

// Coordinates decide, not keywords, so a STPT equals a LIPT at the same place when two lines run
// in opposite directions. Two ARCP points pass even with different coordinates.
bool pass(const PlainVertex& a, const PlainVertex& b, bool arcsPass) {
  return coincide(a, b) || (arcsPass && a.keyword == "ARCP" && b.keyword == "ARCP");
}

// take is also false for an identical line, so byRingTest has to be asked first. The words must
// stay those of ReportLog::boundaryLine().
std::string outcomeName(const PlainMatch& match) {
  if (!match.found) return "marked";
  if (!match.byRingTest) return "identical";
  return match.take ? "ringReplaced" : "ringKept";
}

}  // namespace

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Coordinates stay text: "1.0" and "1.00" do not coincide. "LIPT  10  20 " gives LIPT, 10 and 20;
// a line without a blank gives its keyword and two empty coordinates.
PlainVertex vertexTokens(const std::string& line) {
  PlainVertex v;
  std::size_t blank = line.find(' ');
  v.keyword = line.substr(0, blank);
  std::string rest = blank == std::string::npos ? std::string() : trimBoth(line.substr(blank + 1));
  blank = rest.find(' ');
  v.c1 = rest.substr(0, blank);
  rest = blank == std::string::npos ? std::string() : trimBoth(rest.substr(blank + 1));
  v.c2 = rest.substr(0, rest.find(' '));
  return v;
}

// The line is not trimmed here: a trailing blank gives an empty attribute, which is why
// loadReferences() trims first.
std::string lastAttribute(const std::string& objectLine) {
  const std::size_t blank = objectLine.rfind(' ');
  return blank == std::string::npos ? objectLine : objectLine.substr(blank + 1);
}

bool coincide(const PlainVertex& a, const PlainVertex& b) { return a.c1 == b.c1 && a.c2 == b.c2; }

// `current` must have a vertex, or n - 1 would wrap round; rewriteTable() gives up on an empty
// line before it scans. A reference with another vertex count, or with none, does not match.
PlainMatch testOne(const PlainLine& reference, std::size_t index, const PlainLine& current,
                   bool arcsPass, bool ringTest) {
  PlainMatch m;
  m.index = index;
  const std::size_t n = current.vertices.size();
  if (reference.vertices.size() != n) return m;
  const std::size_t last = n - 1;
  const auto& r = reference.vertices;
  const auto& c = current.vertices;
  // An alias of m.found that also steers the loops: the first pair that fails clears it, which
  // ends the loop and lets the next test begin.
  bool& found = m.found;
  if (!found && coincide(r[0], c[0])) {
    found = true;
    for (std::size_t j = 0; j <= last && found; ++j) found = pass(r[j], c[j], arcsPass);
  }
  if (!found && coincide(r[0], c[last])) {
    found = true;
    for (std::size_t k = 0; k <= last && found; ++k) found = pass(r[k], c[last - k], arcsPass);
  }
  // Compares the same pairs as the first test but asks for coinciding last points. It can still
  // succeed when both first points are ARCP points with different coordinates.
  if (!found && coincide(r[last], c[last])) {
    found = true;
    // m1 runs one above the index, because an unsigned index could not fall below zero to end the
    // loop.
    for (std::size_t m1 = last + 1; m1 > 0 && found; --m1) {
      found = pass(r[m1 - 1], c[m1 - 1], arcsPass);
    }
  }
  if (!found && coincide(r[last], c[0])) {
    found = true;
    for (std::size_t k = 0; k <= last && found; ++k) found = pass(r[last - k], c[k], arcsPass);
  }
  // Two rings with equal vertex counts and last attributes match even if their points differ. The
  // reference's vertices are taken when no end point is shared: reference A B C A against current
  // B C A B fails the tests above, matches here and is written as A B C A. With a common start the
  // current vertices stay.
  if (!found && ringTest && reference.closed && current.closed &&
      reference.lastAttr == current.lastAttr) {
    found = true;
    m.byRingTest = true;
    m.take = !coincide(r[0], c[0]) && !coincide(r[last], c[0]) && !coincide(r[last], c[last]) &&
             !coincide(r[0], c[last]);
    m.takeIndex = index;
  }
  return m;
}

// A line whose last attribute is "@" is never compared and so ends up marked. Among several
// matching references the first in the file wins.
PlainMatch scanAll(const std::vector<PlainLine>& references, const PlainLine& current,
                   bool arcsPass) {
  if (current.lastAttr == "@") return {};
  for (std::size_t i = 0; i < references.size(); ++i) {
    const PlainMatch m = testOne(references[i], i, current, arcsPass);
    if (m.found) return m;
  }
  return {};
}

LineList::LineList(const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t lf = bytes.find('\n', at);
    if (lf == std::string::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    std::string line = bytes.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = lf + 1;
  }
}

// At the end the line is cleared, so a caller that ignores the result goes on with an empty line,
// not with the last one read.
bool LineList::read(std::string& line) {
  if (next < lines.size()) {
    line = lines[next++];
    return true;
  }
  line.clear();
  return false;
}

// The coverage is held by reference and must outlive the converter; its counts add up over several
// runs, as nothing here resets them.
PlainConverter::PlainConverter(std::string suffix, Coverage& coverage)
    : m_suffix(std::move(suffix)), m_coverage(coverage) {}

std::optional<std::string> PlainConverter::convert(const std::string& original,
                                                   const std::string& mutation) {
  conversion::ModelCatalogue catalogue;
  LineList backup(mutation);
  // One reader for the whole run: each table is searched from where the previous search left off.
  LineList orig(original);
  std::string out;
  // Numbering starts again with each run but continues from table to table within it.
  m_nextObjectNo = 999999;
  m_log.clear();
  m_renamed = 0;
  std::string line;
  while (backup.read(line)) {
    const std::string translated(catalogue.translateLine(line));
    if (translated != line) ++m_renamed;
    if (startsWith(translated, "TABL")) {
      if (const auto area = conversion::findAreaTable(translated, catalogue)) {
        out += translated + "\r\n";
        if (!rewriteTable(translated, backup, orig, !area->splits, out)) return std::nullopt;
        continue;
      }
      if (conversion::isEmptiedPointTable(translated, catalogue)) {
        out += translated + "\r\n";
        int dropped = 0;
        while (backup.read(line) && line != "ETAB") ++dropped;
        out += line + "\r\n";
        m_log += "emptied " + translated + " " + std::to_string(dropped) + "\n";
        continue;
      }
    }
    out += translated + "\r\n";
  }
  return out;
}

// False leaves `out` and the log half written; convert() then returns nothing. A mutation that
// ends before its ETAB still gets one written.
bool PlainConverter::rewriteTable(const std::string& tableLine, LineList& backup,
                                  LineList& original, bool noSplit, std::string& out) {
  const bool found = loadReferences(tableLine, original);
  m_log += "table " + tableLine + " " + (found ? "found " : "missing ") +
           std::to_string(m_refs.size()) + "\n";
  std::string line;
  for (;;) {
    if (!backup.read(line) || line == "ETAB") {
      out += "ETAB\r\n";
      m_log += "end\n";
      return true;
    }
    // Lines between an ELIN and the next OBJE are dropped.
    if (!startsWith(line, "OBJE")) continue;
    // The index of the first vertex line, to which the reader returns once the match is known.
    const std::size_t remembered = backup.next;
    std::string objeLine = line;
    PlainLine current;
    current.lastAttr = lastAttribute(line);
    while (backup.read(line) && line != "ELIN") current.vertices.push_back(vertexTokens(line));
    if (current.vertices.empty()) return false;
    current.closed = coincide(current.vertices.front(), current.vertices.back());
    const PlainMatch match = scanAll(m_refs, current);
    observe(current, match);

    if (match.found) {
      out += objeLine + "\r\n";
    } else {
      // With the suffix " @", "OBJE 12 7" becomes "OBJE 12 @"; the suffix brings its own blank.
      // objeLine itself changes, so objects split off below carry the mark too.
      const std::string trimmed = trimEnd(objeLine);
      const std::size_t blank = trimmed.rfind(' ');
      objeLine = (blank == std::string::npos ? std::string() : trimmed.substr(0, blank)) + m_suffix;
      out += objeLine + "\r\n";
    }

    // The object line as read stands just before the remembered place.
    std::string logged = "line " + backup.lines[remembered - 1] + " " + outcomeName(match) + " " +
                         std::to_string(match.found ? m_refLines[match.index] : 0);

    backup.next = remembered;
    // n vertex lines and, at e == n, the ELIN. Lines are read even when the reference's vertices
    // replace them, which keeps the reader in step; testOne() has ensured equal counts.
    const std::size_t n = current.vertices.size();
    for (std::size_t e = 0; e <= n; ++e) {
      backup.read(line);
      if (match.take && e < n) {
        const PlainVertex& v = m_refs[match.takeIndex].vertices[e];
        out += v.keyword + " " + v.c1 + " " + v.c2;
      } else if (e >= 1 && e + 2 <= n && !noSplit && isEndPoint(vertexTokens(line))) {
        // Reached for inner vertices alone: with n = 4 these are e = 1 and 2. The vertex ends the
        // old object and opens the new one, its first four characters replaced by STPT.
        ++m_coverage.splits;
        logged += ' ';
        // Must come before the next statement, which advances the number.
        logged += std::to_string(m_nextObjectNo);
        out += line + "\r\nELIN\r\nOBJE " + std::to_string(m_nextObjectNo++) +
               objeLine.substr(std::min<std::size_t>(5, objeLine.size())) + "\r\nSTPT" +
               line.substr(std::min<std::size_t>(4, line.size()));
      } else {
        out += line;
      }
      out += "\r\n";
    }
    m_log += logged + "\n";
  }
}

// Finds the table forward from the original's position; when it is not there, the original
// stays where it stood. Returns whether it was found.
bool PlainConverter::loadReferences(const std::string& tableLine, LineList& original) {
  // Cleared before the search, so a missing table leaves no references and no end points: its
  // lines are all marked and none is split.
  m_refs.clear();
  m_refLines.clear();
  m_endPoints.clear();
  const std::size_t start = original.next;
  std::string o;
  bool found = false;
  while (original.read(o)) {
    if (o == tableLine) {
      found = true;
      break;
    }
  }
  if (!found) {
    // Without this one missing table would use up the original and all later tables would be
    // missing too. With A before B in the mutation but B before A in the original, A is found, B
    // is missing, and C after A is still found.
    original.next = start;
    ++m_coverage.missingTables;
    return false;
  }
  while (o != "ETAB") {
    if (!original.read(o)) break;
    if (!startsWith(o, "OBJE")) continue;
    m_refLines.push_back(original.next);  // the object line's 1-based number
    PlainLine ref;
    ref.lastAttr = lastAttribute(trimEnd(o));
    while (original.read(o) && o != "ELIN") ref.vertices.push_back(vertexTokens(o));
    // A reference without vertices is stored all the same, which keeps m_refs and m_refLines
    // parallel.
    if (!ref.vertices.empty()) {
      ref.closed = coincide(ref.vertices.front(), ref.vertices.back());
      addEndPoint(ref.vertices.front());
      addEndPoint(ref.vertices.back());
    }
    m_refs.push_back(std::move(ref));
  }
  return true;
}

void PlainConverter::addEndPoint(const PlainVertex& v) {
  if (!isEndPoint(v)) m_endPoints.push_back({std::string(), v.c1, v.c2});
}

bool PlainConverter::isEndPoint(const PlainVertex& v) const {
  for (const PlainVertex& p : m_endPoints) {
    if (p.c2 == v.c2 && p.c1 == v.c1) return true;
  }
  return false;
}

// Reads the state that loadReferences() left and changes nothing but the counts.
void PlainConverter::observe(const PlainLine& current, const PlainMatch& match) {
  if (!match.found) {
    ++m_coverage.notFound;
    return;
  }
  ++m_coverage.found;
  if (match.take) ++m_coverage.taken;
  if (!m_coverage.detailed) return;
  int matching = 0;
  for (std::size_t i = 0; i < m_refs.size(); ++i) {
    if (testOne(m_refs[i], i, current).found) ++matching;
  }
  if (matching > 1) ++m_coverage.ties;
  // Scans all references again without the arc rule; the line counts if none of them matches then,
  // not just the one chosen.
  if (!scanAll(m_refs, current, false).found) ++m_coverage.arcPasses;
  const bool viaRingTest = !testOne(m_refs[match.index], match.index, current, true, false).found;
  if (viaRingTest && !match.take) ++m_coverage.ringTests;
}

// Spacing and words must equal the "table" entry of PlainConverter::rewriteTable().
void ReportLog::tableStarted(std::string_view tableLine, bool inOriginal,
                             std::size_t referenceLines) {
  ++(inOriginal ? counts.tablesFound : counts.tablesMissing);
  log += "table " + std::string(tableLine) + (inOriginal ? " found " : " missing ") +
         std::to_string(referenceLines) + "\n";
}

void ReportLog::boundaryLine(const geometry::ReconciledLine& line) {
  using geometry::LineOutcome;
  switch (line.outcome) {
    case LineOutcome::Identical:
      ++counts.identical;
      break;
    case LineOutcome::RingKept:
      ++counts.ringsKept;
      break;
    case LineOutcome::RingReplaced:
      ++counts.ringsReplaced;
      break;
    case LineOutcome::Marked:
      ++counts.marked;
      break;
  }
  // A line cut into several objects counts once.
  if (line.newObjectCount > 0) ++counts.splitLines;
  const char* outcome = line.outcome == LineOutcome::Identical      ? "identical"
                        : line.outcome == LineOutcome::RingKept     ? "ringKept"
                        : line.outcome == LineOutcome::RingReplaced ? "ringReplaced"
                                                                    : "marked";
  log += "line ";
  log += line.objectLine;
  log += ' ';
  log += outcome;
  log += ' ';
  log += std::to_string(line.referenceLine);
  // New numbers are consecutive: first number 999999 and a count of 2 give " 999999 1000000".
  for (std::size_t k = 0; k < line.newObjectCount; ++k) {
    log += ' ';
    log += std::to_string(line.firstNewObject + static_cast<std::int64_t>(k));
  }
  log += '\n';
}

void ReportLog::tableEnded() { log += "end\n"; }

void ReportLog::tableEmptied(std::string_view tableLine, std::uint64_t linesDropped) {
  log += "emptied " + std::string(tableLine) + " " + std::to_string(linesDropped) + "\n";
}

}  // namespace orvanto::testing
