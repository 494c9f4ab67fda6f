#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: headless ones directly,
# window and GL ones under Xvfb. The tests that run work on several threads at
# once are built again with ThreadSanitizer in a folder of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD_DIR:-build/asan}
JOBS=$(nproc)
# -O1 with line tables only: the sanitized build compiles in about half the time of -O2 -g
# and its reports still name file and line.
FLAGS="-O1 -g1 -DNDEBUG"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_SANITIZE=ON -DTESSARIN_TESTS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$FLAGS" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$FLAGS"
cmake --build "$BUILD" -j "$JOBS"

status=0
ctest --test-dir "$BUILD" -LE gui -j "$JOBS" --output-on-failure --timeout 600 || status=1
# Window tests share one X server and its pointer (focus follows it), so they run one at a time.
# The X server's GL now and then refuses a context, and a program started by the test ends on
# that: a window test gets two more runs.
# GUI_SCREEN runs them on another screen (GUI_SCREEN=1366x768: a laptop's).
GDK_BACKEND=x11 xvfb-run -a -s "-screen 0 ${GUI_SCREEN:-1280x1024}x24" \
  ctest --test-dir "$BUILD" -L gui -j 1 --output-on-failure --timeout 600 --repeat until-pass:3 \
  || status=1

TSAN_BUILD=${TSAN_BUILD_DIR:-build/tsan}
cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_TSAN=ON \
  -DTESSARIN_TESTS=ON -DTESSARIN_BENCH=OFF
cmake --build "$TSAN_BUILD" -j "$JOBS" --target tsan_tests
ctest --test-dir "$TSAN_BUILD" -L tsan -j "$JOBS" --output-on-failure --timeout 600 || status=1
exit $status
