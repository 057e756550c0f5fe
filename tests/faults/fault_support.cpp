/*
 * Builds matched input texts, runs conversions on them in scratch folders, and turns the bytes
 * left on disk into test verdicts. A pair made in memory is written out by a RunFolder, converted
 * through runConversion, and then compared by readBytes, snapshot and the two assertion helpers.
 * The path matchers and failingPlan prepare the other side of a fault test: they decide which file
 * operation reports an error, and when. The large generated pair is the one state shared between
 * callers, and it is built on first use.
 */
#include "faults/fault_support.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "pair_generator.h"
#include "platform/file_system.h"

namespace orvanto::faulttest {

namespace {

const char* const kHeader =
    "SCNT\r\n"
    "Fault test pair\r\n"
    "////\r\n"
    "MTID INTERLIS1\r\n"
    "MODL MD01MOMN95FR24F\r\n"
    "TOPI Points_fixesCategorie1\r\n";

const char* const kTrailer =
    "ETOP\r\n"
    "EMOD\r\n"
    "ENDE\r\n";

// Copied lines of a table that no rule touches, about `bytes` long.
std::string fillerTable(std::size_t bytes) {
  // The size is checked before each line is added, so the result overshoots by at most one line
  // plus the closing ETAB; with 0 bytes the table is empty but still well formed. Adding 100 keeps
  // the varying part at three digits: i = 0 gives 2600100.125 and i = 799 gives 2600899.125, after
  // which the value wraps while the object number goes on.
  std::string out = "TABL Objet_divers_lineaire\r\n";
  for (std::size_t i = 0; out.size() < bytes; ++i) {
    out += "OBJE " + std::to_string(i) + " 2600" + std::to_string(100 + i % 800) + ".125 1200" +
           std::to_string(100 + i % 700) + ".250 mur\r\n";
  }
  return out + "ETAB\r\n";
}

}  // namespace

FilePair samplePair(std::size_t fillerBytes, std::size_t longLineBytes) {
  FilePair pair;
  const std::string filler = fillerTable(fillerBytes);

  // Objects 10 and 11 meet at 120/200, and object 12 ends at 555/555. The mutation's lines refer
  // to these coordinates, so a change here must be carried over there. The adjacent literals are
  // joined before any + applies, and filler is the std::string that makes the additions possible.
  pair.original = kHeader + filler +
                  "TABL SurfaceCS_Geometrie\r\n"
                  "OBJE 10 10\r\n"
                  "STPT 100.000 200.000\r\n"
                  "LIPT 110.000 200.000\r\n"
                  "LIPT 120.000 200.000\r\n"
                  "ELIN\r\n"
                  "OBJE 11 11\r\n"
                  "STPT 120.000 200.000\r\n"
                  "LIPT 120.000 210.000\r\n"
                  "ELIN\r\n"
                  "OBJE 12 12\r\n"
                  "STPT 500.000 500.000\r\n"
                  "LIPT 555.000 555.000\r\n"
                  "ELIN\r\n"
                  "ETAB\r\n" +
                  kTrailer;

  std::string longLine = "OBJE 23 23\r\nSTPT 300.000 300.000\r\n";
  // A vertex line takes 25 bytes, so a request of 262144 bytes gives roughly 10500 vertices.
  // Starting at 10000 keeps the number at five digits and each x different: 310000.000, 310001.000
  // and so on.
  for (std::size_t i = 0; longLine.size() < longLineBytes; ++i) {
    longLine += "LIPT 3" + std::to_string(10000 + i) + ".000 300.500\r\n";
  }
  // An inner vertex on an end point of the original, then a few more vertices.
  longLine += "LIPT 555.000 555.000\r\nLIPT 600.000 600.000\r\nLIPT 601.000 601.000\r\nELIN\r\n";

  // Object 20 runs through the vertices of object 10 in reverse, from 120/200 back to 100/200.
  // Object 21 has its middle vertex at 120/200, where objects 10 and 11 meet.
  pair.mutation = kHeader + filler +
                  "TABL Point_particulier\r\n"
                  "OBJE 1 2600000.000 1200000.000\r\n"
                  "ETAB\r\n"
                  "TABL SurfaceCS_Geometrie\r\n"
                  "OBJE 20 20\r\n"
                  "STPT 120.000 200.000\r\n"
                  "LIPT 110.000 200.000\r\n"
                  "LIPT 100.000 200.000\r\n"
                  "ELIN\r\n"
                  "OBJE 21 21\r\n"
                  "STPT 130.000 190.000\r\n"
                  "LIPT 120.000 200.000\r\n"
                  "LIPT 130.000 210.000\r\n"
                  "ELIN\r\n" +
                  longLine + "ETAB\r\n" + kTrailer;
  return pair;
}

std::string readBytes(const std::string& path) {
  // Opening at the end lets tellg give the size, and binary mode keeps each "\r\n" as two bytes on
  // every platform.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A read that delivers fewer bytes than the size asked for sets the fail state, so a file that
  // shrank meanwhile throws instead of returning zero padding. An empty file passes and gives an
  // empty string.
  if (!in) throw std::runtime_error("cannot read " + path);
  return bytes;
}

std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // When one text is a prefix of the other, the offset stops at the shorter length: "abc" against
  // "abcd" reports byte 3, with an empty excerpt for the first and "d" for the second.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  auto excerpt = [at](const std::string& bytes) {
    std::string shown;
    for (std::size_t i = at; i < bytes.size() && i < at + 40; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      // Only printable ASCII is shown as it is; other bytes become two hex digits, so a carriage
      // return reads \x0d and a line-end difference stays visible.
      if (byte >= 0x20 && byte < 0x7f) {
        shown += static_cast<char>(byte);
      } else {
        static const char* const kHex = "0123456789abcdef";
        shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
      }
    }
    return shown;
  };
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size() << ", first difference at byte "
         << at << ": \"" << excerpt(actual) << "\" instead of \"" << excerpt(expected) << "\"";
}

