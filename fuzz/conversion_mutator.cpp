#include "conversion_mutator.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_input.h"

// libFuzzer's own mutations.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace orvanto::fuzz {

namespace {

// One line with its own line end ("\r\n", "\n", or none for a last line without one). The
// texts view the input being mutated or the lines made by the mutator.
struct Line {
  std::string_view text;
  std::string_view end;
};
using File = std::vector<Line>;

struct Input {
  std::uint8_t options = 0;
  File original;
  File mutation;
  std::deque<std::string> madeTexts;  // never moved: the lines view them

  std::string_view keep(std::string text) { return madeTexts.emplace_back(std::move(text)); }
};

File parseLines(std::string_view bytes) {
  File lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    std::string_view text = bytes.substr(start, end - start);
    const bool crlf = !text.empty() && text.back() == '\r';
    if (crlf) text.remove_suffix(1);
    lines.push_back({text, crlf ? "\r\n" : "\n"});
    start = end + 1;
  }
  return lines;
}

void appendLines(std::string& out, const File& lines, bool endLast) {
  for (const Line& line : lines) out.append(line.text).append(line.end);
  if (endLast && !lines.empty() && lines.back().end.empty()) out += "\r\n";
}

std::string serialize(const Input& input) {
  std::string out(1, static_cast<char>(input.options));
  appendLines(out, input.original, true);
  out.append(kSeparatorLine).append("\r\n");
  appendLines(out, input.mutation, false);
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isVertexLine(std::string_view text) {
  return startsWith(text, "STPT ") || startsWith(text, "LIPT ") || startsWith(text, "ARCP ");
}

// The keyword of a vertex line and what follows its first blank.
std::string_view keywordOf(std::string_view text) { return text.substr(0, text.find(' ')); }
std::string_view coordinatesOf(std::string_view text) {
  const std::size_t blank = text.find(' ');
  return blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
}

// A boundary line: its OBJE line, the vertex lines [obje + 1, elin), and its ELIN line.
struct Block {
  std::size_t obje;
  std::size_t elin;
  std::size_t vertices() const { return elin - obje - 1; }
};

std::vector<Block> blocksOf(const File& file) {
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (!startsWith(file[i].text, "OBJE")) continue;
    for (std::size_t j = i + 1; j < file.size(); ++j) {
      const std::string_view text = file[j].text;
      if (text == "ELIN") {
        if (j > i + 1) blocks.push_back({i, j});
        break;
      }
      if (startsWith(text, "OBJE") || startsWith(text, "TABL") || text == "ETAB") break;
    }
  }
  return blocks;
}

std::vector<std::size_t> linesWhere(const File& file, bool (*test)(std::string_view)) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (test(file[i].text)) found.push_back(i);
  }
  return found;
}

// A table: its TABL line and its ETAB line.
struct Table {
  std::size_t tabl;
  std::size_t etab;
};

std::vector<Table> tablesOf(const File& file) {
  std::vector<Table> tables;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (!startsWith(file[i].text, "TABL")) continue;
    for (std::size_t j = i + 1; j < file.size(); ++j) {
      if (file[j].text == "ETAB") {
        tables.push_back({i, j});
        break;
      }
      if (startsWith(file[j].text, "TABL")) break;
    }
  }
  return tables;
}

class Mutator {
 public:
  Mutator(Input& input, unsigned int seed) : m_input(input), m_random(seed) {}

  // Applies one to three structural changes; false when none applied.
  bool mutate() {
    const std::size_t wanted = 1 + pick(3);
    std::size_t applied = 0;
    for (std::size_t attempt = 0; attempt < 4 * wanted && applied < wanted; ++attempt) {
      if (mutateOnce()) ++applied;
    }
    return applied > 0;
  }

