#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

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
// the lines after it: it finds the next table line that may be asked for (TableLineTest)
// and builds that table's reference lines in a second store, as far as the memory allows,
// so that the table is ready when it is asked for. Only whole tables pass between the
// threads, never single lines. When the table asked for is not the one read ahead, the
// search goes on from the table line read ahead, as it would have without it. With one
// thread the same steps run when a table is asked for. Either way the same tables are
// found, loaded with the same lines, and a failure to read reaches the caller when a table
// that needs the failed part is asked for.
class ReferenceTableLoader {
 public:
  // How much memory the two stores may hold while the caller holds one and a table is read
  // ahead in the other: at most this many times the bytes of the largest table read so far
  // (a store holds about 1.3 times its table's bytes; the two stores and the rest of the
  // run then stay within twice the largest table). A store keeps its memory for a later
  // table, unless the two would hold more.
  static constexpr double kTwoStoresPerTableByte = 1.75;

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
  // The next table line ahead of where the last table handed out ended (m_from), as far as
  // it has been read: the line and the place behind it; then, once built, its reference
  // lines in m_stores[store] and the place behind the table. Or the end of the file, or the
  // failure that stopped the reading.
  struct Ahead {
    enum class State { EndOfFile, ReadFailed, Found, Built, BuildFailed };
    State state = State::EndOfFile;
    std::string tableLine;
    std::int64_t afterLine = 0;
    std::int64_t afterLineNumber = 0;
    std::int64_t afterTable = 0;
    std::int64_t afterTableNumber = 0;
    std::size_t store = 0;
    std::exception_ptr failure;
  };
  struct Stopped {};  // thrown inside the worker when the loader ends

  bool threaded() const noexcept { return m_worker.joinable(); }
  void lookAhead();
  void build(std::size_t store, bool gated);
  double allowedBytes(std::uint64_t tableBytes) const noexcept;
  void waitForRoom(std::size_t store);
  Table handOut(std::size_t store);
  Table missing(const std::string& tableLine);
  void readOnAhead();
  void run();

  friend class GatedLines;

  platform::LineReader& m_original;
  TableLineTest m_mayBeAskedFor;
  BoundaryLineStore::LineNumbers m_numbers;
  std::array<BoundaryLineStore, 2> m_stores;
  BoundaryLineStore m_empty;
  std::optional<std::size_t> m_inUse;  // the store handed out last (the caller's alone)
  std::int64_t m_from = 0;             // where the table handed out last ended
  std::optional<Ahead> m_ahead;
  std::unordered_map<std::string, std::int64_t> m_notFoundFrom;
  std::uint64_t m_largestTable = 0;  // bytes of the largest table built so far
  std::int64_t m_buildStart = 0;     // where the table being built starts

  // Between the caller and the worker. While m_working, the worker owns the original, the
  // state above and the store it builds; otherwise the caller does.
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_working = false;
  std::size_t m_buildInto = 0;  // the store the worker builds the table ahead in
  std::atomic<bool> m_stop{false};
  std::size_t m_inUseBytes = 0;  // held by the store handed out, while the caller holds it
  std::thread m_worker;
};

}  // namespace orvanto::geometry
