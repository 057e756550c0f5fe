#!/usr/bin/env bash
# Times the conversion against a plain line-by-line copy of the same files.
#
# Builds the converter and the benchmark tools (Release) when needed, generates a large
# original/mutation pair at scale 1 and 10 into a temporary folder, and times on the same
# files, in turns:
#   (a) orvanto-bench-copy: reads the original, copies the mutation line by line, CR LF;
#   (b) orvanto-convert ORIGINAL MUTATION (on a fresh copy of the mutation each time);
#   (c) the same with --report (the JSON report of every boundary line).
# It reports the best time of each over the repetitions, the ratio b/a, the throughput
# (both input files per second), the peak memory, and checks the targets:
#   - conversion at most 2x the copy, at both sizes;
#   - with the report at most 1.15x the conversion without it, at scale 1;
#   - the 10x input takes at most 12x the time of the 1x input;
#   - peak memory at most 2x the largest area-geometry table of the original + 8 MiB.
# The targets are reported as PASS or FAIL; the script fails only when something breaks.
#
# Settings (environment): ORVANTO_BENCH_BUILD_DIR (default build-bench at the top of the
# work tree), ORVANTO_BENCH_REPS (default 5), ORVANTO_BENCH_SCALES (default "1 10"),
# TMPDIR (where the files go; about 5 GB are needed at scale 10).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANTO_BENCH_BUILD_DIR:-$root/build-bench}"
reps="${ORVANTO_BENCH_REPS:-5}"
scales="${ORVANTO_BENCH_SCALES:-1 10}"
allowance_kb=$((8 * 1024))

if [ ! -x /usr/bin/time ]; then
  echo "Installing the Debian package 'time' for /usr/bin/time ..."
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends time
fi

# Build (a no-op when everything is up to date).
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANTO_BUILD_BENCH=ON \
    -DORVANTO_BUILD_GUI=OFF -DORVANTO_BUILD_TESTS=OFF >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANTO_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
  --target orvanto-convert orvanto-bench-gen orvanto-bench-copy >/dev/null
gen="$build/bench/orvanto-bench-gen"
copy="$build/bench/orvanto-bench-copy"
convert="$build/src/cli/orvanto-convert"

work="$(mktemp -d "${TMPDIR:-/tmp}/orvanto-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Runs a command once; sets run_s (wall-clock seconds) and run_kb (peak resident set).
measure() {
  sync
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null
  end=$EPOCHREALTIME
  run_s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
  run_kb=$(tail -n 1 "$work/rss")
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 > a + 0) ? b : a }'; }

declare -A copy_s convert_s report_s rss_kb table_bytes input_bytes
echo "Benchmark: best of $reps runs each; files in $work"
for scale in $scales; do
  dir="$work/scale$scale"
  mkdir -p "$dir"
  info="$("$gen" --scale "$scale" "$dir/original.itf" "$dir/mutation.itf")"
  table_bytes[$scale]=$(echo "$info" | awk '/^original/ { sub("largest_area_table_bytes=", "", $3); print $3 }')
  orig_size=$(stat -c %s "$dir/original.itf")
  mut_size=$(stat -c %s "$dir/mutation.itf")
  input_bytes[$scale]=$((orig_size + mut_size))
  cat "$dir/original.itf" "$dir/mutation.itf" >/dev/null  # into the page cache

  best_copy="" best_convert="" best_report="" peak=""
  for ((rep = 1; rep <= reps; rep++)); do
    measure "$copy" "$dir/original.itf" "$dir/mutation.itf" "$dir/copy.itf"
    best_copy=$(min "$best_copy" "$run_s")
    rm -f "$dir/copy.itf"

    cp "$dir/mutation.itf" "$dir/run.itf"
    rm -f "$dir/run.bak"
    measure "$convert" "$dir/original.itf" "$dir/run.itf"
    best_convert=$(min "$best_convert" "$run_s")
    peak=$(max "$peak" "$run_kb")
    rm -f "$dir/run.itf" "$dir/run.bak"

    cp "$dir/mutation.itf" "$dir/run.itf"
    measure "$convert" --report "$dir/run.json" "$dir/original.itf" "$dir/run.itf"
    best_report=$(min "$best_report" "$run_s")
    rm -f "$dir/run.itf" "$dir/run.bak" "$dir/run.json"
  done
  copy_s[$scale]=$best_copy
  convert_s[$scale]=$best_convert
  report_s[$scale]=$best_report
  rss_kb[$scale]=$peak
  rm -rf "$dir"
