#!/bin/sh
# Builds the list-syntax fuzz target natively and runs it: with clang's libFuzzer when clang can
# build one, else a random-input driver under g++ with the address and undefined-behaviour sanitizers.
# Usage: lists/fuzz/run.sh [seconds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
build=${2:-"$here/../../build-fuzz"}

if command -v clang++ >/dev/null 2>&1 &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
    cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTARVELO_LIBFUZZER=ON >/dev/null
    cmake --build "$build" >/dev/null
    mkdir -p "$build/corpus"
    "$build/fuzz_list_syntax" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$build/corpus"
else
    cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=g++ -DTARVELO_LIBFUZZER=OFF >/dev/null
    cmake --build "$build" >/dev/null
    "$build/fuzz_list_syntax" "$seconds"
fi
