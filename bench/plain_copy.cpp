// orvanto-bench-copy ORIGINAL MUTATION OUTPUT
//
// The yardstick for the conversion's speed: the least work a converter of the same files
// has to do. It reads the original file once, line by line, and copies the mutation file
// line by line to OUTPUT, every line ending in CR LF (a CR directly before an LF is taken
// as part of the line end, as the converter does). Reading and writing go through 1 MiB
// buffers with plain read and write calls, and lines are found with memchr; no line is
// copied into a string of its own unless it crosses a buffer boundary.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;

[[noreturn]] void Fail(const char* what, const char* path) {
  std::fprintf(stderr, "orvanto-bench-copy: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

class Output {
 public:
  explicit Output(const char* path) : m_path(path), m_buffer(kBufferSize) {
    m_fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) Fail("cannot create", path);
  }
  void Write(const char* data, std::size_t size) {
    if (size > m_buffer.size() - m_used) {
      Flush();
      if (size >= m_buffer.size()) {
        WriteAll(data, size);
        return;
      }
    }
    std::memcpy(m_buffer.data() + m_used, data, size);
    m_used += size;
  }
  void Close() {
    Flush();
    if (::close(m_fd) != 0) Fail("cannot close", m_path);
  }

 private:
  void Flush() {
    WriteAll(m_buffer.data(), m_used);
    m_used = 0;
  }
  void WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t done = ::write(m_fd, data, size);
      if (done < 0) {
        if (errno == EINTR) continue;
        Fail("cannot write", m_path);
      }
      data += done;
      size -= static_cast<std::size_t>(done);
    }
  }

  const char* m_path;
  int m_fd = -1;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
};

// Calls `line(data, size)` for every line of the file, without its line end.
template <typename LineFn>
void ForEachLine(const char* path, LineFn&& line) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open", path);
  std::vector<char> buffer(kBufferSize);
  std::string carry;  // the start of a line that crosses the end of the buffer
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path);
    }
    if (got == 0) break;
    const char* at = buffer.data();
    const char* end = at + got;
    while (at < end) {
      const char* lf =
          static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      if (lf == nullptr) {
        carry.append(at, end);
        break;
      }
      const char* lineEnd = lf;
      if (carry.empty()) {
        if (lineEnd > at && lineEnd[-1] == '\r') --lineEnd;
        line(at, static_cast<std::size_t>(lineEnd - at));
      } else {
        carry.append(at, lf);
        if (!carry.empty() && carry.back() == '\r') carry.pop_back();
        line(carry.data(), carry.size());
        carry.clear();
      }
      at = lf + 1;
    }
  }
  if (!carry.empty()) line(carry.data(), carry.size());
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: orvanto-bench-copy ORIGINAL MUTATION OUTPUT\n");
    return 2;
  }
  std::size_t originalLines = 0;
  ForEachLine(argv[1], [&originalLines](const char*, std::size_t) { ++originalLines; });

  Output output(argv[3]);
  std::size_t mutationLines = 0;
  ForEachLine(argv[2], [&](const char* data, std::size_t size) {
    output.Write(data, size);
    output.Write("\r\n", 2);
    ++mutationLines;
  });
  output.Close();
  std::printf("%zu original lines read, %zu mutation lines copied\n", originalLines, mutationLines);
  return 0;
}
