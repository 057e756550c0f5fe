#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a while on its committed
# seed corpus (fuzz/corpus/<target>). Any crash, sanitizer report, broken invariant or
# timeout fails the check; the input that caused it is kept under the build folder's
# findings/<target> and the log under logs/<target>.log.
#
#   .ci/fuzz-check.sh [SECONDS_PER_TARGET]     (default 30)
#
# Environment: ORVANTO_FUZZ_CHECK_BUILD (default build-fuzz-check at the repository root).
# Needs clang and its libFuzzer runtime (scripts/install-deps.sh installs them).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
export ORVANTO_FUZZ_BUILD="${ORVANTO_FUZZ_CHECK_BUILD:-$root/build-fuzz-check}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz check: clang++ is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 1
fi

# Every check starts from the seeds alone, so that its outcome does not depend on what an
# earlier run added to the corpus.
rm -rf "$ORVANTO_FUZZ_BUILD/corpus" "$ORVANTO_FUZZ_BUILD/findings" "$ORVANTO_FUZZ_BUILD/logs"

bash "$root/fuzz/run_fuzzers.sh" "$seconds"
