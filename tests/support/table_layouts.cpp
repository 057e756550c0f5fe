/*
 * Generates pairs of transfer files, an original and an edited mutation, from a shape that gives
 * table sizes, table order and shares of rings and edits. For a sweep, sweepLayout() draws a
 * layout from a seed, SweepLayout::shape() turns it into sizes and an order, and generatePair()
 * writes both files. Within generatePair() one random engine and one identifier counter run
 * through all tables, so the order of the draws is part of the result. originalTableBytes() reads
 * a finished original back and measures its table bodies.
 */
#include "support/table_layouts.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "support/boundary_line_edits.h"

namespace orvanto::testing {

namespace {

constexpr std::int64_t kGridStep = 10000;  // millimetres between the nodes of the grid

// A coordinate given in millimetres, as a transfer file writes it: "2600123.456".
std::string coordinate(std::int64_t millimetres) {
  // Whole metres and the remainder padded to three digits: 2600000005 gives "2600000.005". The
  // value must not be negative, or the remainder would bring a sign of its own.
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(millimetres / 1000),
                static_cast<long long>(millimetres % 1000));
  return text;
}

std::string vertexLine(const char* keyword, std::int64_t x, std::int64_t y) {
  return std::string(keyword) + " " + coordinate(x) + " " + coordinate(y);
}

// The boundary lines of one area-geometry table: open lines along the edges of a grid, so
// that neighbours share their end points, and rings inside its cells. Each table lies in a
// square of its own.
class AreaLineMaker {
 public:
  // The width is the smallest, from 2 up, whose square holds `count`, plus one: 10 lines give 4 +
  // 1 = 5. That leaves an edge or a cell for each line. Tables lie 50000000 mm apart in x, so
  // their grids do not meet while the width stays below 5000.
  AreaLineMaker(std::size_t table, std::size_t count, std::mt19937_64& random,
                std::uint64_t& nextIdentifier)
      : m_random(random),
        m_nextIdentifier(nextIdentifier),
        m_baseX(2600000000 + static_cast<std::int64_t>(table) * 50000000),
        m_baseY(1200000000) {
    m_width = 2;
    while (m_width * m_width < count) ++m_width;
    m_width += 1;
  }

  // Edges and cells are counted separately, so no edge and no cell is used twice whatever the mix
  // of open lines and rings.
  std::vector<TextBoundaryLine> make(std::size_t count, double ringShare) {
    std::bernoulli_distribution ring(ringShare);
    std::vector<TextBoundaryLine> lines;
    lines.reserve(count);
    std::size_t edge = 0;
    std::size_t cell = 0;
    for (std::size_t i = 0; i < count; ++i) {
      lines.push_back(ring(m_random) ? ringLine(cell++) : openLine(edge++));
    }
    return lines;
  }

 private:
  // A node of the grid, a little off its place, the same for every line that meets it.
  std::int64_t nodeX(std::size_t x, std::size_t y) const {
    // The shift of 0 to 996 mm depends on the node alone, not on the random engine. Lines that
    // meet here therefore write the same text, and shared end points are compared as text. Node
    // (1, 0) of table 0 is shifted by 7919 % 997 = 940 and has x "2600010.940".
    return m_baseX + static_cast<std::int64_t>(x) * kGridStep +
           static_cast<std::int64_t>((x * 7919 + y * 104729) % 997);
  }
  // Other factors than in nodeX(), so the two shifts of a node differ: node (1, 0) moves by 104723
  // % 991 = 668 here.
  std::int64_t nodeY(std::size_t x, std::size_t y) const {
    return m_baseY + static_cast<std::int64_t>(y) * kGridStep +
           static_cast<std::int64_t>((x * 104723 + y * 7907) % 991);
  }

  // Both bounds are included, and `lo` must not exceed `hi`.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(m_random);
  }

  // The counter is shared by all tables, so identifiers do not repeat within the original. The
  // last attribute is never "@", which would keep the plain converter from matching the line.
  std::string objectLine() {
    static const char* const kKinds[] = {"0", "1", "2"};
    return "OBJE " + std::to_string(m_nextIdentifier++) + " " + kKinds[between(0, 2)];
  }

