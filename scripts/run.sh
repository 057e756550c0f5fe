#!/usr/bin/env bash
# Installs what is needed, builds, and converts the example pair in a scratch copy.
# With a display, the dialog opens with the scratch pair filled in; without one, the batch
# command converts it and the result is shown.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANTO_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/orvanto-demo.XXXXXX")"
cp "$root/examples/original.itf" "$root/examples/mutation.itf" "$scratch/"
echo "Example pair copied to $scratch"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/src/app/orvanto" ]; then
  echo "Opening the dialog; press the start button to convert."
  exec "$build/src/app/orvanto" "$scratch/original.itf" "$scratch/mutation.itf"
fi

"$build/src/cli/orvanto-convert" "$scratch/original.itf" "$scratch/mutation.itf"
echo
echo "=== converted mutation file ($scratch/mutation.itf) ==="
tr -d '\r' < "$scratch/mutation.itf"
echo
echo "=== changes against the backup ($scratch/mutation.bak) ==="
diff <(tr -d '\r' < "$scratch/mutation.bak") <(tr -d '\r' < "$scratch/mutation.itf") || true
