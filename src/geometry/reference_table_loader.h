#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "geometry/boundary_line_store.h"
#include "platform/line_reader.h"

namespace orvanto::geometry {

// Whether a table line of the original may be one that load() is asked for. It must hold for
// every table line that is asked for; it may hold for more.
using TableLineTest = bool (*)(std::string_view tableLine);

// Whether the original is read ahead on a second thread: when the platform allows it
// (Automatic), never (One), or always (Two, for tests).
enum class Threads { Automatic, One, Two };

// Loads the area-geometry tables of the original as reference lines (BoundaryLineStore), one
// table at a time, in the order the mutation asks for them.
//
// A table is searched forward from where the table handed out last ended; when the original
// does not hold it there, the original stays where it stood, so that later tables are still
// found. The original is only read forward: a table searched in vain from a place is not
// searched again from there or later.
//
// With a second thread, that thread reads on while the caller matches a table and copies
// the lines after it: it finds the next table lines that may be asked for (TableLineTest)
// and builds their tables' reference lines, each in a store of its own, as far as the
// memory allows, so that a table is ready when it is asked for, even one that follows a few
// small ones. Only whole tables pass between the threads, never single lines. A table read
// ahead that is not the one asked for is passed over, unless a table line stands among its
// lines (its "ETAB" missing): then the search goes on line by line from its table line, as
// it would have without reading ahead. With one thread the same steps run when a table is
// asked for, and a table that is not asked for is not built. Either way the same tables are
// found, loaded with the same lines, and a failure to read reaches the caller when a table
// that needs the failed part is asked for.
class ReferenceTableLoader {
 public:
  // How much memory all stores together may hold while tables are read ahead: at most this
  // many times the bytes of the largest table read so far. A store holds about 1.3 times
  // its table's bytes, so with the largest table in the caller's hands the stores and the
  // rest of the run stay within twice it. A store that is free keeps its memory for a later
  // table, unless the stores would hold more than allowed with it.
  static constexpr double kStoresPerTableByte = 1.75;
  // The most tables read ahead at once.
  static constexpr std::size_t kMostTablesAhead = 8;

  // Loads from `original`, which it reads forward from where it stands for as long as it
  // lives; with a second thread, it starts reading ahead at once.
  ReferenceTableLoader(platform::LineReader& original, TableLineTest mayBeAskedFor,
                       BoundaryLineStore::LineNumbers numbers, Threads threads);
  ~ReferenceTableLoader();
  ReferenceTableLoader(const ReferenceTableLoader&) = delete;
  ReferenceTableLoader& operator=(const ReferenceTableLoader&) = delete;

  struct Table {
    const BoundaryLineStore* referenceLines;  // empty when the original does not hold the table
    bool inOriginal;
  };
  // The reference lines of the table with this table line. The store handed out before is
  // given back; this one is valid until the next call. Throws what reading the original
  // throws (FileError), and InputError for a table too large to index.
  Table load(std::string_view tableLine);

 private:
  // A place in the original: its offset and the count of lines read up to it.
  struct Place {
    std::int64_t offset = 0;
    std::int64_t lines = 0;
  };

  // A table line found ahead of where the table handed out last ended: the line and the
  // place behind it. Once its table is read: the place behind the table, whether a table
  // line stood among its lines, and its reference lines in a store (Built); or the failure
  // that stopped the reading (Failed); or, when its store was given up for memory, nothing
  // but the places (Dropped: read again when asked for). With one thread, a table line
  // found ahead is not read further (Found) until it is asked for.
  struct Ahead {
    enum class State { Found, Built, Failed, Dropped };
    State state = State::Found;
    std::string tableLine;
    Place afterLine;
    Place afterTable;
    bool tableLineInside = false;
    std::size_t store = 0;
    std::size_t bytes = 0;  // held by the store, when built
    std::exception_ptr failure;
  };
  // How the reading ahead ended, behind the last table line found: not yet, at the end of
  // the file, or in a failure to read.
  enum class End { Open, EndOfFile, ReadFailed };
  struct Interrupted {};  // thrown inside the worker when the loader ends or the caller reads

  bool threaded() const noexcept { return m_worker.joinable(); }
  Table loadAlone(const std::string& tableLine);
  Table loadAhead(const std::string& tableLine);
  Table searchLineByLine(std::unique_lock<std::mutex>& lock, const std::string& tableLine,
                         Place from);
  bool readOnTo(const std::string& tableLine);
  std::optional<Ahead> findTableLine(End& end, std::exception_ptr& failure);
  void build(std::size_t store, bool gated, Ahead& ahead);
  std::size_t takeFreeStore();
  void giveBack(std::size_t store);
  std::size_t heldBytes() const noexcept;
  double allowedBytes(std::uint64_t tableBytes) const noexcept;
  void checkIn(std::size_t store);
  bool mayReadOn() const noexcept;
  void pauseWorker(std::unique_lock<std::mutex>& lock);
  void resumeWorker();
  Table handOut(std::size_t store);
  Table missing(const std::string& tableLine);
  void run();

  friend class GatedLines;

  platform::LineReader& m_original;
  TableLineTest m_mayBeAskedFor;
  BoundaryLineStore::LineNumbers m_numbers;
  // Enough stores for the table handed out, the tables read ahead, and one being read.
  std::vector<BoundaryLineStore> m_stores;
  BoundaryLineStore m_empty;
  std::unordered_map<std::string, std::int64_t> m_notFoundFrom;
  std::int64_t m_from = 0;  // where the table handed out last ended (the caller's)

  // Between the caller and the worker. The worker reads the original while m_working;
  // otherwise the caller may. The stores of the tables read ahead are the caller's to take.
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Ahead> m_ahead;  // in file order, from m_from on
  End m_end = End::Open;
  std::exception_ptr m_endFailure;
  Place m_readOnFrom;  // behind the last table read ahead (or m_from): where reading goes on
  std::vector<std::size_t> m_freeStores;
  std::optional<std::size_t> m_inUse;  // the store handed out last
  std::size_t m_inUseBytes = 0;        // held by it, while the caller holds it
  std::uint64_t m_largestTable = 0;    // bytes of the largest table read so far
  std::int64_t m_buildStart = 0;       // where the table being read starts
  bool m_working = false;
  bool m_waitsForRoom = false;  // the worker waits for memory to be given back
  std::atomic<bool> m_pause{false};
  std::atomic<bool> m_stop{false};
  std::thread m_worker;
};

}  // namespace orvanto::geometry
