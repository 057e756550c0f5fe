#!/usr/bin/env bash
# Cross-builds Orvanto for 64-bit Windows with Debian's mingw-w64 and tests it under wine:
#
#   bash scripts/build-windows.sh [extra CMake options for the Orvanto build]
#
# 1. installs what it needs (mingw-w64 with POSIX threads, wine, Xvfb, zip, ...);
# 2. cross-builds GoogleTest from Debian's sources (/usr/src/googletest) into
#    build-windows/googletest, once;
# 3. configures and builds Orvanto into build-windows/ with cmake/toolchain-mingw-w64.cmake:
#    the engine, the batch command orvanto-convert.exe, the Win32 dialog orvanto.exe and the
#    tests, the Windows resources first;
# 4. runs the cross-built tests with ctest under wine, in the wine prefix
#    build-windows/wine-prefix and a private Xvfb display, on which the dialog's tests open
#    their windows (the wine server is started before and stopped after, also when a step
#    fails);
# 5. installs the programs into build-windows/stage, converts a scratch copy of the
#    example pair with orvanto-convert.exe under wine and compares it with
#    examples/expected.itf;
# 6. checks that the Windows batch command writes the same bytes as the Linux one: builds
#    the Linux batch command and the benchmark's pair generator into build-windows/host,
#    generates a large pair (ORVANTO_IDENTITY_SCALE, default 1: some 80 MB per file) and
#    converts it with both, in normal and in test mode;
# 7. packs build-windows/orvanto-<version>-win64.zip: orvanto.exe, orvanto-convert.exe,
#    README.md and the example pair.
#
# Environment: ORVANTO_WINDOWS_BUILD_DIR (default build-windows at the top of the work
# tree), ORVANTO_JOBS (default: the number of processors), ORVANTO_IDENTITY_SCALE.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANTO_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${ORVANTO_JOBS:-$(nproc 2>/dev/null || echo 2)}"
toolchain="$root/cmake/toolchain-mingw-w64.cmake"
mingw=x86_64-w64-mingw32
started=$SECONDS

step() { echo "== $* ($((SECONDS - started)) s)"; }
fail() {
  echo "build-windows.sh: FAILED: $*" >&2
  exit 1
}

# --- 1. Packages ---------------------------------------------------------------------------
packages=(cmake make g++ libgtest-dev libgmock-dev g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 wine wine64 xvfb xdotool imagemagick zip)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 \
    install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$build"
export WINEPREFIX="$build/wine-prefix"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# --- 2. GoogleTest, cross-built once from Debian's sources ----------------------------------
gtest_build="$build/googletest/build"
gtest_prefix="$build/googletest/install"
gtest_stamp="$build/googletest/stamp"
gtest_key="$(dpkg-query -W -f='${Version}' libgtest-dev) $(sha256sum "$toolchain" | cut -d' ' -f1)"
if [ ! -f "$gtest_stamp" ] || [ "$(cat "$gtest_stamp")" != "$gtest_key" ]; then
  step "cross-building GoogleTest from /usr/src/googletest"
  rm -rf "$build/googletest"
  cmake -S /usr/src/googletest -B "$gtest_build" --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix" \
    -DORVANTO_WINEPREFIX="$WINEPREFIX" >"$build/googletest-configure.log" 2>&1 ||
    { cat "$build/googletest-configure.log" >&2; fail "configuring GoogleTest"; }
  cmake --build "$gtest_build" -j "$jobs" >"$build/googletest-build.log" 2>&1 ||
    { tail -40 "$build/googletest-build.log" >&2; fail "building GoogleTest"; }
  cmake --install "$gtest_build" >/dev/null
  echo "$gtest_key" >"$gtest_stamp"
else
  step "GoogleTest already cross-built"
fi

# --- 3. Orvanto --------------------------------------------------------------------------------
step "configuring Orvanto"
# The tests are listed when ctest runs (under wine), not while they are built.
cmake -S "$root" -B "$build" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DORVANTO_BUILD_GUI=ON -DORVANTO_BUILD_TESTS=ON -DORVANTO_BUILD_BENCH=OFF -DORVANTO_FUZZ=OFF \
  -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" -DORVANTO_WINEPREFIX="$WINEPREFIX" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST "$@" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; fail "configuring Orvanto for Windows"; }

step "compiling the Windows resources"
cmake --build "$build" --target orvanto_win32_resources >"$build/resources.log" 2>&1 ||
  { cat "$build/resources.log" >&2; fail "compiling src/app/win32/orvanto.rc with windres"; }

step "building Orvanto"
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  grep -m 10 -E ': error' "$build/build.log" | sed -E "s|^$root/||" >&2
  fail "building Orvanto for Windows (whole log: $build/build.log)"
fi
if grep -E ': warning' "$build/build.log" | sed -E "s|^$root/||" >&2; then
  fail "the Windows build has warnings (whole log: $build/build.log)"
fi

# --- 4. Tests under wine -----------------------------------------------------------------------
xvfb_pid=""
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap stop_wine EXIT

