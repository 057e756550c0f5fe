#pragma once

#include <string>
#include <vector>

namespace orvanto::app {

// The program: one modal dialog, and the program ends when it closes.
class COrvantoApp {
 public:
  // `arguments` are the program's arguments after its own path.
  explicit COrvantoApp(std::vector<std::string> arguments);

  // Creates the main dialog, runs it modally and returns the exit status once it has
  // closed (0, whichever way it was closed). Needs a QApplication.
  int InitInstance();

 private:
  std::vector<std::string> m_arguments;
};

}  // namespace orvanto::app
