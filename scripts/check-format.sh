#!/bin/sh
# Fails when a C++ file differs from what clang-format (with the tree's .clang-format) makes of it.
# Checks the C++ files changed since TARVELO_FORMAT_BASE (a commit) when that is set, else every
# tracked C++ file; prints the command that fixes them.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ -n "${TARVELO_FORMAT_BASE:-}" ]; then
    files=$(git diff --name-only --diff-filter=d "$TARVELO_FORMAT_BASE" -- '*.cpp' '*.h' '*.c')
else
    files=$(git ls-files -- '*.cpp' '*.h' '*.c')
fi
[ -z "$files" ] && exit 0
bad=""
for f in $files; do
    clang-format --style=file "$f" | cmp -s - "$f" || bad="$bad $f"
done
[ -z "$bad" ] && exit 0
echo "These files are not formatted:$bad" >&2
echo "Fix with: clang-format -i$bad" >&2
exit 1
