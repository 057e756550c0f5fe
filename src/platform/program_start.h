#pragma once

#include <string>
#include <vector>

// What a program of Orvanto takes from the system at its start: its arguments and its
// standard streams.
namespace orvanto::platform {

// The program's arguments after its own name. On POSIX these are argv[1..] as the system
// handed them over. On Windows they are read from the wide command line (GetCommandLineW)
// and given in UTF-8, so that names outside the system's 8-bit code page (Zürich, é, ...)
// arrive intact; argc and argv are not used there.
std::vector<std::string> programArguments(int argc, char** argv);

// Whether standard error goes to a terminal (a console on Windows), where a line may be
// updated in place.
bool standardErrorIsTerminal();

// Prepares the standard output and error for the program's bytes for the lifetime of the
// object. On Windows they are written as bytes (an LF stays an LF) and a console shows them
// as UTF-8; the console's earlier code page is put back at the end, since the console
// outlives the program. POSIX needs nothing of this.
class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

 private:
  unsigned m_previousCodePage = 0;  // of the console; 0: none was changed
};

}  // namespace orvanto::platform
