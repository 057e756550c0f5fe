#include "geometry/reconciliation.h"

namespace orvanto::geometry {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A pair of vertices passes when they coincide or when both are arc points.
bool Pass(const PtT& a, const PtT& b) {
  return Coincide(a, b) || (a.strKeyword == "ARCP" && b.strKeyword == "ARCP");
}

}  // namespace

void AreaReconciler::LoadReferenceLines(const std::string& line, platform::LineReader& original) {
  m_store.Clear();
  // Search forward for the same table. When the original does not hold it behind the
  // reader's position, the reader goes back to where the search began, so that the
  // tables after this one are still found.
  const std::int64_t searchStart = original.tell();
  if (const auto missing = m_notFoundFrom.find(line);
      missing != m_notFoundFrom.end() && missing->second <= searchStart) {
    return;  // searched in vain from an earlier position already
  }
  std::string_view o;
  bool found = false;
  while (original.readLine(o)) {
    if (o == line) {
      found = true;
      break;
    }
  }
  if (!found) {
    original.seek(searchStart);
    m_notFoundFrom[line] = searchStart;
    return;
  }
  m_store.ReadReferenceTable(original, o);
}

MatchResult AreaReconciler::MatchAgainst(std::size_t refIndex) {
  MatchResult result;
  const PolylineT& r = m_store.refLine(refIndex);
  const std::size_t n = m_store.mutLine().nPt;
  if (r.nPt != n) return result;
  const std::size_t last = n - 1;
  m_store.refVertices(r, m_refPts);
  auto R = [&](std::size_t k) -> const PtT& { return m_refPts[k]; };
  auto C = [&](std::size_t k) { return m_store.mutVertex(k); };
  bool& found = result.found;

  // 1: same start, same direction.
  if (Coincide(R(0), C(0))) {
    found = true;
    for (std::size_t j = 0; j <= last && found; ++j) found = Pass(R(j), C(j));
  }
  // 2: the reference starts where the current line ends: opposite direction.
  if (!found && Coincide(R(0), C(last))) {
    found = true;
    for (std::size_t k = 0; k <= last && found; ++k) found = Pass(R(k), C(last - k));
  }
  // 3: same end, same direction, walked from the end.
  if (!found && Coincide(R(last), C(last))) {
    found = true;
    for (std::size_t m = last + 1; m-- > 0 && found;) found = Pass(R(m), C(m));
  }
  // 4: the reference ends where the current line starts: opposite direction.
  if (!found && Coincide(R(last), C(0))) {
    found = true;
    for (std::size_t k = 0; k <= last && found; ++k) found = Pass(R(last - k), C(k));
  }
  // 5: two rings with as many vertices and the same last attribute. The current ring takes
  // the reference ring's vertices when neither starts or ends where the other does.
  if (!found && r.bClosed && m_store.mutLine().bClosed &&
      m_store.refLastAttr(r) == m_store.mutLastAttr()) {
    found = true;
    result.take = !Coincide(R(0), C(0)) && !Coincide(R(last), C(0)) &&
                  !Coincide(R(last), C(last)) && !Coincide(R(0), C(last));
    result.takeIndex = refIndex;
  }
  return result;
}

MatchResult AreaReconciler::Match() {
  if (m_store.mutLastAttr() == "@") return {};
  // Only the candidates can leave a match found; trying them in ascending order keeps the
  // rule that the first matching reference line in file order wins.
  m_store.CandidatesForMutLine(m_candidates);
  for (const std::uint32_t i : m_candidates) {
    const MatchResult result = MatchAgainst(i);
    if (result.found) return result;
  }
  return {};
}

void AreaReconciler::ReconcileAreaTable(const std::string& line, platform::LineReader& backup,
                                        platform::LineReader& original,
                                        platform::LineWriter& output) {
  LoadReferenceLines(line, original);

  std::string_view current;
  for (;;) {
    if (!backup.readLine(current) || current == "ETAB") {
      output.writeLine("ETAB");
      return;
    }
    if (!StartsWith(current, "OBJE")) continue;  // stray lines inside the table are dropped

    const std::int64_t afterObje = backup.tell();
    m_strObjeLine = current;
    try {
      m_store.ReadMutationPolyline(backup, current);
    } catch (const InputError& error) {
      throw InputError(error.kind(), m_strObjeLine);
    }
    const std::size_t n = m_store.mutLine().nPt;
    const MatchResult match = Match();

    if (match.found) {
      output.writeLine(m_strObjeLine);
    } else {
      // No counterpart: the last attribute gives way to the suffix.
      const std::size_t blank = TrimRight(m_strObjeLine).rfind(' ');
      m_strObjeLine.resize(blank == std::string_view::npos ? 0 : blank);
      m_strObjeLine += m_strSuffix;
      output.writeLine(m_strObjeLine);
    }

    // Copy the vertex lines and the line after them as read, from the remembered position.
    backup.seek(afterObje);
    if (match.take) m_store.refVertices(m_store.refLine(match.takeIndex), m_refPts);
    for (std::size_t e = 0; e <= n; ++e) {
      backup.readLine(current);
      if (match.take && e < n) {
        const PtT& pt = m_refPts[e];
        output.write(pt.strKeyword);
        output.write(" ");
        output.write(pt.strC1);
        output.write(" ");
        output.write(pt.strC2);
      } else if (!(e >= 1 && e + 2 <= n &&
                   m_writer.SplitAtEndPoint(output, current, m_store, e, m_strObjeLine))) {
        output.write(current);
      }
      output.endLine();
    }
  }
}

}  // namespace orvanto::geometry