  // Edge `edge` of the grid: from a node to the next one to the east or to the north, as an
  // arc or with up to three vertices between.
  TextBoundaryLine openLine(std::size_t edge) {
    // Each node owns two edges, the even one to the east and the odd one to the north. With width
    // 5, edge 13 belongs to node 6, that is (1, 1), and runs north to (1, 2).
    const std::size_t node = edge / 2;
    const std::size_t x = node % m_width;
    const std::size_t y = node / m_width;
    const bool east = edge % 2 == 0;
    const std::size_t toX = east ? x + 1 : x;
    const std::size_t toY = east ? y : y + 1;
    const std::int64_t x0 = nodeX(x, y), y0 = nodeY(x, y);
    const std::int64_t x1 = nodeX(toX, toY), y1 = nodeY(toX, toY);

    TextBoundaryLine line{objectLine(), {vertexLine("STPT", x0, y0)}};
    // About 15 in 100 open lines become arcs.
    if (between(0, 99) < 15) {
      // An arc: its middle point beside the straight line.
      const std::int64_t bulge = between(500, 2000);
      // The shift goes across the line: in y for an eastward edge, in x for a northward one.
      line.vertexLines.push_back(vertexLine("ARCP", (x0 + x1) / 2 + (east ? 0 : bulge),
                                            (y0 + y1) / 2 + (east ? bulge : 0)));
    } else {
      const std::int64_t inner = between(0, 3);
      // Inner vertices divide the edge evenly, three of them at its quarters, each moved up to 800
      // mm sideways. Multiplying before dividing keeps the integer division from losing the
      // fraction.
      for (std::int64_t k = 1; k <= inner; ++k) {
        const std::int64_t offset = between(-800, 800);
        line.vertexLines.push_back(
            vertexLine("LIPT", x0 + (x1 - x0) * k / (inner + 1) + (east ? 0 : offset),
                       y0 + (y1 - y0) * k / (inner + 1) + (east ? offset : 0)));
      }
    }
    // The end is the node itself, without a random shift; otherwise neighbours would not share it.
    line.vertexLines.push_back(vertexLine("LIPT", x1, y1));
    return line;
  }

  // A ring inside cell `cell`: four to eight corners of an octagon round the cell's middle.
  TextBoundaryLine ringLine(std::size_t cell) {
    // Offsets from the middle in order round the ring, all about 2500 mm away: 1768 is 2500
    // divided by the root of 2.
    static constexpr std::int64_t kCorners[8][2] = {{2500, 0},     {1768, 1768}, {0, 2500},
                                                    {-1768, 1768}, {-2500, 0},   {-1768, -1768},
                                                    {0, -2500},    {1768, -1768}};
    const std::size_t x = cell % m_width;
    const std::size_t y = cell / m_width;
    const std::int64_t cx = nodeX(x, y) + kGridStep / 2;
    const std::int64_t cy = nodeY(x, y) + kGridStep / 2;
    std::vector<std::size_t> corners{0, 1, 2, 3, 4, 5, 6, 7};
    // Erasing up to four of the eight indexes keeps the rest in order, so the ring still runs
    // round once and no corner repeats.
    const std::size_t drop = static_cast<std::size_t>(between(0, 4));
    for (std::size_t k = 0; k < drop; ++k) {
      corners.erase(corners.begin() + between(0, static_cast<std::int64_t>(corners.size()) - 1));
    }
    TextBoundaryLine line{objectLine(), {}};
    for (const std::size_t corner : corners) {
      line.vertexLines.push_back(vertexLine(line.vertexLines.empty() ? "STPT" : "LIPT",
                                            cx + kCorners[corner][0] + between(-50, 50),
                                            cy + kCorners[corner][1] + between(-50, 50)));
    }
    // Copied, not computed again: a new call would draw another shift of up to 50 mm and the ring
    // would not close. Eight corners thus give nine vertex lines.
    std::string closing = line.vertexLines.front();
    closing.replace(0, 4, "LIPT");
    line.vertexLines.push_back(closing);
    return line;
  }

  // The engine and the counter belong to generatePair() and go on from one table's maker to the
  // next.
  std::mt19937_64& m_random;
  std::uint64_t& m_nextIdentifier;
  std::int64_t m_baseX;
  std::int64_t m_baseY;
  std::size_t m_width;
};

