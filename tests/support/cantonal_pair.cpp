/*
 * Rebuilds a transfer file in one model as two files in catalogue order whose area-geometry tables
 * differ by seeded edits. The source is split into lines and each table body is stored under its
 * catalogue index, so the source's table order no longer matters. Outside the tables only the
 * header lines are carried over; the catalogue supplies the rest. One random source and one editor
 * serve all tables in index order, so the edits in a table depend on the tables before it.
 */
#include "support/cantonal_pair.h"

#include <random>
#include <stdexcept>
#include <vector>

#include "conversion/model_catalogue.h"

namespace orvanto::testing {

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The lines of a file: each ends at LF, with one CR before it dropped.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    // A last line without LF runs to the end of the bytes, and `at` then passes the size and ends
    // the loop. A closing LF adds no empty line: "a\r\nb\n" gives "a" and "b".
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// The catalogue's topic line that `line` is in German, or throws.
std::size_t topicOf(const std::string& line) {
  for (std::size_t topic = 1; topic < conversion::kTopicCount; ++topic) {
    if (conversion::kTopicLines[topic].german == line) return topic;
  }
  throw std::runtime_error("a topic the catalogue does not have: " + line);
}

// The catalogue's table of `topic` whose German table line is `line`, or throws.
std::size_t tableOf(std::size_t topic, const std::string& line) {
  for (std::size_t t = kTopicFirstTable[topic]; t < topicTablesEnd(topic); ++t) {
    if (conversion::kTableLines[t].german == line) return t;
  }
  throw std::runtime_error("a table the catalogue does not have in its topic: " + line);
}

}  // namespace

CantonalPair cantonalPair(const std::string& federalFile, std::uint64_t seed, double editShare) {
  const std::size_t firstEnd = federalFile.find('\n');
  const std::string lineEnd =
      firstEnd != std::string::npos && firstEnd > 0 && federalFile[firstEnd - 1] == '\r' ? "\r\n"
                                                                                         : "\n";
  const std::vector<std::string> lines = splitLines(federalFile);

  // The source's header and the bodies of its tables, by catalogue index.
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> bodies(conversion::kTableCount);
  std::size_t at = 0;
  while (at < lines.size() && !startsWith(lines[at], "MODL")) header.push_back(lines[at++]);
  // 0 means that no topic line has come yet; topicOf() searches from 1 and so cannot return it.
  // The model line matches neither branch below and is dropped here.
  std::size_t topic = 0;
  for (; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (startsWith(line, "TOPI")) {
      topic = topicOf(line);
    } else if (startsWith(line, "TABL")) {
      if (topic == 0) throw std::runtime_error("a table outside a topic: " + line);
      // The inner loop stops on "ETAB" and the outer ++at steps past it. A table that occurs twice
      // gets both bodies, one after the other.
      std::vector<std::string>& body = bodies[tableOf(topic, line)];
      while (++at < lines.size() && lines[at] != "ETAB") body.push_back(lines[at]);
    }
  }

  CantonalPair pair;
  // Must outlive the editor, which keeps a reference to it. Seed 1234 starts the new identifiers
  // at 90000000 + 234 * 10000 = 92340000.
  std::mt19937_64 random(seed);
  // New objects are numbered far from the source's identifiers.
  BoundaryLineEditor editor(random, 90000000 + seed % 1000 * 10000);
  std::vector<std::string> originalBodies(conversion::kTableCount);
  std::vector<std::string> mutationBodies(conversion::kTableCount);
  for (std::size_t t = 0; t < conversion::kTableCount; ++t) {
    for (const std::string& line : bodies[t]) appendLine(line, lineEnd, originalBodies[t]);
    if (!isAreaTable(t)) {
      mutationBodies[t] = originalBodies[t];
      continue;
    }
    std::vector<TextBoundaryLine> lines = boundaryLinesOf(bodies[t]);
    pair.boundaryLines += lines.size();
    appendBody(editor.edit(std::move(lines), editShare), lineEnd, mutationBodies[t]);
  }
  pair.edits = editor.counts();

  // The lambdas state their return type: without it they would return a copy, and the reference
  // passed on by std::function would dangle.
  pair.files.original =
      catalogueFile(header, false, lineEnd,
                    [&](std::size_t t) -> const std::string& { return originalBodies[t]; });
  pair.files.mutation =
      catalogueFile(header, true, lineEnd,
                    [&](std::size_t t) -> const std::string& { return mutationBodies[t]; });
  return pair;
}

}  // namespace orvanto::testing