 private:
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : m_random() % n; }
  bool chance(unsigned percent) { return m_random() % 100 < percent; }

  // The mutation most of the time: the converter rewrites it; the original is the reference.
  File& someFile() { return chance(65) ? m_input.mutation : m_input.original; }
  File& otherFile(const File& file) {
    return &file == &m_input.mutation ? m_input.original : m_input.mutation;
  }

  bool mutateOnce() {
    switch (pick(13)) {
      case 0:
      case 1:
        return copyCoordinates();
      case 2:
        return reverseLine();
      case 3:
        return rotateRing();
      case 4:
        return splitLine();
      case 5:
        return changeVertexCount();
      case 6:
        return changeLastAttribute();
      case 7:
        return copyBlock();
      case 8:
        return moveBlock();
      case 9:
        return dropTable();
      case 10:
        return copyTable();
      case 11:
        return tweakCoordinate();
      default:
        m_input.options ^= static_cast<std::uint8_t>(1u << pick(8));
        return true;
    }
  }

  // A vertex takes the coordinates of a vertex of the other file (or of its own file), so
  // that lines meet, match and end where the other file's lines do.
  bool copyCoordinates() {
    File& target = someFile();
    File& source = chance(75) ? otherFile(target) : target;
    const auto targets = linesWhere(target, isVertexLine);
    const auto sources = linesWhere(source, isVertexLine);
    if (targets.empty() || sources.empty()) return false;
    Line& line = target[targets[pick(targets.size())]];
    const std::string_view coordinates = coordinatesOf(source[sources[pick(sources.size())]].text);
    line.text = m_input.keep(std::string(keywordOf(line.text)) + " " + std::string(coordinates));
    return true;
  }

  // The vertex lines in the opposite order, the start keyword moved to the new start.
  bool reverseLine() {
    File& file = someFile();
    const auto blocks = blocksOf(file);
    if (blocks.empty()) return false;
    const Block block = blocks[pick(blocks.size())];
    std::reverse(file.begin() + static_cast<std::ptrdiff_t>(block.obje + 1),
                 file.begin() + static_cast<std::ptrdiff_t>(block.elin));
    std::string_view& first = file[block.obje + 1].text;
    std::string_view& last = file[block.elin - 1].text;
    if (startsWith(last, "STPT") && !startsWith(first, "STPT") && first.size() >= 4) {
      const std::string_view firstKeyword = first.substr(0, 4);
      first = m_input.keep("STPT" + std::string(first.substr(4)));
      last = m_input.keep(std::string(firstKeyword) + std::string(last.substr(4)));
    }
    return true;
  }

  // A ring started at another of its vertices.
  bool rotateRing() {
    File& file = someFile();
    std::vector<Block> rings;
    for (const Block& block : blocksOf(file)) {
      if (block.vertices() >= 4 &&
          coordinatesOf(file[block.obje + 1].text) == coordinatesOf(file[block.elin - 1].text)) {
        rings.push_back(block);
      }
    }
    if (rings.empty()) return false;
    const Block ring = rings[pick(rings.size())];
    const std::size_t corners = ring.vertices() - 1;  // the last vertex repeats the first
    const std::size_t shift = 1 + pick(corners - 1);
    std::vector<std::string> rotated;
    for (std::size_t k = 0; k <= corners; ++k) {
      const std::string_view text = file[ring.obje + 1 + (shift + k) % corners].text;
      const std::string_view keyword = keywordOf(text);
      const std::string_view newKeyword = k == 0 ? "STPT" : keyword == "ARCP" ? "ARCP" : "LIPT";
      rotated.push_back(std::string(newKeyword) + " " + std::string(coordinatesOf(text)));
    }
    rotated.back() = "LIPT " + std::string(coordinatesOf(rotated.front()));
    for (std::size_t k = 0; k <= corners; ++k) {
      file[ring.obje + 1 + k].text = m_input.keep(std::move(rotated[k]));
    }
    return true;
  }

  // A line cut in two at an inner vertex, which becomes an end point.
  bool splitLine() {
    File& file = someFile();
    std::vector<Block> candidates;
    for (const Block& block : blocksOf(file)) {
      if (block.vertices() >= 3) candidates.push_back(block);
    }
    if (candidates.empty()) return false;
    const Block block = candidates[pick(candidates.size())];
    const std::size_t at = block.obje + 2 + pick(block.vertices() - 2);  // an inner vertex
    const std::string obje(file[block.obje].text);
    const std::size_t idEnd = obje.find(' ', 5);
    const std::string_view newObje = m_input.keep(
        idEnd == std::string::npos ? obje + "1" : obje.substr(0, idEnd) + "1" + obje.substr(idEnd));
    const std::string_view end = file[at].end.empty() ? "\r\n" : file[at].end;
    const std::string_view start =
        m_input.keep("STPT " + std::string(coordinatesOf(file[at].text)));
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at + 1),
                {{"ELIN", end}, {newObje, end}, {start, end}});
    return true;
  }

  // A vertex line more (repeated, or taken from the other file) or less.
  bool changeVertexCount() {
    File& file = someFile();
    const auto blocks = blocksOf(file);
    if (blocks.empty()) return false;
    const Block block = blocks[pick(blocks.size())];
    const std::size_t at = block.obje + 1 + pick(block.vertices());
    if (chance(50)) {
      if (block.vertices() > 1 || chance(10)) {  // rarely none at all: refused
        file.erase(file.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
      }
      return false;
    }
    Line added = file[at];
    const File& other = otherFile(file);
    const auto sources = linesWhere(other, isVertexLine);
    if (!sources.empty() && chance(50)) {
      added.text = m_input.keep(
          "LIPT " + std::string(coordinatesOf(other[sources[pick(sources.size())]].text)));
    }
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at + 1), added);
    return true;
  }

  // The last attribute of an OBJE line: "@", "0", another line's, a trailing blank, or gone.
  bool changeLastAttribute() {
    File& file = someFile();
    const auto objeLines =
        linesWhere(file, [](std::string_view t) { return startsWith(t, "OBJE"); });
    if (objeLines.empty()) return false;
    std::string_view& text = file[objeLines[pick(objeLines.size())]].text;
    const std::size_t blank = text.rfind(' ');
    const std::string head(blank == std::string_view::npos ? text : text.substr(0, blank));
    switch (pick(5)) {
      case 0:
        text = m_input.keep(head + " @");
        break;
      case 1:
        text = m_input.keep(head + " 0");
        break;
      case 2: {
        const File& source = chance(50) ? otherFile(file) : file;
        const auto others =
            linesWhere(source, [](std::string_view t) { return startsWith(t, "OBJE"); });
        if (others.empty()) return false;
        const std::string_view from = source[others[pick(others.size())]].text;
        const std::size_t fromBlank = from.rfind(' ');
        text = m_input.keep(head + (fromBlank == std::string_view::npos
                                        ? " " + std::string(from)
                                        : std::string(from.substr(fromBlank))));
        break;
      }
      case 3:
        text = m_input.keep(std::string(text) + " ");
        break;
      default:
        if (blank == std::string_view::npos) return false;
        text = m_input.keep(head);
        break;
    }
    return true;
  }

  // A boundary line of one file copied into the other, after one of its boundary lines or
  // right after a table line: shared lines, in either direction.
  bool copyBlock() {
    File& target = someFile();
    const File& source = chance(80) ? otherFile(target) : target;
    const auto sourceBlocks = blocksOf(source);
    if (sourceBlocks.empty()) return false;
    const Block from = sourceBlocks[pick(sourceBlocks.size())];
    File copied(source.begin() + static_cast<std::ptrdiff_t>(from.obje),
                source.begin() + static_cast<std::ptrdiff_t>(from.elin + 1));
    if (chance(30)) std::reverse(copied.begin() + 1, copied.end() - 1);
    for (Line& line : copied) {
      if (line.end.empty()) line.end = "\r\n";
    }
    const auto targetBlocks = blocksOf(target);
    std::size_t at;
    if (!targetBlocks.empty() && chance(80)) {
      at = targetBlocks[pick(targetBlocks.size())].elin + 1;
    } else {
      const auto tables =
          linesWhere(target, [](std::string_view t) { return startsWith(t, "TABL"); });
      if (tables.empty()) return false;
      at = tables[pick(tables.size())] + 1;
    }
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(at), copied.begin(), copied.end());
    return true;
  }

  // A boundary line moved to another place of its file: another order of the candidates.
  bool moveBlock() {
    File& file = someFile();
    const auto blocks = blocksOf(file);
    if (blocks.size() < 2) return false;
    const Block from = blocks[pick(blocks.size())];
    const Block to = blocks[pick(blocks.size())];
    if (from.obje == to.obje) return false;
    File moved(file.begin() + static_cast<std::ptrdiff_t>(from.obje),
               file.begin() + static_cast<std::ptrdiff_t>(from.elin + 1));
    if (moved.back().end.empty()) moved.back().end = "\r\n";
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(from.obje),
               file.begin() + static_cast<std::ptrdiff_t>(from.elin + 1));
    const std::size_t at = to.obje > from.obje ? to.obje - moved.size() : to.obje;
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), moved.begin(), moved.end());
    return true;
  }

  // A table gone from one file: in the original, the mutation's table has no reference.
  bool dropTable() {
    File& file = chance(60) ? m_input.original : m_input.mutation;
    const auto tables = tablesOf(file);
    if (tables.empty()) return false;
    const Table table = tables[pick(tables.size())];
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(table.tabl),
               file.begin() + static_cast<std::ptrdiff_t>(table.etab + 1));
    return true;
  }

  // A table of one file copied into the other, before one of its tables or at its end.
  bool copyTable() {
    File& target = someFile();
    const File& source = otherFile(target);
    const auto tables = tablesOf(source);
    if (tables.empty()) return false;
    const Table table = tables[pick(tables.size())];
    File copied(source.begin() + static_cast<std::ptrdiff_t>(table.tabl),
                source.begin() + static_cast<std::ptrdiff_t>(table.etab + 1));
    for (Line& line : copied) {
      if (line.end.empty()) line.end = "\r\n";
    }
    const auto targetTables = tablesOf(target);
    const std::size_t at =
        targetTables.empty() ? target.size() : targetTables[pick(targetTables.size())].tabl;
    if (at == target.size() && !target.empty() && target.back().end.empty()) {
      target.back().end = "\r\n";
    }
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(at), copied.begin(), copied.end());
    return true;
  }

  // A near miss: one digit of a coordinate changed, a trailing zero, or one blank more.
  bool tweakCoordinate() {
    File& file = someFile();
    const auto vertices = linesWhere(file, isVertexLine);
    if (vertices.empty()) return false;
    std::string_view& line = file[vertices[pick(vertices.size())]].text;
    std::string text(line);
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos || blank + 1 >= text.size()) return false;
    const std::size_t at = blank + 1 + pick(text.size() - blank - 1);
    switch (pick(3)) {
      case 0:
        if (text[at] < '0' || text[at] > '9') return false;
        text[at] = static_cast<char>('0' + pick(10));
        break;
      case 1: {
        const std::size_t coordinateEnd = text.find(' ', at);
        text.insert(coordinateEnd == std::string::npos ? text.size() : coordinateEnd, "0");
        break;
      }
      default:
        text.insert(at, " ");
        break;
    }
    line = m_input.keep(std::move(text));
    return true;
  }

  Input& m_input;
  std::minstd_rand m_random;
};

}  // namespace

std::size_t mutateConversionInput(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                  unsigned int seed) {
  // A quarter of the changes, and every input without structure, go to libFuzzer.
  if (size == 0 || seed % 4 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  ConversionInput parts;
  parseConversionInput(data, size, parts);
  Input input;
  input.options = parts.options;
  input.original = parseLines(parts.original);
  input.mutation = parseLines(parts.mutation);
  if (!Mutator(input, seed / 4).mutate()) return LLVMFuzzerMutate(data, size, maxSize);
  const std::string bytes = serialize(input);
  if (bytes.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

}  // namespace orvanto::fuzz