// Rows of a table that is not an area-geometry table.
std::string rows(std::size_t count, const std::string& lineEnd, std::mt19937_64& random,
                 std::uint64_t& nextIdentifier) {
  // Rows are scattered over a square of one kilometre, 0 to 999999 mm each way.
  std::uniform_int_distribution<std::int64_t> place(0, 999999);
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += "OBJE " + std::to_string(nextIdentifier++) + " " +
           coordinate(2600000000 + place(random)) + " " + coordinate(1200000000 + place(random)) +
           " 1 @" + lineEnd;
  }
  return out;
}

}  // namespace

PairShape emptyShape() { return PairShape{}; }

// Stops at the shorter of the two lists: surplus sizes are ignored, and area tables without a size
// keep the one they had.
void setAreaSizes(PairShape& shape, const std::vector<std::size_t>& sizes) {
  const std::vector<std::size_t>& areas = areaTableIndexes();
  for (std::size_t i = 0; i < areas.size() && i < sizes.size(); ++i) {
    shape.sizes[areas[i]] = sizes[i];
  }
}

// The same shape and seed repeat the same pair with the same standard library; the standard does
// not fix the values its distributions draw.
FilePair generatePair(const PairShape& shape, std::uint64_t seed) {
  const std::string lineEnd = shape.crlf ? "\r\n" : "\n";
  std::mt19937_64 random(seed);
  std::uint64_t nextIdentifier = 1000;
  BoundaryLineEditor editor(random, 900000000);
  // Bodies by table index. Area tables have an original and an edited body; other tables have one,
  // which both files use.
  std::vector<std::string> original(conversion::kTableCount);
  std::vector<std::string> editedAreas(conversion::kTableCount);
  // Bodies are made in catalogue order whatever order the original is written in, so the order and
  // the missing tables do not influence their content.
  for (std::size_t t = 0; t < conversion::kTableCount; ++t) {
    if (!isAreaTable(t)) {
      original[t] = rows(shape.sizes[t], lineEnd, random, nextIdentifier);
      continue;
    }
    AreaLineMaker maker(t, shape.sizes[t], random, nextIdentifier);
    std::vector<TextBoundaryLine> lines = maker.make(shape.sizes[t], shape.ringShare);
    // Must come before the edit, which takes the lines over.
    appendBody(lines, lineEnd, original[t]);
    appendBody(editor.edit(std::move(lines), shape.editShare), lineEnd, editedAreas[t]);
  }

  const std::vector<std::string> header{"SCNT", "Generated pair, seed " + std::to_string(seed),
                                        "////", "MTID INTERLIS1"};
  FilePair pair;
  // The return type is spelled out because a lambda would otherwise return a copy, and the
  // reference handed on by std::function would point to a string already gone.
  pair.mutation = catalogueFile(header, true, lineEnd, [&](std::size_t t) -> const std::string& {
    return isAreaTable(t) ? editedAreas[t] : original[t];
  });

  // The original, in the order of the shape: a topic line wherever the topic changes.
  std::vector<std::size_t> order = shape.originalOrder;
  // An empty order stands for catalogue order.
  if (order.empty()) {
    for (std::size_t t = 0; t < conversion::kTableCount; ++t) order.push_back(t);
  }
  std::string& file = pair.original;
  file = joinLines(header, lineEnd);
  file.reserve(pair.mutation.size() + pair.mutation.size() / 8);
  appendLine(conversion::kTopicLines[0].french, lineEnd, file);
  std::size_t topic = 0;
  for (const std::size_t t : order) {
    // Skipped before the topic is looked at, so a topic whose tables are all missing gets no topic
    // line.
    if (std::find(shape.missingFromOriginal.begin(), shape.missingFromOriginal.end(), t) !=
        shape.missingFromOriginal.end()) {
      continue;
    }
    // Follows the order as given: a table moved away from its topic makes that topic line appear a
    // second time. Topic 0 means that none is open yet.
    if (topicOfTable(t) != topic) {
      if (topic != 0) appendLine("ETOP", lineEnd, file);
      topic = topicOfTable(t);
      appendLine(conversion::kTopicLines[topic].french, lineEnd, file);
    }
    appendLine(tableLine(t, false), lineEnd, file);
    file += original[t];
    appendLine("ETAB", lineEnd, file);
  }
  if (topic != 0) appendLine("ETOP", lineEnd, file);
  appendLine("EMOD", lineEnd, file);
  appendLine("ENDE", lineEnd, file);
  return pair;
}

