#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Shared pieces of the fuzz targets: a private scratch folder (on tmpfs when there is
// one), whole-file reads and writes, and a check that aborts with a message, so that
// libFuzzer records the input that broke an invariant.
namespace orvanto::fuzz {

// The folder of this process; emptied by clear(), removed when the process ends.
class Scratch {
 public:
  static Scratch& get();
  std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }
  // Removes everything in the folder (a folder left by an input included).
  void clear() const;
  // The names of the entries of the folder.
  std::set<std::string> entries() const;

 private:
  Scratch();
  ~Scratch();
  std::string m_path;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, std::string_view bytes);
bool exists(const std::string& path);

[[noreturn]] void fail(const char* condition, const char* file, int line,
                       const std::string& detail);

// The lines of `bytes` as the line reader splits them: at LF, with one CR before the LF
// dropped; a last line without LF is still a line.
std::size_t countLines(std::string_view bytes);

// The lines of `bytes` as the line reader splits them, as views into `bytes`.
std::vector<std::string_view> splitLines(std::string_view bytes);

// `bytes` as the converter copies lines that no rule touches: every line with CR LF.
std::string copiedLines(std::string_view bytes);

// Splits `data` at the first byte `separator` (which belongs to neither part).
void splitAt(std::string_view data, char separator, std::string_view& first,
             std::string_view& second);

}  // namespace orvanto::fuzz

#define FUZZ_CHECK(condition, detail)                                                \
  do {                                                                               \
    if (!(condition)) ::orvanto::fuzz::fail(#condition, __FILE__, __LINE__, detail); \
  } while (false)
