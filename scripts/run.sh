#!/usr/bin/env bash
# Set up, build in release mode and start the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release
exec ./build/release/src/main/zeltrova