// Follows topic and table lines and counts the bytes between a table line and its ETAB, line ends
// included. A table missing from the original gives 0, just as an empty one does.
std::array<std::size_t, conversion::kTableCount> originalTableBytes(const FilePair& pair) {
  std::array<std::size_t, conversion::kTableCount> bytes{};
  const std::string& file = pair.original;
  std::size_t topic = 0;
  std::size_t table = conversion::kTableCount;  // none open
  std::size_t tableStart = 0;
  for (std::size_t at = 0; at < file.size();) {
    std::size_t end = file.find('\n', at);
    if (end == std::string::npos) end = file.size();
    std::string_view line(file.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 5) == "TOPI ") {
      for (std::size_t k = 1; k < conversion::kTopicCount; ++k) {
        if (conversion::kTopicLines[k].french == line) topic = k;
      }
    } else if (line.substr(0, 5) == "TABL " && topic != 0) {
      // The search stays within the current topic because a table name can stand in two topics.
      for (std::size_t t = kTopicFirstTable[topic]; t < topicTablesEnd(topic); ++t) {
        if (conversion::kTableLines[t].french == line) table = t;
      }
      tableStart = end + 1;
    } else if (line == "ETAB" && table != conversion::kTableCount) {
      // `at` is the start of the ETAB line. With "TABL X" and CR LF starting at byte 100, the body
      // starts at 108; an ETAB at 150 gives 42 bytes.
      bytes[table] = at - tableStart;
      table = conversion::kTableCount;
    }
    at = end + 1;
  }
  return bytes;
}

// sweepLayout() starts its engine with the plain seed. The changed seed starts another sequence
// here, so the sizes do not echo the draws that made the layout.
PairShape SweepLayout::shape() const {
  std::mt19937_64 random(seed ^ 0x5eed5eed5eed5eedULL);
  auto between = [&random](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(random);
  };
  PairShape s;
  s.ringShare = ringShare;
  s.editShare = editShare;
  s.crlf = crlf;

  const std::vector<std::size_t>& areas = areaTableIndexes();
  const std::size_t n = areas.size();
  std::vector<std::size_t> sizes(n);
  for (std::size_t i = 0; i < n; ++i) {
    switch (areaSizes) {
      case AreaSizes::Empty:
        sizes[i] = 0;
        break;
      case AreaSizes::OneLine:
        sizes[i] = 1;
        break;
      case AreaSizes::Equal:
        sizes[i] = scale;
        break;
      case AreaSizes::Growing:
        // With 13 tables and scale 100 the sizes rise from 7 to 100. A scale below the number of
        // tables leaves the first ones empty.
        sizes[i] = scale * (i + 1) / n;
        break;
      case AreaSizes::Shrinking:
        sizes[i] = scale * (n - i) / n;
        break;
      case AreaSizes::Random: {
        const std::size_t kind = between(0, 9);
        // Of ten draws two give an empty table, two a single line and six any size up to the
        // scale.
        sizes[i] = kind < 2 ? 0 : kind < 4 ? 1 : between(0, scale);
        break;
      }
    }
  }
  setAreaSizes(s, sizes);

  if (othersFull) {
    // At most a fortieth of the scale, but not below 3: scale 4000 allows 100 rows, scale 100
    // allows 3.
    const std::size_t most = std::max<std::size_t>(3, scale / 40);
    for (std::size_t t = 0; t < conversion::kTableCount; ++t) {
      if (!isAreaTable(t)) s.sizes[t] = between(0, most);
    }
    // Now and then one as large as an area-geometry table, as real point tables are.
    if (between(0, 9) < 3) {
      std::size_t t = between(0, conversion::kTableCount - 1);
      while (isAreaTable(t)) t = (t + 1) % conversion::kTableCount;
      s.sizes[t] = scale * 3;
    }
  }

  std::vector<std::size_t> placed = areas;
  if (order == Order::Shuffled) {
    std::shuffle(placed.begin(), placed.end(), random);
  }
  // For FileOrder the list stays empty, which generatePair() reads as catalogue order.
  if (order != Order::FileOrder) {
    std::size_t next = 0;
    for (std::size_t t = 0; t < conversion::kTableCount; ++t) {
      // Area tables change places among themselves; all other tables keep theirs.
      s.originalOrder.push_back(isAreaTable(t) ? placed[next++] : t);
    }
    // Here the list still holds each table at its own index, so an area table's index is also its
    // position. A converter that reads the original only forward finds the moved table at the end
    // and then misses the area tables that follow it in the mutation.
    if (order == Order::OneMovedBack) {
      const auto moved =
          s.originalOrder.begin() + static_cast<std::ptrdiff_t>(areas[between(0, n - 1)]);
      // Read before erase(), which invalidates the iterator.
      const std::size_t table = *moved;
      s.originalOrder.erase(moved);
      s.originalOrder.push_back(table);
    }
  }

  // Taking the front of a shuffled copy gives distinct tables; the count is capped at the number
  // of area tables.
  std::vector<std::size_t> missed = areas;
  std::shuffle(missed.begin(), missed.end(), random);
  s.missingFromOriginal.assign(missed.begin(),
                               missed.begin() + static_cast<std::ptrdiff_t>(std::min(missing, n)));
  return s;
}

