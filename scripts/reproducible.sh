#!/bin/sh
# Builds a release twice and compares the two byte for byte: every program, its debug file, the
# zip, the installer, SHA256SUMS and the manifests. The builds differ in everything that must not
# matter: the folder (and the depth of its path), the time, the user (another account when run as
# root), the file-creation mask, the time zone and the locale.
# Usage: scripts/reproducible.sh [--jobs N] [COMMIT]
#          two fresh clones of COMMIT (default HEAD), built one after the other
#        scripts/reproducible.sh [--jobs N] --against BUILD
#          one fresh build of the working tree as it is (uncommitted changes too), compared with
#          the release made from the existing build folder BUILD (the tests do this)
# Exits 0 when every file is identical, 1 when one differs or a build fails.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/release-folder.sh"

jobs=$(nproc) against="" commit=HEAD configure_date=""
while [ $# -gt 0 ]; do
    case "$1" in
    --jobs) jobs=$2; shift 2 ;;
    --against) against=$(cd "$2" && pwd); shift 2 ;;
    -*) echo "reproducible.sh: unknown option $1" >&2; exit 2 ;;
    *) commit=$1; shift ;;
    esac
done

work=$(mktemp -d /tmp/tarvelo-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
mkdir "$work/home"

# The second build runs as another user where this one may switch to it.
other_user=""
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
    other_user=nobody
fi

# copy_working_tree DEST: the tracked and untracked (not ignored) files of the tree as they are now;
# of a tree without git (a source archive), everything but its build folders.
copy_working_tree() {
    mkdir -p "$1"
    if ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$root" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$1"
        return
    fi
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -xf - -C "$1"
}

# clone_commit DEST: a fresh clone of the commit, with its history (the build dates itself from it).
clone_commit() {
    # Copies, not hard links of the repository's objects: the clone may change owner.
    git clone -q --no-hardlinks --no-checkout "$root" "$1"
    git -C "$1" -c advice.detachedHead=false checkout -q "$commit_id"
}

# build_release LABEL SOURCE BUILD USER UMASK TZ [cmake options...]: configures and builds SOURCE in
# BUILD and makes its release folder; the build's output goes to $work/LABEL.log. A date in
# configure_date is given to the configuring alone, as a packager would: the build steps must
# take it from there.
build_release() {
    label=$1 source=$2 build=$3 user=$4 mask=$5 zone=$6
    shift 6
    as_user=""
    if [ -n "$user" ]; then
        chown -R "$user" "$source" "$work/home"
        as_user="setpriv --reuid=$(id -u "$user") --regid=$(id -g "$user") --clear-groups"
    fi
    printf '%-6s %s  %s  user %s  umask %s  TZ %s\n' "$label" "$(date -u '+%H:%M:%S')" "$build" \
        "$(id -un "${user:-$(id -u)}")" "$mask" "$zone"
    (
        umask "$mask"
        cd "$source"
        env HOME="$work/home" USER="${user:-$(id -un)}" LOGNAME="${user:-$(id -un)}" TZ="$zone" \
            LANG=C.UTF-8 $as_user sh -c '
                source=$1 build=$2 jobs=$3 date=$4
                shift 4
                env ${date:+SOURCE_DATE_EPOCH=$date} cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" &&
                cmake --build "$build" -j"$jobs" --target package_release' sh "$source" "$build" "$jobs" "$configure_date" "$@"
    ) >"$work/$label.log" 2>&1 || { tail -n 30 "$work/$label.log" >&2; echo "reproducible.sh: the $label build failed" >&2; exit 1; }
}

# The files to compare, relative to a build folder: the programs, then the release folder.
compared_files() {
    release_programs "$1"
    (cd "$1" && find release -type f | LC_ALL=C sort)
}

if [ -n "$against" ]; then
    cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$against/CMakeCache.txt"; }
    first=$against
    echo "first  the existing build $first, its release made now"
    "$root/scripts/release.sh" "$first" >/dev/null
    copy_working_tree "$work/the second source folder/tarvelo"
    second="$work/the second source folder/tarvelo/build-2"
    # Without a .git the copy takes the first build's date, as a packager's build of a source
    # archive takes SOURCE_DATE_EPOCH.
    configure_date=$(release_date "$first")
    build_release second "$work/the second source folder/tarvelo" "$second" \
        "$other_user" 077 Pacific/Chatham -DCMAKE_BUILD_TYPE="$(cache_value CMAKE_BUILD_TYPE)" \
        -DTARVELO_SITE_HOST="$(cache_value TARVELO_SITE_HOST)" -DTARVELO_DOWNLOAD_URL="$(cache_value TARVELO_DOWNLOAD_URL)"
else
    commit_id=$(git -C "$root" rev-parse --verify "$commit^{commit}")
    echo "commit $commit_id, $(git -C "$root" log -1 --format='%cd' --date=iso-strict "$commit_id")"
    clone_commit "$work/a"
    clone_commit "$work/the second clone, elsewhere/tarvelo"
    first="$work/a/b"
    second="$work/the second clone, elsewhere/tarvelo/build/release-build"
    build_release first "$work/a" "$first" "" 022 UTC
    sleep 2
    build_release second "$work/the second clone, elsewhere/tarvelo" "$second" "$other_user" 077 Pacific/Chatham
fi

differences=0 count=0
for file in $(compared_files "$first"); do
    count=$((count + 1))
    if [ ! -f "$second/$file" ]; then
        printf '%-50s only in the first build\n' "$file"
        differences=$((differences + 1))
    elif cmp -s "$first/$file" "$second/$file"; then
        printf '%-50s identical  %s\n' "$file" "$(sha256sum <"$first/$file" | cut -c1-16)"
    else
        printf '%-50s DIFFERS in %s bytes\n' "$file" "$(cmp -l "$first/$file" "$second/$file" 2>/dev/null | wc -l)"
        differences=$((differences + 1))
    fi
done
for file in $(compared_files "$second"); do
    [ -f "$first/$file" ] || { printf '%-50s only in the second build\n' "$file"; differences=$((differences + 1)); }
done
echo "tools: $(x86_64-w64-mingw32-g++-posix --version | head -n 1), $(x86_64-w64-mingw32-strip --version | head -n 1)," \
    "$(makensis -VERSION), $(zip -v | sed -n 2p | cut -d' ' -f1-4)"
if [ "$differences" -eq 0 ]; then
    echo "$count files, all byte-identical"
else
    echo "$differences of $count files differ"
    exit 1
fi
