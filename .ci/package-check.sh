#!/usr/bin/env bash
# Checks the Debian package as a user gets it: builds it with CPack from the build folder,
# checks that it holds the programs and their data and nothing else, installs it with apt,
# runs the installed batch command (help, then the example pair in a scratch folder,
# compared with examples/expected.itf byte for byte), checks that the installed dialog
# starts, and removes the package again (also when a check fails).
#
#   .ci/package-check.sh
#
# Run as root, or with sudo available. Environment: ORVANTO_BUILD_DIR (default build/ at
# the top of the work tree, as scripts/build.sh makes it; built first when missing).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANTO_BUILD_DIR:-$root/build}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

fail() {
  echo "package-check: FAILED: $*" >&2
  exit 1
}
note() { echo "package-check: $*"; }

apt_get() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# dpkg-shlibdeps (dpkg-dev) works out the libraries the package depends on.
if ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  note "installing dpkg-dev"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends dpkg-dev >/dev/null
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  bash "$root/scripts/build.sh"
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

# --- The package -------------------------------------------------------------------------
rm -f "$build"/orvanto_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) ||
  { cat "$build/cpack.log" >&2; fail "cpack -G DEB"; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$build/orvanto_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb")"
note "built $(basename "$deb")"

# Exactly the programs and their data: no test program or library slips in.
expected=(
  ./usr/bin/orvanto-convert
  ./usr/share/doc/orvanto/README.md
  ./usr/share/doc/orvanto/changelog.gz
  ./usr/share/doc/orvanto/copyright
  ./usr/share/man/man1/orvanto-convert.1.gz
)
if [ -x "$build/src/app/orvanto" ]; then
  expected+=(
    ./usr/bin/orvanto
    ./usr/share/applications/orvanto.desktop
    ./usr/share/icons/hicolor/scalable/apps/orvanto.svg
    ./usr/share/man/man1/orvanto.1.gz
  )
else
  note "the dialog program was not built (no Qt 6): checking the batch command only"
fi
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort) \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort); then
  fail "the package does not hold exactly the expected files (- expected, + packed)"
fi
for field in Package Version Architecture Maintainer Section Description Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "control field $field is missing"
done
contents="$(mktemp -d "${TMPDIR:-/tmp}/orvanto-package.XXXXXX")"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/orvanto-package-run.XXXXXX")"
installed=0
cleanup() {
  rm -rf "$contents" "$scratch"
  if [ "$installed" = 1 ]; then
    apt_get remove -y -qq orvanto >/dev/null || echo "package-check: could not remove orvanto" >&2
  fi
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$contents"
for page in "$contents"/usr/share/man/man1/*.1.gz; do
  program="$(basename "$page" .1.gz)"
  gzip -t "$page" || fail "the manual page of $program is no gzip file"
  zcat "$page" | grep -qx "\.TH ${program^^} 1 .*" || fail "the manual page of $program has no title line"
done

# --- Installed with apt ------------------------------------------------------------------
if dpkg-query -W -f='${Status}' orvanto 2>/dev/null | grep -q "install ok installed"; then
  note "orvanto was installed before: it is replaced by this build and left installed"
else
  installed=1
fi
# Recommended packages (Qt's translations, Wayland) are not needed for the checks.
apt_get install -y -qq --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get install $(basename "$deb")"; }
dpkg-query -W -f='${Version}' orvanto | grep -qx "$version" || fail "apt did not install version $version"
note "installed with apt-get"

help_status=0
/usr/bin/orvanto-convert --help >"$scratch/help.txt" 2>"$scratch/help.err" || help_status=$?
[ "$help_status" = 0 ] || fail "orvanto-convert --help exited with status $help_status"
# The usage runs over two lines: the options, then the paths.
{ grep -q 'orvanto-convert \[-t\] ' "$scratch/help.txt" && grep -q ' ORIGINAL \[MUTATION' "$scratch/help.txt"; } ||
  { cat "$scratch/help.txt" >&2; fail "orvanto-convert --help printed no usage"; }
[ ! -s "$scratch/help.err" ] || { cat "$scratch/help.err" >&2; fail "orvanto-convert --help wrote to standard error"; }

cp "$root/examples/original.itf" "$root/examples/mutation.itf" "$scratch/"
(cd "$scratch" && /usr/bin/orvanto-convert original.itf mutation.itf >convert.out 2>convert.err) ||
  { cat "$scratch/convert.err" >&2; fail "the installed orvanto-convert failed on the example pair"; }
cmp "$scratch/mutation.itf" "$root/examples/expected.itf" ||
  fail "the converted example differs from examples/expected.itf"
cmp "$scratch/mutation.bak" "$root/examples/mutation.itf" ||
  fail "the backup differs from the example mutation file"
note "the installed orvanto-convert converted the example pair as expected"

# The dialog is modal: it is still running when the time is up unless it failed to start
# (a missing Qt plugin aborts it at once).
if [ -x /usr/bin/orvanto ]; then
  dialog_status=0
  QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/orvanto >"$scratch/dialog.log" 2>&1 || dialog_status=$?
  [ "$dialog_status" = 124 ] ||
    { cat "$scratch/dialog.log" >&2; fail "the installed dialog ended with status $dialog_status"; }
  note "the installed dialog started"
fi

note "all checks passed"