// The shares are rounded, so the seed is what brings a layout back, through sweepLayout().
std::string SweepLayout::describe() const {
  // Indexed by the enumerators' values: a new or moved enumerator needs its text at the same
  // place.
  static const char* const kSizes[] = {"empty",   "one line",  "equal",
                                       "growing", "shrinking", "random"};
  static const char* const kOrders[] = {"in file order", "shuffled", "one moved to the end"};
  auto number = [](double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::string(text);
  };
  return "sweep seed " + std::to_string(seed) + ": area tables " +
         kSizes[static_cast<int>(areaSizes)] + " (scale " + std::to_string(scale) +
         " lines), other tables " + (othersFull ? "full" : "empty") + ", original's area tables " +
         kOrders[static_cast<int>(order)] + ", " + std::to_string(missing) + " missing; rings " +
         number(ringShare) + ", edits " + number(editShare) + ", " + (crlf ? "CR LF" : "LF") +
         ", " + (testMode ? "test mode" : "normal") + ", original buffer " +
         (originalBufferSize == 0 ? std::string("default") : std::to_string(originalBufferSize));
}

// All draws come from one engine in a fixed order. Adding, removing or moving one changes the
// layouts that existing seeds stand for.
SweepLayout sweepLayout(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  auto between = [&random](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(random);
  };
  auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
  using AreaSizes = SweepLayout::AreaSizes;

  SweepLayout layout;
  layout.seed = seed;
  // Of seeds 1 to 100, one is large, nine are medium and ninety small.
  const bool large = seed % 100 == 0;
  const bool medium = !large && seed % 10 == 0;
  if (large || medium) {
    // Sizes that make a large file: never all empty or of one line.
    layout.areaSizes = static_cast<AreaSizes>(between(2, 5));
    layout.scale = large ? between(8000, 20000) : between(500, 4000);
  } else {
    layout.areaSizes = static_cast<AreaSizes>(between(0, 5));
    // Three in ten small layouts have a scale of 2 to 20, the others 20 to 300.
    layout.scale = between(0, 9) < 3 ? between(2, 20) : between(20, 300);
  }
  layout.othersFull = chance(0.5);
  const std::size_t order = between(0, 3);
  // Two of the four draws keep the file order, so half the layouts do; the other two orders get a
  // quarter each.
  layout.order = order < 2   ? SweepLayout::Order::FileOrder
                 : order < 3 ? SweepLayout::Order::Shuffled
                             : SweepLayout::Order::OneMovedBack;
  const std::size_t missing = between(0, 19);
  // Of the twenty values twelve leave nothing out, five leave out one table and three leave out
  // two to four.
  layout.missing = missing < 12 ? 0 : missing < 17 ? 1 : between(2, 4);
  layout.ringShare = std::uniform_real_distribution<double>(0.0, 0.5)(random);
  layout.editShare = std::uniform_real_distribution<double>(0.01, 0.08)(random);
  layout.crlf = chance(0.5);
  layout.testMode = chance(0.3);
  // Large and medium layouts keep the buffer size the layout starts with.
  if (!large && !medium) {
    static constexpr std::size_t kBuffers[] = {61, 4096, 0};
    layout.originalBufferSize = kBuffers[between(0, 2)];
  }
  return layout;
}

}  // namespace orvanto::testing
