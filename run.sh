#!/usr/bin/env bash
# Sets up, builds and starts a program: ./run.sh [tessel|ostra] [file]
set -euo pipefail
cd "$(dirname "$0")"
program="${1:-tessel}"; shift || true
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGT_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
exec "build/$program/$program" "$@"
