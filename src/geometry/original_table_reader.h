#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geometry/boundary_line_checks.h"
#include "geometry/boundary_line_reader.h"
#include "geometry/boundary_line_store.h"
#include "geometry/read_ahead_memory.h"
#include "platform/line_reader.h"

namespace orvanto::geometry {

// Whether a table line of the original may be one that is asked for. It must hold for
// every table line that is asked for; it may hold for more.
using TableLineTest = bool (*)(std::string_view tableLine);

// Reads the area tables of the original and answers, for a table line, with that table's
// reference lines. It is used by one thread at a time and is the only reader of the
// original: every reading starts with a seek to a place it noted, so nothing depends on
// where the file happens to stand.
//
// A table is searched forward from where the table handed out last ended; when the
// original does not hold it there, the answer is "not in the original" and the next
// search starts where this one did. Searched in vain from a place, a table is not searched
// again from there or later.
//
// The work is done in steps (work()), a few hundred lines each, so that the thread doing
// it can look for other requests, a stop or a cancel between steps. Besides answering, it
// may read tables ahead in file order (with `readAhead`): each table line that may be
// asked for (TableLineTest) starts a table that is loaded into a store of its own, up to
// kMostTablesAhead tables and within the memory rule (ReadAheadMemory). A request walks
// the tables read ahead: it takes the one with its table line and gives back those before
// it; where reading ahead cannot tell (a table line inside a table whose "ETAB" is
// missing, a table not complete, a failure), it searches line by line, as without reading
// ahead. The answers are the same with and without reading ahead.
class OriginalTableReader {
 public:
  static constexpr std::size_t kMostTablesAhead = 8;
  // Lines read in one step of work(): boundary lines while a table is loaded, plain lines
  // while a table line is searched.
  static constexpr std::size_t kLinesPerStep = 256;

  // With `checks`, the boundary lines of every table loaded are looked at as well
  // (BoundaryLineChecks::checkBriefly); the answer carries what was found.
  OriginalTableReader(platform::LineReader& original, TableLineTest mayBeAskedFor,
                      BoundaryLineStore::LineNumbers numbers, bool readAhead,
                      std::optional<OriginalChecks> checks = std::nullopt);
  OriginalTableReader(const OriginalTableReader&) = delete;
  OriginalTableReader& operator=(const OriginalTableReader&) = delete;

  // The outcome of a request: the reference lines (an empty store when the original does
  // not hold the table), or the failure met while reading the part of the original that
  // the table needs (FileError, or InputError for a table too large to index).
  struct Answer {
    const BoundaryLineStore* referenceLines = nullptr;
    bool inOriginal = false;
    std::exception_ptr failure;
    const TableChecks* checks = nullptr;  // with checks, for a table in the original
  };

  // Takes a request for the table with this table line. Returns the answer when it is
  // known at once; otherwise work() gives it. The table handed out before must have been
  // given back, and no request may be under way.
  std::optional<Answer> ask(std::string_view tableLine);
  // Whether a request is under way (asked, not yet answered).
  bool answering() const noexcept { return m_asked.has_value(); }
  // Whether work() has something to do: the request under way, or reading ahead.
  bool hasWork() const noexcept;
  // Does one step of work; returns the answer of the request under way when it is done.
  std::optional<Answer> work();
  // The caller no longer uses the table handed out last; its store keeps its memory for a
  // later table.
  void giveBack() noexcept;
  // Drops the request under way, if any, and reads ahead no more (the run is cancelled);
  // returns whether a request was under way.
  bool stopWork() noexcept;

 private:
  struct Place {
    std::int64_t offset = 0;
    std::int64_t lines = 0;  // count of lines read before it, for line numbers
  };

  // A table line found ahead, and its table:
  //   Loading: its store is being filled (only the last table read ahead);
  //   Loaded:  complete, with the place behind it;
  //   Found:   not loaded (given up for a request that needed the original; the last one);
  //   Failed:  reading it failed (the last one).
  struct TableAhead {
    enum class State { Loading, Loaded, Found, Failed };
    State state = State::Found;
    std::string tableLine;
    Place afterLine;
    Place afterTable;
    bool tableLineInside = false;  // a table line stood among its lines
    std::size_t store = 0;
    std::size_t bytes = 0;  // what its store holds, once loaded
    std::exception_ptr failure;
    TableChecks checks;
  };

  // How the reading ahead ended behind the last table read ahead.
  enum class End { Open, EndOfFile, Failed };

  std::optional<Answer> walkTablesAhead();
  std::optional<Answer> searchStep();
  std::optional<Answer> loadStep();
  void findNextTableStep();
  void startSearch(Place from);
  void startLoading(TableAhead& table, bool askedFor);
  void stopLoading();
  Answer handOut(std::size_t index);
  Answer notInOriginal();
  Answer failed(std::exception_ptr failure);
  void dropTablesBefore(std::size_t index);
  void dropAllTables();

  bool loading() const noexcept;
  bool mayReadOn() const noexcept;
  ReadAheadMemory::Holdings holdings() const noexcept;
  ReadAheadMemory::Step memoryStep() const noexcept;
  bool applyMemoryStep();
  void releaseSpare() noexcept;
  std::size_t takeFreeStore();
  void freeStore(std::size_t store, std::size_t bytes) noexcept;
  void seek(const Place& place);
  Place here() const noexcept { return {m_original.tell(), m_original.linesRead()}; }

  platform::LineReader& m_original;
  TableLineTest m_mayBeAskedFor;
  BoundaryLineStore::LineNumbers m_numbers;
  bool m_readAhead;
  std::optional<OriginalChecks> m_checks;

  // Where the table handed out last ended, and the places from which tables were
  // searched in vain.
  std::int64_t m_from = 0;
  std::unordered_map<std::string, std::int64_t> m_notFoundFrom;

  std::optional<std::string> m_asked;  // the request under way
  std::optional<Place> m_searchAt;     // a line-by-line search for it, where it goes on
  std::deque<TableAhead> m_ahead;      // in file order, from m_from on
  Place m_readOn;                      // where the reading ahead goes on
  End m_end = End::Open;
  std::exception_ptr m_endFailure;

  // The table being loaded: the last table ahead while in state Loading.
  std::unique_ptr<BoundaryLineReader> m_loadingLines;
  Place m_loadAt;               // where its next boundary line starts
  bool m_loadingAsked = false;  // it is the table the request under way waits for
  std::optional<BoundaryLineChecks> m_loadingChecks;
  std::uint64_t m_largestTable = 0;

  // The stores: handed out (at most one), of the tables ahead, or free. A free store keeps
  // the memory of its last table (m_kept) for a later one, until it is released.
  std::vector<std::unique_ptr<BoundaryLineStore>> m_stores;
  std::vector<std::size_t> m_free;
  std::vector<std::size_t> m_kept;  // per store: bytes it keeps while free
  std::optional<std::size_t> m_handedOut;
  std::size_t m_handedOutBytes = 0;
  TableChecks m_handedOutChecks;
  BoundaryLineStore m_empty;
};

}  // namespace orvanto::geometry
