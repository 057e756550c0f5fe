#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Orvanto (run as root, or with
# sudo available). Packages already present are not fetched again.
set -euo pipefail

packages=(
  build-essential cmake git
  libgtest-dev nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qt6-translations-l10n libgl-dev
  time
  # The map layer test reads the layer with GDAL's ogrinfo.
  gdal-bin
  # The fuzz targets: clang, its sanitizer and libFuzzer runtimes (only recommended by
  # clang, so not installed with it here), and llvm-symbolizer for readable reports.
  clang libclang-rt-dev llvm
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
