#!/usr/bin/env bash
# Times the conversion against a plain line-by-line copy of the same files.
#
# Builds the converter and the benchmark tools (Release) when needed, generates a large
# original/mutation pair at scale 1 and 10, and runs on the same files, in turns, run by
# run:
#   (a) orvanto-bench-copy: reads the original, copies the mutation line by line, CR LF;
#   (b) orvanto-convert ORIGINAL MUTATION, on a fresh copy of the mutation each time (one
#       or more converters, see ORVANTO_BENCH_CONVERT);
#   (c) the same with --report (the JSON report of every boundary line), as the program
#       "LABEL+report" (see ORVANTO_BENCH_REPORT);
#   (d) the same without its flushes to the disk (fsync of the new file, the copy and the
#       folder, made no-ops by eatmydata), as "LABEL-noflush": the difference to (b) is
#       what the crash-safe commit costs (see ORVANTO_BENCH_FLUSH);
#   (e) the same with standard error on a terminal (run under script), where the converter
#       shows its progress, as "LABEL+progress" (see ORVANTO_BENCH_PROGRESS);
#   (f) the same with --report and --map (the report and the map layer with its style), as
#       "LABEL+map": the difference to (c) is what the map layer costs (see
#       ORVANTO_BENCH_MAP).
# Every run is started by orvanto-bench-time, which flushes dirty pages first (sync) and
# measures the processor time (user + sys, all threads), the wall time and the peak
# memory. The report gives the median of each over the runs, the ratios of the medians to
# the copy's, the throughput and the peak memory, and checks the targets:
#   - processor time at most 2.5x the copy's, at both sizes;
#   - wall time at most 2x the copy's, at both sizes (this needs a second core that is
#     free: the load average is shown before and after);
#   - the 10x input takes at most 11x the processor time of the 1x input;
#   - with the report at most 1.15x the processor time without it, at scale 1;
#   - peak memory at most 2x the largest area-geometry table of the original + 8 MiB.
#   - batch: 20 small mutations (300 boundary lines in 3 area tables each, cut out of the
#     generated mutation by orvanto-bench-small) against the original of the largest size,
#     in one run of the batch command, at most a quarter of the wall time of 20 separate
#     runs; and 4 whole-commune mutations (copies of the generated mutation) against the
#     original of the smallest size, figures only. Both check that the batch gives every
#     mutation the bytes of its separate run.
# The targets are reported as PASS or FAIL; the script fails only when something breaks
# (a run fails, or an output differs from the reference converter's). The cost of the
# flushes, of the progress and of the map layer follows, at each size, as INFO.
#
# Settings (environment):
#   ORVANTO_BENCH_BUILD_DIR  build folder (default build-bench at the top of the work tree)
#   ORVANTO_BENCH_REPS       runs of each program per size (default 5)
#   ORVANTO_BENCH_SCALES     sizes (default "1 10")
#   ORVANTO_BENCH_CONVERT    the converters to time, as "LABEL=PATH ..." or one PATH
#                            (default: the one just built); several are run in turns, so
#                            that two builds are compared on the same files under the same
#                            load
#   ORVANTO_BENCH_REFERENCE  a converter whose output every converter's must equal byte
#                            for byte (checked on each converter's first run at each size)
#   ORVANTO_BENCH_REPORT     1 (default) to time each converter with --report as well,
#                            0 not to (for converters without --report)
#   ORVANTO_BENCH_FLUSH      1 (default) to time each converter without its flushes as
#                            well, where eatmydata is installed (Debian package eatmydata);
#                            0 not to
#   ORVANTO_BENCH_PROGRESS   1 (default) to time each converter with its progress shown on
#                            a terminal as well (script, of util-linux); 0 not to
#   ORVANTO_BENCH_MAP        1 (default) to time each converter with --report and --map as
#                            well, 0 not to (for converters without --map); needs the report
#   ORVANTO_BENCH_BATCH      1 (default) to time the batch cases too, 0 not to
#   ORVANTO_BENCH_PAIRS      a folder where the generated pairs are kept and reused
#                            (default: a temporary folder, removed at the end)
#   TMPDIR                   where the temporary files go (about 5 GB at scale 10)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANTO_BENCH_BUILD_DIR:-$root/build-bench}"
reps="${ORVANTO_BENCH_REPS:-5}"
scales="${ORVANTO_BENCH_SCALES:-1 10}"
reference="${ORVANTO_BENCH_REFERENCE:-}"
with_report="${ORVANTO_BENCH_REPORT:-1}"
with_noflush="${ORVANTO_BENCH_FLUSH:-1}"
with_progress="${ORVANTO_BENCH_PROGRESS:-1}"
with_map="${ORVANTO_BENCH_MAP:-1}"
if [ "$with_report" != 1 ]; then with_map=0; fi
with_batch="${ORVANTO_BENCH_BATCH:-1}"
if [ "$with_noflush" = 1 ] && ! command -v eatmydata >/dev/null; then
  echo "eatmydata is not installed: the cost of the flushes is not measured" >&2
  with_noflush=0
