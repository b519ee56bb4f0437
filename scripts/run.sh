#!/bin/sh
# Installs what is missing, builds the program and runs it under Wine: on your display when there
# is one, else on a private Xvfb, saving a screenshot to build/screenshot.png.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target tarvelo
. "$root/scripts/wine-env.sh"
tarvelo_wine_env "$build"
ensure_wine_prefix
tarvelo_wine "$build/tarvelo.exe"
