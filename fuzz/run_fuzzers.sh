#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while, one after the other.
#
#   fuzz/run_fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
#
# SECONDS_PER_TARGET defaults to 60; the targets default to all five (line_reader,
# conversion_memory, conversion, string_export, string_update). The build goes to $ORVANTO_FUZZ_BUILD
# (default build-fuzz at the repository root). The seed corpus in fuzz/corpus/<target> is
# only read; new inputs go to <build>/corpus/<target>, inputs that broke an invariant or
# crashed to <build>/findings/<target>. Each target gets its own scratch folder on tmpfs,
# removed at the end. The exit status is 1 when a target found something.
set -euo pipefail

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(line_reader conversion_memory conversion string_export string_update)
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTO_FUZZ_BUILD:-$root/build-fuzz}
jobs=${ORVANTO_FUZZ_BUILD_JOBS:-2}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANTO_FUZZ=ON -DORVANTO_BUILD_TESTS=OFF -DORVANTO_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

scratch_parent=/dev/shm
[ -d "$scratch_parent" ] && [ -w "$scratch_parent" ] || scratch_parent=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$scratch_parent/orvanto-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

dictionary() {
  case "$1" in
    conversion | conversion_memory) echo "-dict=$root/fuzz/conversion.dict" ;;
    string_export | string_update) echo "-dict=$root/fuzz/string_tables.dict" ;;
  esac
}

status=0
summary=""
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")" "$scratch/$target"
  echo "== $target: $seconds s"
  set +e
  # shellcheck disable=SC2046
  ORVANTO_FUZZ_SCRATCH="$scratch/$target" "$build/fuzz/fuzz_$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" $(dictionary "$target") \
    "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1
  result=$?
  set -e
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  found=$(find "$findings" -type f | wc -l)
  if [ "$result" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    echo "   FOUND: exit $result, $found input(s) in $findings; see $log"
    grep -m 3 -E 'ERROR|invariant broken|SUMMARY' "$log" | sed 's/^/   /' || true
  fi
  summary+=$(printf '%-18s %12s executions %7s/s  coverage %6s  findings %s' \
    "$target" "${executions:-?}" "${rate:-?}" "${coverage:-?}" "$found")$'\n'
done

echo
echo "Fuzzing, $seconds s per target:"
printf '%s' "$summary"
exit "$status"
