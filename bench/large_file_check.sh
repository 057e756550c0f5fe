#!/usr/bin/env bash
# Converts a mutation file of more than 2 GiB and checks that the conversion is complete
# and correct. Not a CI test: it needs about 3 x SIZE of free disk and a few minutes.
#
#   bench/large_file_check.sh [MIB]
#
# MIB is the size of the copied part of the mutation file in MiB (default 2300, so that
# the late area-geometry table lies beyond 2 GiB). The generator (large_file_gen.cpp)
# writes the original, the mutation and, independently of the converter, the converted
# file that a correct run must give. The check compares:
#   - the exit status and the status texts of the batch command;
#   - the backup with the mutation file from before the run (size and SHA-256);
#   - the converted file with the expected one: size, number of lines, SHA-256, first
#     difference (cmp);
#   - the lines of the late table, at their byte offsets beyond 2 GiB.
# Files go to $ORVANTO_LARGE_DIR (default build-large/work at the repository root) and are
# deleted at the end unless KEEP=1.
set -euo pipefail

mib=${1:-2300}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTO_LARGE_BUILD:-$root/build-large}
work=${ORVANTO_LARGE_DIR:-$build/work}
jobs=${ORVANTO_JOBS:-2}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANTO_BUILD_TESTS=OFF \
  -DORVANTO_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target orvanto-convert >/dev/null
convert=$(find "$build" -type f -name orvanto-convert -perm -u+x | head -n 1)
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -Wpedantic "$root/bench/large_file_gen.cpp" \
  -o "$build/large_file_gen"

mkdir -p "$work"
original=$work/original.itf
mutation=$work/mutation.itf
backup=$work/mutation.bak
expected=$work/expected.itf
cleanup() {
  if [ "${KEEP:-0}" != 1 ]; then rm -f "$original" "$mutation" "$backup" "$expected"; fi
}
trap cleanup EXIT
rm -f "$original" "$mutation" "$backup" "$expected"

seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
failures=0
check() {  # check DESCRIPTION ACTUAL EXPECTED
  if [ "$2" == "$3" ]; then
    printf '  ok    %s: %s\n' "$1" "$2"
  else
    printf '  FAIL  %s: %s, expected %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

echo "Generating ($mib MiB of copied lines) in $work"
t0=$(seconds)
"$build/large_file_gen" original "$original"
"$build/large_file_gen" mutation "$mutation" "$mib"
"$build/large_file_gen" expected "$expected" "$mib"
t1=$(seconds)
mutation_size=$(stat -c %s "$mutation")
mutation_sum=$(sha256sum <"$mutation" | cut -d' ' -f1)
late_in_mutation=$(grep -a -b -m 1 -x $'TABL Nom_local_Geometrie\r' "$mutation" | cut -d: -f1)
echo "  mutation $mutation_size bytes, late area table at byte $late_in_mutation ($(elapsed "$t0" "$t1") s)"

echo "Converting"
t2=$(seconds)
set +e
LC_ALL=C "$convert" --quiet "$original" "$mutation" >"$work/out.txt" 2>"$work/err.txt"
status=$?
set -e
t3=$(seconds)
echo "  $(elapsed "$t2" "$t3") s"
check "exit status" "$status" 0
check "status texts" "$(tr '\n' '|' <"$work/out.txt")" \
  "$mutation  wird konvertiert|Konvertierung erfolgreich abgeschlossen|"
check "error output" "$(cat "$work/err.txt")" ""

echo "Backup"
check "size" "$(stat -c %s "$backup")" "$mutation_size"
check "SHA-256" "$(sha256sum <"$backup" | cut -d' ' -f1)" "$mutation_sum"

echo "Converted file"
check "size" "$(stat -c %s "$mutation")" "$(stat -c %s "$expected")"
check "lines" "$(wc -l <"$mutation")" "$(wc -l <"$expected")"
check "SHA-256" "$(sha256sum <"$mutation" | cut -d' ' -f1)" "$(sha256sum <"$expected" | cut -d' ' -f1)"
check "first difference" "$(cmp "$mutation" "$expected" 2>&1 || true)" ""

echo "Late area table"
late=$(grep -a -b -m 1 -x $'TABL Nom_local_Geometrie\r' "$mutation" | cut -d: -f1)
check "beyond 2 GiB" "$([ "${late:-0}" -gt 2147483648 ] && echo yes || echo "no (${late:-none})")" yes
split=$(grep -a -b -m 1 -x $'OBJE 100000022 @\r' "$mutation" | cut -d: -f1 || true)
check "split of the long boundary line beyond 2 GiB" \
  "$([ "${split:-0}" -gt 2147483648 ] && echo yes || echo "no (${split:-none})")" yes
if [ -n "${late:-}" ] && [ -n "${split:-}" ]; then
  echo "  table at byte $late, new object of the split line at byte $split:"
  tail -c +"$((late + 1))" "$mutation" | head -n 10 | tr -d '\r' | sed 's/^/    /' || true
  echo "    ..."
  tail -c +"$((split - 64))" "$mutation" | head -n 6 | tail -n 5 | tr -d '\r' | sed 's/^/    /' || true
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "All checks passed."
