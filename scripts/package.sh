#!/bin/sh
# Builds Tarvelo-<version>-win64.zip in the build folder: one folder "Tarvelo" holding tarvelo.exe
# with its data beside it (list files, Settings.ini, language\, sounds\), README.md and LICENSE,
# and nothing else. This is the portable form; scripts/installer.sh makes the installer.
# Usage: scripts/package.sh [build folder]   (tarvelo.exe must already be built there; the
# CMake target package_zip builds it first)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
. "$root/scripts/release-folder.sh"

version=$(release_version "$build")
[ -n "$version" ] || { echo "package.sh: no generated/product_version.txt in $build; configure it with CMake first" >&2; exit 1; }
exe="$build/tarvelo.exe"
[ -f "$exe" ] || { echo "package.sh: $exe is missing; build the tarvelo target first" >&2; exit 1; }
zip_file="$build/Tarvelo-$version-win64.zip"

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/Tarvelo"
stage_release_folder "$root" "$exe" "$staging/Tarvelo"

rm -f "$zip_file"
(cd "$staging" && zip -q -r -X "$zip_file" Tarvelo)
echo "$zip_file"
