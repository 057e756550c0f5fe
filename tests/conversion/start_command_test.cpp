// The start command's choice between the string table tools and a conversion, and how it
// reports what a tool could not do.
#include "conversion/start_command.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "text/text_catalogue.h"
#include "tools/string_table_test_support.h"

namespace orvanto::conversion {
namespace {

using testing::crlfLines;
using testing::entry;
using testing::fileNames;
using testing::readFile;
using testing::ScratchDir;

struct DispatchCase {
  std::string originalName;
  RunResult::Kind kind;
};

std::ostream& operator<<(std::ostream& out, const DispatchCase& c) { return out << c.originalName; }

class StringTableDispatch : public ::testing::TestWithParam<DispatchCase> {};

// The start command runs a tool only for the exact, case-sensitive endings ".rc" and
// ".rc.csv"; any other spelling starts a conversion of the mutation file.
TEST_P(StringTableDispatch, ToolOnlyForExactEndings) {
  const DispatchCase& c = GetParam();
  ScratchDir dir;
  const std::string script =
      crlfLines({"LANGUAGE LANG_GERMAN", "STRINGTABLE", "BEGIN", entry("IDS_A", "\"alt\""), "END"});
  const std::string table = crlfLines({"IDS_A;\"neu\";;;;"});
  dir.write("app.rc", script);
  dir.write("app.rc.csv", table);
  if (!std::filesystem::exists(dir.file(c.originalName))) dir.write(c.originalName, script);
  const std::vector<std::string> before = fileNames(dir.path().string());
  const std::string mutation = dir.write("m.itf", crlfLines({"SCNT", "ENDE"}));

  const RunResult result = runStartCommand(Request{dir.file(c.originalName), mutation});

  ASSERT_EQ(result.kind, c.kind);
  ASSERT_TRUE(result.succeeded) << result.cause;
  switch (c.kind) {
    case RunResult::Kind::TableExport:
      EXPECT_EQ(readFile(dir.file("app.rc.csv")), crlfLines({"IDS_A;\"alt\";;;;"}));
      break;
    case RunResult::Kind::ScriptUpdate:
      EXPECT_EQ(readFile(dir.file("app.rcx")),
                crlfLines({"LANGUAGE LANG_GERMAN", "STRINGTABLE", "BEGIN",
                           entry("IDS_A", "\"neu\""), "END"}));
      break;
    case RunResult::Kind::Conversion: {
      // Only the conversion's own files are new; no table or new script was written.
      std::vector<std::string> expected = before;
      expected.push_back("m.bak");
      expected.push_back("m.itf");
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(fileNames(dir.path().string()), expected);
      EXPECT_EQ(readFile(dir.file("app.rc.csv")), table);
      EXPECT_EQ(readFile(mutation), crlfLines({"SCNT", "ENDE"}));
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StringTableDispatch,
                         ::testing::Values(DispatchCase{"app.rc", RunResult::Kind::TableExport},
                                           DispatchCase{"app.rc.csv",
                                                        RunResult::Kind::ScriptUpdate},
                                           DispatchCase{"app.RC", RunResult::Kind::Conversion},
                                           DispatchCase{"app.Rc", RunResult::Kind::Conversion},
                                           DispatchCase{"app.Rc.csv", RunResult::Kind::Conversion},
                                           DispatchCase{"app.rc.CSV", RunResult::Kind::Conversion}),
                         [](const auto& info) {
                           std::string name;
                           for (const char ch : info.param.originalName) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// A failed tool is reported in the result, like a failed conversion: which file and what
// happened, in the user's language.
TEST(StartCommand, ReportsAToolThatFailedByTheFileAndTheReason) {
  ScratchDir dir;
  const std::string script = dir.file("app.rc");
  struct Case {
    text::Language language;
    std::string cause;
  };
  const Case cases[] = {
      {text::Language::German,
       script + ": kann nicht zum Lesen ge\u00f6ffnet werden: Datei nicht gefunden"},
      {text::Language::French,
       script + " : ne peut pas \u00eatre ouvert en lecture : fichier introuvable"},
  };
  const text::Language before = text::uiLanguage();
  for (const Case& c : cases) {
    text::setUiLanguage(c.language);
    const RunResult result = runStartCommand(Request{script, dir.file("m.itf")});
    EXPECT_EQ(result.kind, RunResult::Kind::TableExport);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.cause, c.cause);
  }
  text::setUiLanguage(before);
  EXPECT_TRUE(fileNames(dir.path().string()).empty());
}

// A file that is not an INTERLIS 1 transfer file, given as the original or as the mutation,
// is refused before anything is done with either: the cause names the file and says what
// it is, in the user's language, and both files stay as they were with nothing beside them.
TEST(StartCommand, RefusesAFileThatIsNoTransferFile) {
  using namespace std::string_literals;
  const std::string transfer = crlfLines({"SCNT", "MODL MD01MOMN95FR24F", "ETOP", "ENDE"});
  struct Case {
    const char* name;
    std::string bytes;
    std::string german;  // what the cause says after "<path>: "
    std::string french;
  };
  const Case cases[] = {
      {"zip archive", "PK\x03\x04\x14\0\0\0transfer.itf"s,
       "ist ein ZIP-Archiv, keine INTERLIS-1-Transferdatei: bitte zuerst entpacken",
       "est une archive ZIP, pas un fichier de transfert INTERLIS 1 : veuillez d'abord la "
       "d\u00e9compresser"},
      {"UTF-16", "\xff\xfeS\0C\0N\0T\0"s, "ist in UTF-16 geschrieben", "est \u00e9crit en UTF-16"},
      {"UTF-32", "\xff\xfe\0\0S\0\0\0"s, "ist in UTF-32 geschrieben", "est \u00e9crit en UTF-32"},
      {"INTERLIS 2", "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<TRANSFER>\r\n",
       "ist eine INTERLIS-2-Datei (XML); Orvanto konvertiert INTERLIS-1-Transferdateien (.itf)",
       "est un fichier INTERLIS 2 (XML) ; Orvanto convertit des fichiers de transfert INTERLIS 1 "
       "(.itf)"},
      {"INTERLIS 2 without declaration", "<TRANSFER xmlns=\"http://www.interlis.ch/INTERLIS2.3\">",
       "ist eine INTERLIS-2-Datei", "est un fichier INTERLIS 2"},
      {"binary", "SCNT\r\n\x7f\0\x01\x02 garbage\r\n"s,
       "ist keine Textdatei (sie enth\u00e4lt Null-Bytes)",
       "n'est pas un fichier texte (il contient des octets nuls)"},
  };
  const text::Language before = text::uiLanguage();
  for (const Case& c : cases) {
    for (const bool asOriginal : {true, false}) {
      for (const text::Language language : {text::Language::German, text::Language::French}) {
        SCOPED_TRACE(std::string(c.name) + (asOriginal ? " as the original" : " as the mutation"));
        text::setUiLanguage(language);
        ScratchDir dir;
        const std::string original = dir.write("o.itf", asOriginal ? c.bytes : transfer);
        const std::string mutation = dir.write("m.itf", asOriginal ? transfer : c.bytes);
        const RunResult result = runStartCommand(Request{original, mutation});
        EXPECT_FALSE(result.succeeded);
        const std::string& refused = asOriginal ? original : mutation;
        const std::string expected =
            refused + (language == text::Language::French ? " : " + c.french : ": " + c.german);
        EXPECT_EQ(result.cause.substr(0, expected.size()), expected) << result.cause;
        EXPECT_EQ(readFile(original), asOriginal ? c.bytes : transfer);
        EXPECT_EQ(readFile(mutation), asOriginal ? transfer : c.bytes);
        EXPECT_EQ(fileNames(dir.path().string()), (std::vector<std::string>{"m.itf", "o.itf"}));
      }
    }
  }
  text::setUiLanguage(before);
}

#if !defined(_WIN32)
// An original read from a pipe that stops sending keeps a read waiting: a cancel ends the
// run all the same, on one thread and on two, and leaves the mutation as it was. The pipe is
// closed only after the run has returned, so a run that waited for it would never end (the
// test's time limit catches that).
TEST(StartCommand, ACancelEndsARunThatWaitsForThePipeOfItsOriginal) {
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  for (const bool oneThread : {true, false}) {
    SCOPED_TRACE(oneThread ? "one thread" : "two threads");
    if (oneThread) {
      ::setenv("ORVANTO_THREADS", "1", 1);
    } else {
      ::unsetenv("ORVANTO_THREADS");
    }
    ScratchDir dir;
    const std::string mutation =
        dir.write("m.itf", crlfLines({"SCNT", "MODL MD01MOMN95FR24F", "TOPI Couverture_du_sol",
                                      "TABL SurfaceCS_Geometrie", "OBJE 1 a", "STPT 1 1",
                                      "LIPT 2 2", "ELIN", "ETAB", "ETOP", "EMOD", "ENDE"}));
    const std::string pipe = dir.file("original.itf");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::mutex lock;
    std::condition_variable changed;
    bool runEnded = false;
    // The original's head (more than the 64 KiB the run looks at before it begins), and
    // then nothing, until the run has ended.
    std::thread sender([&] {
      const int fd = ::open(pipe.c_str(), O_WRONLY);
      if (fd < 0) return;
      std::string head = crlfLines({"SCNT", "MODL MD01MOMN95FR24F"});
      for (int i = 0; i < 2000; ++i) head += "COMM a line of the header, number " + std::to_string(i) + "\r\n";
      head += crlfLines({"TOPI Couverture_du_sol"});
      // The run may close its end before all of it is read (EPIPE, SIGPIPE ignored).
      [[maybe_unused]] const ssize_t written = ::write(fd, head.data(), head.size());
      std::unique_lock<std::mutex> held(lock);
      changed.wait(held, [&] { return runEnded; });
      ::close(fd);
    });
    platform::CancelToken cancel;
    Request request{pipe, mutation};
    request.cancel = &cancel;
    // A moment after the run is under way it waits for the original's table in the pipe;
    // then comes the cancel.
    std::thread canceller;
    const RunResult result = runStartCommand(request, [&](const std::string&) {
      if (canceller.joinable()) return;
      canceller = std::thread([&] {
        std::unique_lock<std::mutex> held(lock);
        changed.wait_for(held, std::chrono::milliseconds(200), [&] { return runEnded; });
        cancel.request();
      });
    });
    {
      const std::lock_guard<std::mutex> held(lock);
      runEnded = true;
    }
    changed.notify_all();
    if (canceller.joinable()) canceller.join();
    sender.join();
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.cancelled) << result.cause;
    EXPECT_EQ(fileNames(dir.path().string()), (std::vector<std::string>{"m.itf", "original.itf"}));
  }
  ::unsetenv("ORVANTO_THREADS");
  ::signal(SIGPIPE, previous);
}
#endif

// An empty original row says that no original file was chosen, before anything is done.
TEST(StartCommand, SaysSoWhenNoOriginalIsChosen) {
  ScratchDir dir;
  const std::string mutation = dir.write("m.itf", crlfLines({"SCNT", "ENDE"}));
  const text::Language before = text::uiLanguage();
  text::setUiLanguage(text::Language::German);
  EXPECT_EQ(runStartCommand(Request{"", mutation}).cause,
            "Es wurde keine Originaldatei gew\u00e4hlt");
  text::setUiLanguage(text::Language::French);
  EXPECT_EQ(runStartCommand(Request{"", mutation}).cause,
            "Aucun fichier original n'a \u00e9t\u00e9 choisi");
  text::setUiLanguage(before);
  EXPECT_EQ(readFile(mutation), crlfLines({"SCNT", "ENDE"}));
  EXPECT_EQ(fileNames(dir.path().string()), std::vector<std::string>{"m.itf"});
}

}  // namespace
}  // namespace orvanto::conversion
