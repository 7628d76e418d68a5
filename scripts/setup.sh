#!/usr/bin/env bash
# Installs the Debian 12 packages Korvel needs to build, test and benchmark.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libqt5svg5-dev qttranslations5-l10n
  libqhull-dev libcgal-dev libgmp-dev libmpfr-dev libboost-dev
  libgeos-dev libpolyclipping-dev
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-wqy-zenhei
  python3-ezdxf python3-matplotlib python3-numpy
  libcairo2-dev libpango1.0-dev fonts-liberation2
  gdal-bin qpdf poppler-utils assimp-utils python3-reportlab
  clang libclang-rt-14-dev
  dpkg-dev lintian desktop-file-utils appstream
  libsimdjson-dev
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
