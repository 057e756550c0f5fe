// orvanto-bench-time COMMAND [ARGUMENT...]
//
// Runs a command the way the benchmark compares programs: first flushes dirty pages to
// disk (sync), so that writing back what an earlier run left does not land in this one;
// then starts the command with its standard output thrown away, waits for it and prints
// one line to standard output:
//
//   wall=<seconds> user=<seconds> sys=<seconds> cpu=<seconds> rss_kb=<kilobytes> status=<n>
//
// wall is the elapsed time from start to end, user and sys the processor time of the
// command and all its threads (and children it waited for), cpu their sum, rss_kb its peak
// resident memory. Times are in microseconds' resolution, unlike the 10 ms of
// /usr/bin/time. The exit status is that of the command (or 1 when it could not start).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double now() {
  timespec time{};
  ::clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvanto-bench-time COMMAND [ARGUMENT...]\n");
    return 2;
  }
  ::sync();
  const double start = now();
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("orvanto-bench-time: fork");
    return 1;
  }
  if (child == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
    ::execvp(argv[1], argv + 1);
    std::fprintf(stderr, "orvanto-bench-time: cannot run %s: %s\n", argv[1], std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("orvanto-bench-time: wait4");
      return 1;
    }
  }
  const double wall = now() - start;
  const double user = seconds(usage.ru_utime);
  const double sys = seconds(usage.ru_stime);
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("wall=%.6f user=%.6f sys=%.6f cpu=%.6f rss_kb=%ld status=%d\n", wall, user, sys,
              user + sys, usage.ru_maxrss, exitStatus);
  return exitStatus;
}
