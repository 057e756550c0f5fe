#!/usr/bin/env bash
# Builds the engine and its tests (no dialog program) with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the engine tests (label "engine") once in that
# build; then the same with ThreadSanitizer, for the original's tables read ahead on a
# second thread. Any report of a sanitizer ends the test that caused it with a failure.
#
#   .ci/sanitize-tests.sh
#
# Environment: ORVANTO_SANITIZE_BUILD_DIR (default build-asan at the repository root),
# ORVANTO_THREAD_SANITIZE_BUILD_DIR (default build-tsan), ORVANTO_JOBS (default: the number of processors), CXX (default: the system compiler).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANTO_SANITIZE_BUILD_DIR:-$root/build-asan}"
tsan_build="${ORVANTO_THREAD_SANITIZE_BUILD_DIR:-$root/build-tsan}"
jobs="${ORVANTO_JOBS:-$(nproc 2>/dev/null || echo 2)}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTO_SANITIZE=ON \
  -DORVANTO_BUILD_GUI=OFF -DORVANTO_BUILD_TESTS=ON -DORVANTO_FUZZ=OFF
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" -L engine --output-on-failure -j "$jobs" --timeout 900

cmake -S "$root" -B "$tsan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTO_SANITIZE_THREADS=ON \
  -DORVANTO_BUILD_GUI=OFF -DORVANTO_BUILD_TESTS=ON -DORVANTO_FUZZ=OFF
cmake --build "$tsan_build" -j "$jobs"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$tsan_build" -L engine --output-on-failure -j "$jobs" --timeout 900
