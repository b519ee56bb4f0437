#!/bin/sh
# Builds Tarvelo-<version>-win64.zip in the build folder: one folder "Tarvelo" holding the programs
# with their data beside them (list files, Settings.ini, language\, sounds\), README.md and
# LICENSE, and nothing else. This is the portable form; scripts/installer.sh makes the installer.
# The zip depends on the files' contents and the commit alone: entries in byte order, each dated
# with the commit's time (in UTC), fixed permissions, no extra fields of the packing machine.
# Usage: scripts/package.sh [--output FILE] [build folder]   (the programs must already be built
# there; the CMake target package_zip builds them first)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/release-folder.sh"

output=""
while [ $# -gt 0 ]; do
    case "$1" in
    --output) output=$2; shift 2 ;;
    -*) echo "package.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
build=$(cd "${1:-$root/build}" && pwd)
version=$(release_version "$build")
[ -n "$version" ] || { echo "package.sh: no generated/product_version.txt in $build; configure it with CMake first" >&2; exit 1; }
[ -n "$output" ] || output="$build/Tarvelo-$version-win64.zip"
case "$output" in /*) ;; *) output="$(pwd)/$output" ;; esac

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/Tarvelo"
stage_release_folder "$root" "$build" "$staging/Tarvelo" || exit 1

rm -f "$output"
# -X: no extra fields (owner ids, Unix times); -D would drop folder entries, which the list keeps.
(cd "$staging" && { echo Tarvelo; sorted_entries Tarvelo | sed 's|^|Tarvelo/|'; } |
    TZ=UTC0 zip -q -X -@ "$output")
echo "$output"
