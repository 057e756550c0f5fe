#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/boundary_line_checks.h"
#include "geometry/boundary_line_store.h"
#include "geometry/original_table_reader.h"
#include "geometry/reference_tables.h"
#include "platform/cancel_token.h"
#include "platform/line_reader.h"

namespace orvanto::geometry {

// The area tables of one original, read and indexed once for the conversions of several
// mutations against it. After construction it is only read, by any number of threads.
//
// The original is read through once: every table line that may be asked for is noted with
// its place, and its table is loaded into a store of its own while all stores together
// stay within the memory budget; a table beyond the budget is noted with its place only and
// loaded again by each conversion that asks for it (SharedReferenceTables). A table whose
// lines hold another table line (its "ETAB" missing) is read through, and the reading goes
// on from its table line, so that the table line inside is noted too: the notes hold every
// line that a line-by-line search could find. A failure to read ends the reading there; it
// is kept for the requests that need that part of the file.
class SharedOriginal {
 public:
  struct Settings {
    TableLineTest mayBeAskedFor = nullptr;  // null: every table line
    BoundaryLineStore::LineNumbers numbers = BoundaryLineStore::LineNumbers::Dropped;
    std::optional<OriginalChecks> checks;  // the tables are checked as they are loaded
    std::uint64_t memoryBudget = 0;        // bytes that the stores may hold together
  };

  // Reads `original` from where it stands to its end. Throws Cancelled when `cancel` is set
  // meanwhile; a failure to read is kept, never thrown.
  SharedOriginal(platform::LineReader& original, Settings settings,
                 const platform::CancelToken* cancel = nullptr);
  SharedOriginal(const SharedOriginal&) = delete;
  SharedOriginal& operator=(const SharedOriginal&) = delete;

  struct Place {
    std::int64_t offset = 0;
    std::int64_t lines = 0;  // lines read before it
  };

  // A table line of the original that may be asked for, and its table.
  struct Table {
    std::string tableLine;
    std::int64_t lineOffset = 0;  // where the table line starts
    Place afterLine;              // where the table's lines start
    Place afterTable;             // behind its "ETAB" (or the end of the file)
    std::unique_ptr<BoundaryLineStore> store;  // null: beyond the budget, or failed
    TableChecks checks;                        // with checks
    std::exception_ptr failure;                // reading the table failed
  };

  const std::vector<Table>& tables() const noexcept { return m_tables; }
  // The failure that ended the reading before the end of the file; null when it reached it.
  std::exception_ptr endFailure() const noexcept { return m_endFailure; }
  const Settings& settings() const noexcept { return m_settings; }
  // What the stores hold together.
  std::uint64_t bytesHeld() const noexcept { return m_bytesHeld; }

  // Loads the table `table` (one of tables()) from `original`, a reader of the same file,
  // into `store`: what the conversions do with a table beyond the budget. Throws what
  // reading throws.
  void loadInto(const Table& table, platform::LineReader& original, BoundaryLineStore& store) const;

 private:
  void loadTable(platform::LineReader& original, Table& table, bool& lineInside,
                 const platform::CancelToken* cancel);

  Settings m_settings;
  std::vector<Table> m_tables;  // in file order
  std::exception_ptr m_endFailure;
  std::uint64_t m_bytesHeld = 0;
  bool m_overBudget = false;  // a table did not fit: later ones are not stored either
};

// The reference tables of one conversion over a SharedOriginal: its own search place, and
// its own store for a table that the shared original does not hold. It answers exactly as
// a ReferenceTableLoader over the same original would.
class SharedReferenceTables final : public ReferenceTables {
 public:
  // `original` is a reader of the same file, used only for tables beyond the budget; both
  // must outlive this object.
  SharedReferenceTables(const SharedOriginal& shared, platform::LineReader& original);

  Table load(std::string_view tableLine) override;

 private:
  const SharedOriginal& m_shared;
  platform::LineReader& m_original;
  std::int64_t m_from;           // where the table handed out last ended
  BoundaryLineStore m_own;       // a table beyond the budget
  BoundaryLineStore m_empty;
};

}  // namespace orvanto::geometry
