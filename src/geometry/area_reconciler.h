#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/boundary_line_splitter.h"
#include "geometry/boundary_line_store.h"
#include "geometry/boundary_matching.h"
#include "geometry/reconciliation_observer.h"
#include "geometry/reference_table_loader.h"
#include "platform/cancel_token.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"

namespace orvanto::geometry {

// Reconciles the area-geometry tables of the mutation with the same tables of the
// original, one table at a time, for one conversion run.
//
// Each boundary line of the mutation's table is matched against the table's reference
// lines (BoundaryLineMatcher). A line with a counterpart keeps its object line; a line
// without one gets the last attribute of its object line replaced by the suffix. A ring
// may take the vertices of a reference ring; every other line keeps its vertex lines as
// read and may be cut at end points (BoundaryLineSplitter). Lines between the boundary
// lines are dropped.
//
// The lines of a table are read a window ahead of the one being matched (kWindow lines):
// each line read has its hash slots fetched at once and its end points half a window
// later, so that the cache misses of many lines overlap instead of following each other.
// The output is the same as with one line at a time, also when a line cannot be read.
class AreaReconciler {
 public:
  // The boundary lines read ahead of the one being matched, that one included.
  static constexpr std::size_t kWindow = 16;

  // Reconciles with the tables of `original`, which it reads from where it stands, forward,
  // for as long as it lives (on a second thread between calls too, see `threads`): nothing
  // else may read `original` meanwhile, and it must outlive the reconciler. `suffix`
  // replaces the last attribute of a boundary line without counterpart: " @", or " 0" in
  // test mode. `observer`, when given, is told what becomes of every table and boundary
  // line; it must outlive the reconciler. `mayBeAskedFor` tells the table lines that
  // reconcileTable() may be given (every table line when null), and `threads` whether the
  // original's tables may be loaded ahead on a second thread (ReferenceTableLoader). When
  // `cancel` is set, reconcileTable() stops between two boundary lines, or while it waits
  // for the original's table, with platform::Cancelled. With `originalChecks` and an
  // observer, the boundary lines of the original's tables are checked as they are loaded,
  // and the observer is told what was found (originalTableChecked).
  AreaReconciler(platform::LineReader& original, std::string_view suffix,
                 ReconciliationObserver* observer = nullptr, TableLineTest mayBeAskedFor = nullptr,
                 Threads threads = Threads::Automatic,
                 const platform::CancelToken* cancel = nullptr,
                 std::optional<OriginalChecks> originalChecks = std::nullopt);
  // Reconciles with the tables that `tables` hands out (the original's tables shared by
  // several conversions, say), which must outlive the reconciler.
  AreaReconciler(ReferenceTables& tables, std::string_view suffix,
                 ReconciliationObserver* observer = nullptr,
                 const platform::CancelToken* cancel = nullptr);
  ~AreaReconciler();
  AreaReconciler(const AreaReconciler&) = delete;
  AreaReconciler& operator=(const AreaReconciler&) = delete;

  // Takes over the table whose table line `tableLine` was just written to `output`;
  // `mutation` stands on the line after it. Finds the same table line in the original,
  // searching forward from where the previous table found there ended, and loads that
  // table's boundary lines as the reference lines; when the original does not hold the
  // table there, the table has no reference lines and the next search starts where this
  // one did, so that later tables are still found. `tableLine` must be a table line that
  // passes `mayBeAskedFor`. Then reads the mutation's table up to and including its "ETAB"
  // line (or to the end of the file) and writes its body and "ETAB". `tableLine` may view
  // the mutation reader's buffer.
  //
  // Throws InputError for a boundary line of the mutation without vertex lines, once the
  // lines before it are written.
  void reconcileTable(std::string_view tableLine, SplitPolicy policy,
                      platform::LineReader& mutation, platform::LineWriter& output);

 private:
  // A boundary line of the window: its own copy of the line (the reader that read it)
  // and its hashes.
  struct WindowLine {
    explicit WindowLine(platform::LineReader& lines) : reader(lines) {}
    BoundaryLineReader reader;
    const BoundaryLine* read = nullptr;
    MutationLine line;
  };

  void reconcileLine(const WindowLine& current, SplitPolicy policy, platform::LineWriter& output);
  void writeRing(platform::LineWriter& output, const ReferenceLine& ring);
  void report(const BoundaryLine& line, const Match& match, const NewObjects& newObjects,
              std::int64_t outputLine);

  std::string m_suffix;
  ReconciliationObserver* m_observer;
  const platform::CancelToken* m_cancel;
  std::optional<ReferenceTableLoader> m_ownTables;  // when the reconciler reads the original
  ReferenceTables& m_referenceTables;
  const BoundaryLineStore* m_store = nullptr;  // the reference lines of the table
  BoundaryLineMatcher m_matcher;
  BoundaryLineSplitter m_splitter;
  std::string m_objectLine;    // a rewritten object line
  std::vector<Vertex> m_ring;  // the vertices of a reference ring being written
};

}  // namespace orvanto::geometry
