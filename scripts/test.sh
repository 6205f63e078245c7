#!/usr/bin/env bash
# Builds and runs every test twice: a Debug build, in which a JUCE assertion fails the test that
# trips it, and an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j"$jobs"
    # Some tests open windows; a virtual display keeps them independent of the machine.
    xvfb-run -a -s "-screen 0 1920x1200x24" \
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs"
}

run_suite build/test-debug -DCMAKE_BUILD_TYPE=Debug -DMORVANE_BENCH=ON

# Optimised a little so that the simulation-heavy tests stay quick under the sanitizers.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:check_initialization_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
run_suite build/test-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DMORVANE_SANITIZE=address -DMORVANE_BENCH=OFF
