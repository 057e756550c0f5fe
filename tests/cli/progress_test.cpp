// The progress of the batch command on a terminal, driven in this process: one line on
// standard error updated in place, wiped before the next status line, never on anything
// but a terminal, never with --quiet, and never a change of the output.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/fault_injection.h"
#include "support/test_files.h"
#include "text/text_catalogue.h"

namespace orvanto::cli {
namespace {

using testing::readFile;
using testing::ScratchDir;

// Standard error as a test sees it: written by the progress thread, read when the run waits.
class WatchedText : public std::stringbuf {
 public:
  // Waits until `part` has been written.
  void waitFor(const std::string& part) {
    std::unique_lock<std::recursive_mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return str().find(part) != std::string::npos; });
  }
  std::string text() {
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return str();
  }

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    std::streamsize written;
    {
      const std::lock_guard<std::recursive_mutex> lock(m_lock);
      written = std::stringbuf::xsputn(bytes, count);
    }
    m_changed.notify_all();
    return written;
  }
  int_type overflow(int_type byte) override {
    int_type written;
    {
      const std::lock_guard<std::recursive_mutex> lock(m_lock);
      written = std::stringbuf::overflow(byte);
    }
    m_changed.notify_all();
    return written;
  }

 private:
  // Recursive: the stream buffer's own xsputn() calls overflow().
  std::recursive_mutex m_lock;
  std::condition_variable_any m_changed;
};

struct CommandRun {
  int status = -1;
  std::string out;
  std::string err;
  std::string converted;
};

// Converts the example pair in a fresh folder. With `holdForProgress`, the run waits at its
// first write of the new file until a progress line has been shown.
CommandRun convertExample(const std::vector<std::string>& options, bool errorIsTerminal,
                          bool holdForProgress) {
  const ScratchDir dir;
  const std::string examples = testing::fixture("../../examples");
  const std::string original = dir.write("original.itf", readFile(examples + "/original.itf"));
  const std::string mutation = dir.write("mutation.itf", readFile(examples + "/mutation.itf"));
  WatchedText err;
  std::ostream errStream(&err);
  std::ostringstream out;
  platform::faults::Plan plan;
  if (holdForProgress) {
    // The first write of the new file comes after the status line, which starts the
    // progress.
    plan.onWrite = [&](const std::string& path, std::size_t) {
      if (path.rfind(mutation + "~", 0) == 0) err.waitFor("Fortschritt: ");
      return 0;
    };
  }
  const platform::faults::ScopedPlan scoped(plan);
  CommandContext context;
  context.errorIsTerminal = errorIsTerminal;
  context.progressDelay = std::chrono::milliseconds(0);
  std::vector<std::string> args = options;
  args.push_back(original);
  args.push_back(mutation);
  CommandRun run;
  run.status = runConvertCommand(args, out, errStream, context);
  run.out = out.str();
  run.err = err.text();
  run.converted = readFile(mutation);
  return run;
}

TEST(ConvertCommandProgress, IsOneLineInPlaceOnATerminalAndChangesNoOutput) {
  text::setUiLanguage(text::Language::German);
  const CommandRun plain = convertExample({}, false, false);
  ASSERT_EQ(plain.status, kExitSuccess) << plain.err;
  EXPECT_EQ(plain.err, "");

  const CommandRun shown = convertExample({}, true, true);
  ASSERT_EQ(shown.status, kExitSuccess) << shown.err;
  // The same texts, after the status line that names the run's own folder.
  EXPECT_EQ(shown.out.substr(shown.out.find('\n')), plain.out.substr(plain.out.find('\n')));
  EXPECT_EQ(shown.converted, plain.converted);
  // "\rFortschritt: N %" as often as the figure changed, then the line wiped.
  const std::string& err = shown.err;
  ASSERT_EQ(err.rfind("\rFortschritt: ", 0), 0u) << err;
  const std::size_t wipe = err.rfind('\r', err.size() - 2);
  ASSERT_NE(wipe, std::string::npos);
  EXPECT_EQ(err.substr(wipe + 1, err.size() - wipe - 2).find_first_not_of(' '), std::string::npos)
      << err;
  EXPECT_EQ(err.back(), '\r');
  std::istringstream lines(err.substr(1, wipe - 1));
  std::string line;
  while (std::getline(lines, line, '\r')) {
    EXPECT_EQ(line.rfind("Fortschritt: ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), " %") << line;
  }

  // Not with --quiet, and never where standard error is no terminal.
  for (const bool terminal : {true, false}) {
    const CommandRun quiet = convertExample({"--quiet"}, terminal, false);
    EXPECT_EQ(quiet.status, kExitSuccess);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.converted, plain.converted);
  }
}

}  // namespace
}  // namespace orvanto::cli
