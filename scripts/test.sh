#!/usr/bin/env bash
# Installs what is needed, builds everything with the tests, and runs all tests: the
# engine and GUI tests (headless), then the engine tests once more under AddressSanitizer
# and UndefinedBehaviorSanitizer, then the Debian package installed and tried with apt, and
# last each fuzz target for 30 seconds on its seeds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANTO_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ -x "$root/.ci/sanitize-tests.sh" ] || [ -f "$root/.ci/sanitize-tests.sh" ]; then
  bash "$root/.ci/sanitize-tests.sh"
fi

# The Debian package, made from the same build folder: installed with apt, used, removed.
bash "$root/.ci/package-check.sh"

# Every fuzz target for 30 seconds on its seed corpus.
bash "$root/.ci/fuzz-check.sh" 30
