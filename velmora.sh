#!/usr/bin/env bash
# Builds Velmora (installing missing Debian packages first) and runs the command-line host with the
# given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target velmora_app >/dev/null
exec build/apps/velmora/velmora "$@"