done

echo
printf "%-6s %9s %9s %10s %7s %10s %12s %12s %14s %9s\n" scale "input MB" "copy s" "convert s" \
  ratio "copy MB/s" "convert MB/s" "peak RSS MB" "area table MB" "RSS/table"
for scale in $scales; do
  awk -v s="$scale" -v in_b="${input_bytes[$scale]}" -v c="${copy_s[$scale]}" \
    -v v="${convert_s[$scale]}" -v r="${rss_kb[$scale]}" -v t="${table_bytes[$scale]}" 'BEGIN {
      mb = in_b / 1048576
      printf "%-6s %9.1f %9.3f %10.3f %7.2f %10.0f %12.0f %12.1f %14.1f %9.2f\n", s, mb, c, v, v / c,
        mb / c, mb / v, r / 1024, t / 1048576, r * 1024 / t
    }'
done

echo
verdict() { if [ "$1" = 1 ]; then echo PASS; else echo FAIL; fi; }
for scale in $scales; do
  ok=$(awk -v c="${copy_s[$scale]}" -v v="${convert_s[$scale]}" 'BEGIN { print (v <= 2 * c) ? 1 : 0 }')
  echo "$(verdict "$ok")  scale $scale: conversion <= 2x copy ($(awk -v c="${copy_s[$scale]}" -v v="${convert_s[$scale]}" 'BEGIN { printf "%.2fx", v / c }'))"
  if [ "$scale" = 1 ]; then
    ok=$(awk -v v="${convert_s[$scale]}" -v r="${report_s[$scale]}" 'BEGIN { print (r <= 1.15 * v) ? 1 : 0 }')
    echo "$(verdict "$ok")  scale $scale: with --report <= 1.15x without ($(awk -v v="${convert_s[$scale]}" -v r="${report_s[$scale]}" 'BEGIN { printf "%.2fx", r / v }'))"
  fi
  ok=$(awk -v r="${rss_kb[$scale]}" -v t="${table_bytes[$scale]}" -v a="$allowance_kb" \
    'BEGIN { print (r * 1024 <= 2 * t + a * 1024) ? 1 : 0 }')
  echo "$(verdict "$ok")  scale $scale: peak memory <= 2x largest area table + 8 MiB ($(awk -v r="${rss_kb[$scale]}" -v t="${table_bytes[$scale]}" -v a="$allowance_kb" 'BEGIN { printf "%.1f MiB of %.1f MiB", r / 1024, (2 * t / 1024 + a) / 1024 }'))"
done
set -- $scales
if [ $# -ge 2 ]; then
  small=$1
  large=${!#}
  factor=$((large / small))
  limit=$(awk -v f="$factor" 'BEGIN { print f * 1.2 }')
  growth=$(awk -v a="${convert_s[$small]}" -v b="${convert_s[$large]}" 'BEGIN { printf "%.2f", b / a }')
  copy_growth=$(awk -v a="${copy_s[$small]}" -v b="${copy_s[$large]}" 'BEGIN { printf "%.2f", b / a }')
  ok=$(awk -v g="$growth" -v l="$limit" 'BEGIN { print (g <= l) ? 1 : 0 }')
  echo "$(verdict "$ok")  ${factor}x input: conversion takes ${growth}x the time (limit ${limit}x; copy ${copy_growth}x)"
fi