Files snapshot(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = entry.is_directory() ? std::string("<folder>")
                                              : entry.is_regular_file()
                                                  ? readBytes(entry.path().string())
                                                  : std::string("<special file>");
  }
  return files;
}

::testing::AssertionResult sameFiles(const Files& actual, const Files& expected) {
  // Differences are gathered over both passes before the verdict, so one failure names all
  // missing, changed and extra entries.
  std::string differences;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      differences += "\n  " + name + " is missing";
    } else if (const auto same = sameBytes(found->second, bytes); !same) {
      differences += "\n  " + name + ": " + same.message();
    }
  }
  for (const auto& entry : actual) {
    if (expected.count(entry.first) == 0) differences += "\n  " + entry.first + " is left over";
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the files differ:" << differences;
}

const GeneratedPair& generatedPair() {
  // The folder must be declared before the pair, whose initializer writes into it. Being static,
  // it also lasts until the program ends, so the returned paths stay usable across tests.
  static const testing::ScratchDir folder;
  static const GeneratedPair pair = [] {
    GeneratedPair files{folder.file("original.itf"), folder.file("mutation.itf")};
    bench::generatePair(1, bench::kDefaultSeed, files.original, files.mutation);
    return files;
  }();
  return pair;
}

bool waitForTheNewFile(const std::string& mutation, testing::BatchCommand& command) {
  // The test looks at the folder every millisecond; the run takes a good part of a second.
  while (platform::namesBeside(mutation, "tmp").empty()) {
    // Checked after each look that finds nothing, so a command that fails early ends the wait
    // instead of looping forever.
    if (command.ended()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The members are initialized in their declared order, and dir has to come first because the
// others take their paths from it. The backup is only named, not written; a test that wants an
// earlier one creates it.
RunFolder::RunFolder(const FilePair& pair)
    : original(dir.write("o.itf", pair.original)),
      mutation(dir.write("m.itf", pair.mutation)),
      backup(dir.file("m.bak")),
      before(pair) {}

ConversionRun runConversion(const RunFolder& folder, const platform::CancelToken* cancel) {
  ConversionRun run;
  conversion::Request request{folder.original, folder.mutation};
  request.cancel = cancel;
  run.result = conversion::runStartCommand(request, [&run](const std::string& text) {
    run.statusTexts += text;
    run.statusTexts += '\n';
  });
  return run;
}

std::string convertedClean(const FilePair& pair) {
  const RunFolder folder(pair);
  const ConversionRun run = runConversion(folder);
  // Throwing here keeps the output of a failed run from becoming the reference that other runs are
  // compared with.
  if (!run.result.succeeded) {
    throw std::runtime_error("the clean run of the test pair failed: " + run.result.cause);
  }
  return readBytes(folder.mutation);
}

PathMatch exactly(const std::string& path) {
  // The path is captured by value because the matcher outlives the argument.
  return [path](const std::string& p) { return p == path; };
}

PathMatch beside(const std::string& path) {
  // rfind with position 0 tests only the start of the string: for "m.itf", the path "m.itf~1.tmp"
  // matches, while "m.itf" and "m.itf.bak" do not.
  return [prefix = path + "~"](const std::string& p) { return p.rfind(prefix, 0) == 0; };
}

PathMatch exactlyOrBeside(const std::string& path) {
  return [path, prefix = path + "~"](const std::string& p) {
    return p == path || p.rfind(prefix, 0) == 0;
  };
}

// Sets the hook of the chosen operation alone. The hook shares ownership of the counter, so the
// caller can keep its pointer and ask fired() afterwards. With n = 2, the matching calls get 0,
// then the error, then 0 again; paths that do not match are not counted.
platform::faults::Plan failingPlan(Op op, const std::shared_ptr<NthCall>& call) {
  platform::faults::Plan plan;
  switch (op) {
    case Op::Open:
      plan.onOpen = [call](const std::string& p, bool) { return call->fire(p); };
      break;
    case Op::Read:
      plan.onRead = [call](const std::string& p, std::size_t) { return call->fire(p); };
      break;
    case Op::Write:
      plan.onWrite = [call](const std::string& p, std::size_t) { return call->fire(p); };
      break;
    case Op::Remove:
      plan.onRemove = [call](const std::string& p) { return call->fire(p); };
      break;
    case Op::Rename:
      // Renames and links are matched by their source name only. Moving "m.itf~1.tmp" onto "m.itf"
      // therefore counts for beside("m.itf") but not for exactly("m.itf").
      plan.onRename = [call](const std::string& from, const std::string&) {
        return call->fire(from);
      };
      break;
    case Op::Link:
      plan.onLink = [call](const std::string& from, const std::string&) {
        return call->fire(from);
      };
      break;
    case Op::Flush:
      plan.onFlush = [call](const std::string& p) { return call->fire(p); };
      break;
  }
  return plan;
}

}  // namespace orvanto::faulttest
