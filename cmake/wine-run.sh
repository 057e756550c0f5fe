#!/bin/sh
# Runs a cross-built Windows program under wine (the CMake emulator of
# cmake/toolchain-mingw-w64.cmake):
#
#   wine-run.sh WINEPREFIX PROGRAM.exe [ARGUMENTS...]
#
# The prefix is created on first use (that takes 10 to 20 seconds). Wine's own messages
# are silenced unless WINEDEBUG is set. Start the wine server once before many runs
# (wineserver -p) and stop it after (wineserver -k): scripts/build-windows.sh does.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: wine-run.sh WINEPREFIX PROGRAM.exe [ARGUMENTS...]" >&2
  exit 2
fi
WINEPREFIX="$1"
shift
export WINEPREFIX
export WINEARCH="${WINEARCH:-win64}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No dialogs offering to install Mono or Gecko when the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if ! command -v wine >/dev/null 2>&1; then
  echo "wine-run.sh: wine is not installed (apt-get install wine wine64)" >&2
  exit 127
fi
exec wine "$@"