fi
if [ "$with_progress" = 1 ] && ! command -v script >/dev/null; then
  echo "script is not installed: the cost of the progress is not measured" >&2
  with_progress=0
fi
allowance_kb=$((8 * 1024))

# Build (a no-op when everything is up to date).
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANTO_BUILD_BENCH=ON \
    -DORVANTO_BUILD_GUI=OFF -DORVANTO_BUILD_TESTS=OFF >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANTO_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
  --target orvanto-convert orvanto-bench-gen orvanto-bench-copy orvanto-bench-time \
  orvanto-bench-small >/dev/null
gen="$build/bench/orvanto-bench-gen"
small="$build/bench/orvanto-bench-small"
copy="$build/bench/orvanto-bench-copy"
timed="$build/bench/orvanto-bench-time"

labels=()
lists=(copy)  # the programs timed: the copy, each converter, each with --report
declare -A program
for item in ${ORVANTO_BENCH_CONVERT:-convert=$build/src/cli/orvanto-convert}; do
  if [[ "$item" == *=* ]]; then label="${item%%=*}" path="${item#*=}"; else label=convert path="$item"; fi
  labels+=("$label")
  lists+=("$label")
  if [ "$with_report" = 1 ]; then lists+=("$label+report"); fi
  if [ "$with_noflush" = 1 ]; then lists+=("$label-noflush"); fi
  if [ "$with_progress" = 1 ]; then lists+=("$label+progress"); fi
  if [ "$with_map" = 1 ]; then lists+=("$label+map"); fi
  program[$label]="$(cd "$(dirname "$path")" && pwd)/$(basename "$path")"
done

work="$(mktemp -d "${TMPDIR:-/tmp}/orvanto-bench.XXXXXX")"
pairs="${ORVANTO_BENCH_PAIRS:-$work/pairs}"
trap 'rm -rf "$work"' EXIT
mkdir -p "$pairs"

# Runs a command once under orvanto-bench-time and appends its figures to a list file.
measure() {  # measure LIST COMMAND...
  local list="$1"
  shift
  local line
  if ! line="$("$timed" "$@")"; then
    echo "failed: $*" >&2
    exit 1
  fi
  echo "$line" >>"$list"
}

