#!/bin/sh
# Builds Tarvelo-<version>-win64.zip in the build folder: one folder "Tarvelo" holding tarvelo.exe
# with its data beside it (list files, Settings.ini, language\, sounds\), README.md and LICENSE,
# and nothing else. The data comes from the source tree, never from the build folder, where runs
# leave state files and Tmp.ini.
# Usage: scripts/package.sh [build folder]   (tarvelo.exe must already be built there; the
# CMake target package_zip builds it first)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

version=$(cat "$build/generated/product_version.txt" 2>/dev/null || true)
[ -n "$version" ] || { echo "package.sh: no generated/product_version.txt in $build; configure it with CMake first" >&2; exit 1; }
exe="$build/tarvelo.exe"
[ -f "$exe" ] || { echo "package.sh: $exe is missing; build the tarvelo target first" >&2; exit 1; }
zip_file="$build/Tarvelo-$version-win64.zip"

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
folder="$staging/Tarvelo"
mkdir "$folder"
cp "$exe" "$root/README.md" "$root/LICENSE" "$folder/"
# Everything in data/ but its build file, hidden files and editor backups.
(cd "$root/data" && find . -type f ! -name CMakeLists.txt ! -name '.*' ! -name '*~' ! -name '*.bak') |
    while IFS= read -r file; do
        mkdir -p "$folder/$(dirname "$file")"
        cp "$root/data/$file" "$folder/$file"
    done

rm -f "$zip_file"
(cd "$staging" && zip -q -r -X "$zip_file" Tarvelo)
echo "$zip_file"
