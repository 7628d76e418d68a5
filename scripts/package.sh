#!/usr/bin/env bash
# Builds the Debian package build/korvel_VERSION_amd64.deb with CPack; its
# Depends come from the binaries' shared libraries (dpkg-shlibdeps).
#   sudo apt-get install ./build/korvel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target korvel korvel-batch
cd build
cpack -G DEB
ls -1 korvel_*.deb