# The median of one field over a list file.
median() {  # median LIST FIELD
  sed -n "s/.*\\b$2=\\([0-9.]*\\).*/\\1/p" "$1" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
maximum() { sed -n "s/.*\\b$2=\\([0-9.]*\\).*/\\1/p" "$1" | sort -g | tail -n 1; }

# The batch case: the mutations MUTATION... against ORIGINAL, converted in separate runs one
# after the other and in one run of the batch command, in turns; the outputs compared.
# Appends the figures to the lists batch/NAME-separate and batch/NAME (apart from the lists
# of each size, which go at the next size). The converter is
# the one just built (the batch command is newer than the converters one may compare).
batch_case() {  # batch_case NAME ORIGINAL MUTATION...
  local name="$1" original="$2"
  shift 2
  local count=$# rep i
  local runs=$((reps < 3 ? reps : 3))
  mkdir -p "$work/batch" "$work/batch-separate" "$work/batch-one"
  for ((rep = 1; rep <= runs; rep++)); do
    i=0
    for mutation in "$@"; do i=$((i + 1)); cp "$mutation" "$work/batch-separate/m$i.itf"; done
    rm -f "$work"/batch-separate/*.bak
    measure "$work/batch/$name-separate.list" sh -c \
      'conv="$1"; orig="$2"; shift 2; for m in "$@"; do "$conv" -q "$orig" "$m" >/dev/null || exit 1; done' \
      sh "$build/src/cli/orvanto-convert" "$original" $(for ((i = 1; i <= count; i++)); do echo "$work/batch-separate/m$i.itf"; done)
    i=0
    for mutation in "$@"; do i=$((i + 1)); cp "$mutation" "$work/batch-one/m$i.itf"; done
    rm -f "$work"/batch-one/*.bak
    measure "$work/batch/$name.list" "$build/src/cli/orvanto-convert" -q "$original" \
      $(for ((i = 1; i <= count; i++)); do echo "$work/batch-one/m$i.itf"; done)
    for ((i = 1; i <= count; i++)); do
      if ! cmp -s "$work/batch-separate/m$i.itf" "$work/batch-one/m$i.itf"; then
        echo "batch $name: mutation $i differs from its separate run" >&2
        exit 1
      fi
    done
  done
  rm -rf "$work/batch-separate" "$work/batch-one"
}

echo "Benchmark: $reps runs of each program at each size, in turns; median figures"
echo "Processors: $(nproc 2>/dev/null || echo '?'); load before: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || uptime)"
declare -A table_bytes input_bytes
for scale in $scales; do
  dir="$pairs/scale$scale"
  mkdir -p "$dir"
  if [ ! -s "$dir/info.txt" ] || [ ! -f "$dir/original.itf" ] || [ ! -f "$dir/mutation.itf" ]; then
    "$gen" --scale "$scale" "$dir/original.itf" "$dir/mutation.itf" >"$dir/info.txt"
  fi
  table_bytes[$scale]=$(awk '/^original/ { sub("largest_area_table_bytes=", "", $3); print $3 }' "$dir/info.txt")
  input_bytes[$scale]=$(($(stat -c %s "$dir/original.itf") + $(stat -c %s "$dir/mutation.itf")))
  cat "$dir/original.itf" "$dir/mutation.itf" >/dev/null  # into the page cache

  if [ -n "$reference" ]; then
    cp "$dir/mutation.itf" "$work/expected.itf"
    "$reference" "$dir/original.itf" "$work/expected.itf" >/dev/null
    rm -f "$work/expected.bak"
  fi
  rm -f "$work"/*.list
  for ((rep = 1; rep <= reps; rep++)); do
    measure "$work/copy.list" "$copy" "$dir/original.itf" "$dir/mutation.itf" "$work/copy.itf"
    rm -f "$work/copy.itf"
    for label in "${labels[@]}"; do
      cp "$dir/mutation.itf" "$work/run.itf"
      rm -f "$work/run.bak"
      measure "$work/$label.list" "${program[$label]}" "$dir/original.itf" "$work/run.itf"
      if [ "$rep" = 1 ]; then cp "$work/run.itf" "$work/expected-$label.itf"; fi
      if [ -n "$reference" ] && [ "$rep" = 1 ]; then
        if ! cmp -s "$work/run.itf" "$work/expected.itf"; then
          echo "$label, scale $scale: the output differs from the reference converter's" >&2
          cmp "$work/run.itf" "$work/expected.itf" >&2 || true
          exit 1
        fi
      fi
      rm -f "$work/run.itf" "$work/run.bak"
      if [ "$with_report" = 1 ]; then
        cp "$dir/mutation.itf" "$work/run.itf"
        measure "$work/$label+report.list" "${program[$label]}" --report "$work/run.json" \
          "$dir/original.itf" "$work/run.itf"
        rm -f "$work/run.itf" "$work/run.bak" "$work/run.json"
      fi
      if [ "$with_map" = 1 ]; then
        cp "$dir/mutation.itf" "$work/run.itf"
        measure "$work/$label+map.list" "${program[$label]}" --report "$work/run.json" \
          --map "$work/run.geojson" "$dir/original.itf" "$work/run.itf"
        rm -f "$work/run.itf" "$work/run.bak" "$work/run.json" "$work/run.geojson" "$work/run.qml"
      fi
      if [ "$with_noflush" = 1 ]; then
        cp "$dir/mutation.itf" "$work/run.itf"
        measure "$work/$label-noflush.list" eatmydata "${program[$label]}" \
          "$dir/original.itf" "$work/run.itf"
        rm -f "$work/run.itf" "$work/run.bak"
      fi
      if [ "$with_progress" = 1 ]; then
        cp "$dir/mutation.itf" "$work/run.itf"
        measure "$work/$label+progress.list" script -qec \
          "'${program[$label]}' '$dir/original.itf' '$work/run.itf'" /dev/null
        if [ "$rep" = 1 ] && ! cmp -s "$work/run.itf" "$work/expected-$label.itf" 2>/dev/null; then
          if [ -f "$work/expected-$label.itf" ]; then
            echo "$label, scale $scale: the output with progress differs from the output without" >&2
            exit 1
          fi
        fi
        rm -f "$work/run.itf" "$work/run.bak"
      fi
    done
  done
  rm -f "$work/expected.itf" "$work"/expected-*.itf
  set -- $scales
  if [ "$with_batch" = 1 ] && [ "$scale" = "${!#}" ]; then
    for ((i = 1; i <= 20; i++)); do "$small" --seed "$i" "$dir/mutation.itf" "$work/small$i.itf"; done
    batch_case small "$dir/original.itf" "$work"/small{1..20}.itf
    rm -f "$work"/small*.itf
    batch_small_scale=$scale
  fi
  if [ "$with_batch" = 1 ] && [ "$scale" = "$1" ]; then
    batch_case whole "$dir/original.itf" "$dir/mutation.itf" "$dir/mutation.itf" \
      "$dir/mutation.itf" "$dir/mutation.itf"
    batch_whole_scale=$scale
  fi
  for list in "${lists[@]}"; do
    for field in cpu wall; do
      eval "${field}_${list//[^A-Za-z0-9_]/_}_$scale=$(median "$work/$list.list" "$field")"
    done
    eval "rss_${list//[^A-Za-z0-9_]/_}_$scale=$(maximum "$work/$list.list" rss_kb)"
  done
  if [ -z "${ORVANTO_BENCH_PAIRS:-}" ]; then rm -rf "$dir"; fi
done
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || uptime)"

get() { local name="${1}_${2//[^A-Za-z0-9_]/_}_$3"; echo "${!name}"; }

echo
printf "%-15s %-6s %9s %8s %8s %8s %8s %8s %8s %9s %9s %9s\n" program scale "input MB" "cpu s" \
  "cpu/copy" "wall s" "wall/copy" "MB/s cpu" "MB/s wall" "peak MB" "table MB" "peak/table"
for scale in $scales; do
  for list in "${lists[@]}"; do
    awk -v p="$list" -v s="$scale" -v in_b="${input_bytes[$scale]}" -v c="$(get cpu "$list" "$scale")" \
      -v w="$(get wall "$list" "$scale")" -v cc="$(get cpu copy "$scale")" -v cw="$(get wall copy "$scale")" \
      -v r="$(get rss "$list" "$scale")" -v t="${table_bytes[$scale]}" 'BEGIN {
        mb = in_b / 1048576
        printf "%-15s %-6s %9.1f %8.3f %8.2f %8.3f %8.2f %8.0f %8.0f %9.1f %9.1f %9.2f\n", p, s, mb, c,
          c / cc, w, w / cw, mb / c, mb / w, r / 1024, t / 1048576, r * 1024 / t
      }'
  done
done

echo
verdict() { if [ "$1" = 1 ]; then echo PASS; else echo FAIL; fi; }
check() {  # check CONDITION-AWK-EXPRESSION TEXT (variables a, b, t, l in the expression)
  local ok
  ok=$(awk "BEGIN { print ($1) ? 1 : 0 }")
  echo "$(verdict "$ok")  $2"
}
set -- $scales
for label in "${labels[@]}"; do
  for scale in $scales; do
    c=$(get cpu "$label" "$scale") cc=$(get cpu copy "$scale")
    w=$(get wall "$label" "$scale") cw=$(get wall copy "$scale")
    r=$(get rss "$label" "$scale") t=${table_bytes[$scale]}
    check "$c <= 2.5 * $cc" "$label, scale $scale: processor time <= 2.5x the copy's ($(awk -v a="$c" -v b="$cc" 'BEGIN { printf "%.2fx", a / b }'))"
    check "$w <= 2 * $cw" "$label, scale $scale: wall time <= 2x the copy's ($(awk -v a="$w" -v b="$cw" 'BEGIN { printf "%.2fx", a / b }'))"
    check "$r * 1024 <= 2 * $t + $allowance_kb * 1024" "$label, scale $scale: peak memory <= 2x largest area table + 8 MiB ($(awk -v r="$r" -v t="$t" -v a="$allowance_kb" 'BEGIN { printf "%.1f MiB of %.1f MiB", r / 1024, (2 * t / 1024 + a) / 1024 }'))"
  done
  if [ "$with_report" = 1 ]; then
    c=$(get cpu "$label" "$1") cr=$(get cpu "$label+report" "$1")
    check "$cr <= 1.15 * $c" "$label, scale $1: with --report <= 1.15x the processor time without ($(awk -v a="$cr" -v b="$c" 'BEGIN { printf "%.2fx", a / b }'))"
  fi
  if [ $# -ge 2 ]; then
    small=$1
    large=${!#}
    factor=$((large / small))
    limit=$(awk -v f="$factor" 'BEGIN { print f * 1.1 }')
    growth=$(awk -v a="$(get cpu "$label" "$small")" -v b="$(get cpu "$label" "$large")" 'BEGIN { printf "%.2f", b / a }')
    wall_growth=$(awk -v a="$(get wall "$label" "$small")" -v b="$(get wall "$label" "$large")" 'BEGIN { printf "%.2f", b / a }')
    copy_growth=$(awk -v a="$(get cpu copy "$small")" -v b="$(get cpu copy "$large")" 'BEGIN { printf "%.2f", b / a }')
    check "$growth <= $limit" "$label, ${factor}x input: ${growth}x the processor time (limit ${limit}x; wall ${wall_growth}x; copy ${copy_growth}x)"
  fi
done

# The batch cases: one run of the batch command against separate runs.
if [ "$with_batch" = 1 ]; then
  for name in small whole; do
    sep="$work/batch/$name-separate.list" one="$work/batch/$name.list"
    [ -f "$sep" ] || continue
    ws=$(median "$sep" wall) cs=$(median "$sep" cpu) rs=$(maximum "$sep" rss_kb)
    wb=$(median "$one" wall) cb=$(median "$one" cpu) rb=$(maximum "$one" rss_kb)
    if [ "$name" = small ]; then scale_of=$batch_small_scale count=20; else scale_of=$batch_whole_scale count=4; fi
    echo "INFO  batch $name ($count mutations, scale $scale_of): separate runs $(awk -v w="$ws" -v c="$cs" -v r="$rs" 'BEGIN { printf "%.3f s wall, %.3f s cpu, peak %.1f MB", w, c, r / 1024 }'); one batch run $(awk -v w="$wb" -v c="$cb" -v r="$rb" 'BEGIN { printf "%.3f s wall, %.3f s cpu, peak %.1f MB", w, c, r / 1024 }') ($(awk -v a="$wb" -v b="$ws" 'BEGIN { printf "%.2fx", a / b }') the wall time)"
    if [ "$name" = small ]; then
      check "$wb <= 0.25 * $ws" "batch of 20 small mutations, scale $scale_of: wall time <= 1/4 of 20 separate runs' ($(awk -v a="$wb" -v b="$ws" 'BEGIN { printf "%.2fx", a / b }'))"
    fi
  done
fi

# The cost of the crash-safe commit's flushes, of the progress on a terminal and of the map
# layer beside the report.
for label in "${labels[@]}"; do
  for scale in $scales; do
    c=$(get cpu "$label" "$scale") w=$(get wall "$label" "$scale")
    if [ "$with_noflush" = 1 ]; then
      cn=$(get cpu "$label-noflush" "$scale") wn=$(get wall "$label-noflush" "$scale")
      echo "INFO  $label, scale $scale: the flushes cost $(awk -v a="$w" -v b="$wn" 'BEGIN { printf "%+.3f s wall (%+.1f%%)", a - b, 100 * (a - b) / b }'), $(awk -v a="$c" -v b="$cn" 'BEGIN { printf "%+.3f s cpu (%+.1f%%)", a - b, 100 * (a - b) / b }')"
    fi
    if [ "$with_progress" = 1 ]; then
      cp=$(get cpu "$label+progress" "$scale") wp=$(get wall "$label+progress" "$scale")
      echo "INFO  $label, scale $scale: the progress on a terminal costs $(awk -v a="$wp" -v b="$w" 'BEGIN { printf "%+.3f s wall (%+.1f%%)", a - b, 100 * (a - b) / b }'), $(awk -v a="$cp" -v b="$c" 'BEGIN { printf "%+.3f s cpu (%+.1f%%)", a - b, 100 * (a - b) / b }')"
    fi
    if [ "$with_map" = 1 ]; then
      cr=$(get cpu "$label+report" "$scale") wr=$(get wall "$label+report" "$scale")
      cm=$(get cpu "$label+map" "$scale") wm=$(get wall "$label+map" "$scale")
      echo "INFO  $label, scale $scale: the map layer beside the report costs $(awk -v a="$wm" -v b="$wr" 'BEGIN { printf "%+.3f s wall (%+.1f%%)", a - b, 100 * (a - b) / b }'), $(awk -v a="$cm" -v b="$cr" 'BEGIN { printf "%+.3f s cpu (%+.1f%%)", a - b, 100 * (a - b) / b }'); the report and the map $(awk -v a="$cm" -v b="$c" 'BEGIN { printf "%.2fx", a / b }') the processor time without either"
    fi
  done
done
