/*
 * Gives fuzz targets a working folder, whole-file input and output, and line helpers that work on
 * bytes in memory. The first Scratch::get() creates the folder, and paths built from it go to
 * readBytes() and writeBytes(). Both stop the process through fail() when the file cannot be
 * opened. The views from splitLines() and splitAt() point into the caller's bytes, which must
 * outlive them.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orvanto::fuzz {

namespace fs = std::filesystem;

// The function-local static is built on the first call and destroyed at normal exit; std::abort(),
// as in fail(), skips that destructor, so the folder and its files then stay on disk.
Scratch& Scratch::get() {
  static Scratch scratch;
  return scratch;
}

Scratch::Scratch() {
  // The run script hands over a folder of its own; otherwise tmpfs if there is one.
  const char* base = std::getenv("ORVANTO_FUZZ_SCRATCH");
  std::string parent = base != nullptr && *base != '\0' ? base
                       : fs::is_directory("/dev/shm")   ? "/dev/shm"
                                                        : fs::temp_directory_path().string();
  std::string pattern = parent + "/orvanto-fuzz-XXXXXX";
  // mkdtemp replaces the six X characters in place, so `pattern` must be writable and holds the
  // real folder name only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("cannot create the scratch folder");
    std::abort();
  }
  m_path = pattern;
}

Scratch::~Scratch() {
  std::error_code ignored;
  fs::remove_all(m_path, ignored);
}

void Scratch::clear() const {
  for (const auto& entry : fs::directory_iterator(m_path)) fs::remove_all(entry.path());
}

std::set<std::string> Scratch::entries() const {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(m_path)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string readBytes(const std::string& path) {
  // Opening at the end makes tellg() return the file size, which sizes the buffer before the seek
  // back to 0.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) fail("readable", __FILE__, __LINE__, path);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("writable", __FILE__, __LINE__, path);
}

bool exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a dangling link still counts as existing; a failed
  // query counts as absent.
  return fs::exists(fs::symlink_status(path, ignored));
}

void fail(const char* condition, const char* file, int line, const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n  %s\n", file, line, condition,
               detail.c_str());
  std::abort();
}

std::size_t countLines(std::string_view bytes) {
  std::size_t lines = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    ++lines;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> splitLines(std::string_view bytes) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // "a\r\nb\r" gives "a" and "b\r": the unterminated last line keeps its CR.
    if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

std::string copiedLines(std::string_view bytes) {
  std::string out;
  for (const std::string_view line : splitLines(bytes)) {
    out.append(line);
    out += "\r\n";
  }
  return out;
}

void splitAt(std::string_view data, char separator, std::string_view& first,
             std::string_view& second) {
  const std::size_t at = data.find(separator);
  first = data.substr(0, at);
  second = at == std::string_view::npos ? std::string_view{} : data.substr(at + 1);
}

}  // namespace orvanto::fuzz
