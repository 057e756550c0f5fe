// The conversion run on an original and a mutation file built from the input, with an
// optional failure of the file layer. Whatever the input, the run either converts the
// mutation completely or fails with the files as they were; the original is never
// changed, and a second run on the same files gives the same result (nothing of one run
// is carried into the next).

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/start_command.h"
#include "fuzz_support.h"
#include "platform/fault_injection.h"
#include "text/byte_strings.h"
#include "text/text_catalogue.h"

namespace {

namespace faults = orvanto::platform::faults;
using orvanto::conversion::Request;
using orvanto::conversion::RunResult;
using orvanto::fuzz::readBytes;
using orvanto::fuzz::Scratch;
using orvanto::fuzz::writeBytes;

bool anyLineStartsWith(std::string_view bytes, std::string_view prefix) {
  for (std::size_t start = 0; start < bytes.size();) {
    if (bytes.substr(start, prefix.size()) == prefix) return true;
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

// Which operation fails, chosen by the input.
enum class Fault { None, WriteOutput, ReadBackup, ReadOriginal, WriteAndRestore };

struct Outcome {
  RunResult result;
  std::vector<std::string> status;
  bool restoreFailed = false;  // the injected failure of the rename back happened
};

Outcome run(const Request& request, Fault fault, int n, const std::string& backup) {
  Outcome outcome;
  int calls = 0;
  auto nth = [&calls, n](bool matches) { return matches && ++calls == n ? EIO : 0; };
  const std::string& original = request.original;
  // The new mutation file is written beside the mutation path ("m.itf~xxxxxxxx.tmp").
  auto isOutput = [&mutation = request.mutation](const std::string& path) {
    return orvanto::text::startsWith(path, mutation + "~");
  };
  faults::Plan plan;
  switch (fault) {
    case Fault::None:
      break;
    case Fault::WriteOutput:
      plan.onWrite = [&](const std::string& path, std::size_t) { return nth(isOutput(path)); };
      break;
    case Fault::ReadBackup:
      plan.onRead = [&](const std::string& path, std::size_t) { return nth(path == backup); };
      break;
    case Fault::ReadOriginal:
      plan.onRead = [&](const std::string& path, std::size_t) { return nth(path == original); };
      break;
    case Fault::WriteAndRestore:
      plan.onWrite = [&](const std::string& path, std::size_t) { return nth(isOutput(path)); };
      plan.onRename = [&](const std::string& from, const std::string&) {
        if (from != backup) return 0;
        outcome.restoreFailed = true;
        return EACCES;
      };
      break;
  }
  const faults::ScopedPlan scoped(plan);
  outcome.result = orvanto::conversion::runStartCommand(
      request, [&outcome](const std::string& text) { outcome.status.push_back(text); });
  return outcome;
}

// Copied lines ("FILL ..." and LF) of exactly `size` bytes.
std::string filler(std::size_t size) {
  std::string out;
  out.reserve(size);
  while (out.size() + 64 <= size) out.append("FILL ").append(58, '.').append("\n");
  if (out.size() < size) out.append(size - out.size() - 1, '-').append("\n");
  return out;
}

// The line reader's buffer: the first refill happens after this many bytes.
constexpr std::size_t kBuffer = std::size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // Byte 0: bit 0 test mode, bits 1-3 the failure. Byte 1: bits 0-1 which call fails,
  // bits 2 and 3 whether copied lines before the original and the mutation move their
  // contents across the end of the readers' first buffer, byte 2 by how much. The rest is
  // the original file, a byte 0x01, and the mutation file.
  const bool testMode = (data[0] & 1) != 0;
  static const Fault kFaults[8] = {Fault::None,         Fault::None,           Fault::None,
                                   Fault::None,         Fault::WriteOutput,    Fault::ReadBackup,
                                   Fault::ReadOriginal, Fault::WriteAndRestore};
  const Fault fault = kFaults[(data[0] >> 1) & 7];
  const int n = 1 + (data[1] & 3);
  const std::string padding = (data[1] & 12) != 0 ? filler(kBuffer - 1 - 8 * data[2]) : "";
  std::string_view originalPart;
  std::string_view mutationPart;
  orvanto::fuzz::splitAt(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3),
                         '\x01', originalPart, mutationPart);
  const std::string originalBytes = ((data[1] & 4) != 0 ? padding : "") + std::string(originalPart);
  const std::string mutationBytes = ((data[1] & 8) != 0 ? padding : "") + std::string(mutationPart);

  const Scratch& scratch = Scratch::get();
  scratch.clear();
  const std::string original = scratch.file("o.itf");
  const std::string mutation = scratch.file("m.itf");
  const std::string backup = scratch.file("m.bak");
  writeBytes(original, originalBytes);
  writeBytes(mutation, mutationBytes);

  const Request request{original, mutation, testMode};
  const Outcome first = run(request, fault, n, backup);
  const RunResult& result = first.result;

  FUZZ_CHECK(result.kind == RunResult::Kind::Conversion, "not a conversion");
  FUZZ_CHECK(readBytes(original) == originalBytes, "the original was changed");
  std::string converted;
  if (result.succeeded) {
    FUZZ_CHECK(result.cause.empty(), result.cause);
    FUZZ_CHECK((scratch.entries() == std::set<std::string>{"m.bak", "m.itf", "o.itf"}),
               "files after a run");
    FUZZ_CHECK(readBytes(backup) == mutationBytes, "the backup is not the mutation file");
    converted = readBytes(mutation);
    FUZZ_CHECK(converted.empty() || converted.substr(converted.size() - 2) == "\r\n",
               "the last line has no CR LF");
    // Without tables and without the model whose lines are renamed, every line is copied.
    if (!anyLineStartsWith(mutationBytes, "TABL") &&
        !anyLineStartsWith(mutationBytes, "MODL DM01AVLV95FR24D")) {
      FUZZ_CHECK(converted == orvanto::fuzz::copiedLines(mutationBytes), "lines not copied");
    }
    FUZZ_CHECK(first.status.size() == 2 &&
                   first.status.front() == orvanto::text::convertingStatus(mutation) &&
                   first.status.back() == orvanto::text::successStatus(testMode),
               "status texts of a successful run");
  } else if (first.restoreFailed) {
    // The backup keeps the data, and the cause says where.
    FUZZ_CHECK(orvanto::text::contains(result.cause, "\n") &&
                   orvanto::text::contains(result.cause.substr(result.cause.find('\n')), backup),
               result.cause);
    FUZZ_CHECK(readBytes(backup) == mutationBytes, "the backup lost data");
    FUZZ_CHECK((scratch.entries() == std::set<std::string>{"m.bak", "o.itf"}),
               "files after a failed restore");
  } else {
    FUZZ_CHECK(!result.cause.empty(), "a failure without a cause");
    FUZZ_CHECK((scratch.entries() == std::set<std::string>{"m.itf", "o.itf"}),
               "files after a failed run: " + result.cause);
    FUZZ_CHECK(readBytes(mutation) == mutationBytes, "the mutation file was not restored");
    FUZZ_CHECK(first.status.size() <= 1, "a success text after a failure");
  }

  if (fault == Fault::None) {
    // Once more on the same files: the same outcome.
    scratch.clear();
    writeBytes(original, originalBytes);
    writeBytes(mutation, mutationBytes);
    const Outcome second = run(request, Fault::None, 0, backup);
    FUZZ_CHECK(second.result.succeeded == result.succeeded, "second run: " + second.result.cause);
    FUZZ_CHECK(second.result.cause == result.cause, second.result.cause);
    if (result.succeeded) FUZZ_CHECK(readBytes(mutation) == converted, "second run differs");
  }
  return 0;
}
