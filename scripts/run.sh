#!/usr/bin/env bash
# Installs what is missing, builds Korvel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target korvel korvel_data
exec ./build/korvel "$@"
