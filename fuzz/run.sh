#!/bin/sh
# Builds the fuzz targets (list syntax, command pipe protocol) natively and runs each in turn: with clang's libFuzzer when clang can
# build one, else a random-input driver under g++ with the address and undefined-behaviour sanitizers.
# Usage: fuzz/run.sh [seconds per target] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
build=${2:-"$here/../build-fuzz"}

if command -v clang++ >/dev/null 2>&1 &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTARVELO_LIBFUZZER=ON >/dev/null
    cmake --build "$build" >/dev/null
    for target in fuzz_list_syntax fuzz_pipe_request; do
        mkdir -p "$build/corpus-$target"
        "$build/$target" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$build/corpus-$target"
    done
else
    cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=g++ -DTARVELO_LIBFUZZER=OFF >/dev/null
    cmake --build "$build" >/dev/null
    "$build/fuzz_list_syntax" "$seconds"
    "$build/fuzz_pipe_request" "$seconds"
fi
