#!/usr/bin/env bash
# Installs what is needed, builds the suite and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARIN_TESTS=OFF -DTESSARIN_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target Tessarin2 zarn Tessarina
# .tth files open in Tessarin2 from the file manager.
bash scripts/install-desktop.sh "$BUILD/bin/Tessarin2" || echo "The file type could not be registered." >&2
exec "$BUILD/bin/Tessarin2" "$@"