# A display of its own for wine (and the dialog's tests): Xvfb picks a free number.
display_file="$build/xvfb.display"
rm -f "$display_file"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$build/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb did not start (see $build/xvfb.log)"
DISPLAY=":$(head -n1 "$display_file")"
export DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  step "preparing the wine prefix $WINEPREFIX (takes 10 to 20 s)"
  rm -rf "$WINEPREFIX"
  timeout 300 wineboot --init >"$build/wineboot.log" 2>&1 ||
    { cat "$build/wineboot.log" >&2; fail "wineboot could not prepare $WINEPREFIX"; }
  wineserver -w  # until the server of the preparation has ended
fi
# One server for all tests: without it every test program starts and stops a server of
# its own, and parallel tests then hang or fail.
wineserver -p || fail "the wine server did not start"
timeout 300 wine cmd /c exit >/dev/null 2>&1 || fail "wine does not start (prefix $WINEPREFIX)"

step "running the tests under wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 ||
  fail "tests under wine"

# --- 5. The programs, tried and packed ---------------------------------------------------------
step "installing into $build/stage"
rm -rf "$build/stage"
cmake --install "$build" --prefix "$build/stage" --strip >/dev/null
convert_exe="$build/stage/bin/orvanto-convert.exe"
dialog_exe="$build/stage/bin/orvanto.exe"
[ -f "$convert_exe" ] || fail "no orvanto-convert.exe was installed"

# Linked statically: nothing but Windows' own DLLs is needed beside the programs.
for exe in "$build"/stage/bin/*.exe; do
  if "$mingw-objdump" -p "$exe" | grep -iE 'DLL Name: *(libstdc|libgcc|libwinpthread)'; then
    fail "$(basename "$exe") needs a DLL of the compiler"
  fi
done

scratch="$(mktemp -d "${TMPDIR:-/tmp}/orvanto-windows.XXXXXX")"
cp "$root/examples/original.itf" "$root/examples/mutation.itf" "$scratch/"
(cd "$scratch" && "$root/cmake/wine-run.sh" "$WINEPREFIX" "$convert_exe" original.itf mutation.itf) ||
  fail "orvanto-convert.exe failed on the example pair"
cmp "$scratch/mutation.itf" "$root/examples/expected.itf" ||
  fail "orvanto-convert.exe: the converted example differs from examples/expected.itf"
rm -rf "$scratch"
step "orvanto-convert.exe converted the example pair as expected"

# --- 6. The same bytes as on Linux -------------------------------------------------------------
step "building the Linux batch command and pair generator into $build/host"
host="$build/host"
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DORVANTO_BUILD_GUI=OFF \
  -DORVANTO_BUILD_TESTS=OFF -DORVANTO_BUILD_BENCH=ON >"$build/host-configure.log" 2>&1 ||
  { cat "$build/host-configure.log" >&2; fail "configuring the Linux build"; }
cmake --build "$host" -j "$jobs" --target orvanto-convert orvanto-bench-gen \
  >"$build/host-build.log" 2>&1 ||
  { tail -40 "$build/host-build.log" >&2; fail "building the Linux batch command"; }

identity="$(mktemp -d "${TMPDIR:-/tmp}/orvanto-identity.XXXXXX")"
scale="${ORVANTO_IDENTITY_SCALE:-1}"
"$host/bench/orvanto-bench-gen" --scale "$scale" "$identity/original.itf" "$identity/pair.itf" \
  >/dev/null || fail "generating a pair of scale $scale"
for mode in normal test; do
  options=()
  if [ "$mode" = test ]; then options=(-t); fi
  mkdir -p "$identity/linux" "$identity/windows"
  cp "$identity/pair.itf" "$identity/linux/mutation.itf"
  cp "$identity/pair.itf" "$identity/windows/mutation.itf"
  (cd "$identity/linux" && "$host/src/cli/orvanto-convert" "${options[@]}" ../original.itf \
    mutation.itf >/dev/null) || fail "the Linux batch command failed on the generated pair"
  (cd "$identity/windows" && "$root/cmake/wine-run.sh" "$WINEPREFIX" "$convert_exe" \
    "${options[@]}" ../original.itf mutation.itf >/dev/null) ||
    fail "orvanto-convert.exe failed on the generated pair"
  cmp "$identity/linux/mutation.itf" "$identity/windows/mutation.itf" ||
    fail "$mode mode: orvanto-convert.exe wrote other bytes than the Linux batch command"
  cmp -s "$identity/linux/mutation.itf" "$identity/pair.itf" &&
    fail "$mode mode: the generated pair was not converted at all"
  step "$mode mode: Windows and Linux wrote the same $(stat -c %s "$identity/linux/mutation.itf") bytes"
  rm -rf "$identity/linux" "$identity/windows"
done
rm -rf "$identity"

# --- 7. The zip ----------------------------------------------------------------------------------
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="orvanto-$version-win64"
zip_file="$build/$name.zip"
pack="$build/pack/$name"
rm -rf "$build/pack" "$zip_file"
mkdir -p "$pack/examples"
cp "$convert_exe" "$root/README.md" "$pack/"
[ -f "$dialog_exe" ] || fail "no orvanto.exe was installed"
cp "$dialog_exe" "$pack/"
cp "$root/examples/original.itf" "$root/examples/mutation.itf" "$root/examples/expected.itf" \
  "$root/examples/README.md" "$pack/examples/"
(cd "$build/pack" && zip -q -r -X "$zip_file" "$name")
step "packed $zip_file"
unzip -l "$zip_file"
