#!/bin/sh
# Makes a release folder from a build: the installer, the portable zip, the programs' debug files,
# SHA256SUMS of them all, and the package managers' manifests that point at them (winget/, scoop/;
# scripts/manifests.py). Nothing in it depends on the folder, time or user of the build.
# Usage: scripts/release.sh [--output FOLDER] [--site-host HOST] [--download-url URL] [build folder]
#   --output        the release folder (default: <build>/release)
#   --site-host     the maker's web host (default: the build's TARVELO_SITE_HOST)
#   --download-url  the web folder the release files are published in (default: the build's
#                   TARVELO_DOWNLOAD_URL)
# The programs must already be built; the CMake target package_release builds them first.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/release-folder.sh"

output="" site_host="" download_url=""
while [ $# -gt 0 ]; do
    case "$1" in
    --output) output=$2; shift 2 ;;
    --site-host) site_host=$2; shift 2 ;;
    --download-url) download_url=$2; shift 2 ;;
    -*) echo "release.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
build=$(cd "${1:-$root/build}" && pwd)
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null; }
[ -n "$site_host" ] || site_host=$(cache_value TARVELO_SITE_HOST)
[ -n "$download_url" ] || download_url=$(cache_value TARVELO_DOWNLOAD_URL)
[ -n "$site_host" ] && [ -n "$download_url" ] || { echo "release.sh: $build is not configured with CMake" >&2; exit 1; }
version=$(release_version "$build")
[ -n "$output" ] || output="$build/release"
mkdir -p "$output"
output=$(cd "$output" && pwd)
# What an earlier run left (an older version's files too), and nothing else of the folder.
rm -rf "$output/winget" "$output/scoop"
rm -f "$output/SHA256SUMS" "$output"/Tarvelo-*-win64.zip "$output"/Tarvelo-*-setup.exe "$output"/*.debug

"$root/scripts/package.sh" --output "$output/Tarvelo-$version-win64.zip" "$build" >/dev/null
"$root/scripts/installer.sh" --site-host "$site_host" --output "$output/Tarvelo-$version-setup.exe" "$build" >/dev/null
for program in $(release_programs "$build"); do
    debug_file="${program%.exe}.debug"
    [ ! -f "$build/$debug_file" ] || cp "$build/$debug_file" "$output/$debug_file"
done
normalize_release_folder "$output" "$(release_date "$build")"
(cd "$output" && find . -maxdepth 1 -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)

python3 "$root/scripts/manifests.py" --release "$output" --version "$version" \
    --date "$(release_date "$build")" --site-host "$site_host" --download-url "$download_url"
normalize_release_folder "$output" "$(release_date "$build")"
echo "$output"
