#!/usr/bin/env bash
# Configures and builds Orvanto (Release) into build/ at the top of the work tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANTO_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANTO_BUILD_GUI=ON -DORVANTO_BUILD_TESTS=ON "$@" >/dev/null
cmake --build "$build" -j "$jobs"
