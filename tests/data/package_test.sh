#!/bin/sh
# Builds the Windows zip, unpacks it into a fresh folder, checks that it holds exactly tarvelo.exe,
# its data, README.md and LICENSE, each byte for byte as in the tree, that the exe is stripped with
# its symbols beside the build's exe, and runs the end-to-end test from that folder.
set -eu
: "${TARVELO_SOURCE_DIR:?}" "${TARVELO_BUILD_DIR:?}"
src=$TARVELO_SOURCE_DIR
zip_file=$("$src/scripts/package.sh" "$TARVELO_BUILD_DIR")

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip_file" -d "$unpacked"
app="$unpacked/Tarvelo"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# name in the zip, file it must equal
expected="tarvelo.exe	$TARVELO_BUILD_DIR/tarvelo.exe
tarvelo-cli.exe	$TARVELO_BUILD_DIR/tarvelo-cli.exe
README.md	$src/README.md
LICENSE	$src/LICENSE
Settings.ini	$src/data/Settings.ini"
for list in services services_user services_exclusion process process_user process_exclusion process_highPriority \
    games games_user games_exclusion; do
    expected="$expected
$list.lst	$src/data/$list.lst"
done
for sound in itemchanged buttonclicked; do
    expected="$expected
sounds/$sound.wav	$src/data/sounds/$sound.wav"
done
for language in "$src"/data/language/*.txt; do
    expected="$expected
language/$(basename "$language")	$language"
done

problems=$(echo "$expected" | while IFS='	' read -r name original; do
    if [ ! -f "$app/$name" ]; then echo "missing: $name"
    elif ! cmp -s "$app/$name" "$original"; then echo "differs from the tree: $name"
    fi
done)
[ -z "$problems" ] || fail "$problems"

# Nothing else: no state files, no Tmp.ini, no build files.
actual=$(cd "$app" && find . -type f | sed 's|^\./||' | sort)
wanted=$(echo "$expected" | cut -f1 | sort)
extra=$(printf '%s\n' "$actual" | grep -vxF "$wanted" || true)
[ -z "$extra" ] || fail "files that do not belong in the zip: $extra"
[ "$(ls -A "$unpacked")" = "Tarvelo" ] || fail "the zip holds more than the Tarvelo folder: $(ls -A "$unpacked")"

# The exe ships without its symbols: no symbol table and no debug sections. They stay in
# tarvelo.debug beside the build's exe, which the exe's debug link names together with the file's
# CRC-32, so a debugger finds them and takes no other build's file for them.
tools=x86_64-w64-mingw32
debug_file="$TARVELO_BUILD_DIR/tarvelo.debug"
[ -z "$($tools-nm "$app/tarvelo.exe" 2>/dev/null)" ] || fail "the zip's tarvelo.exe carries a symbol table"
! $tools-objdump -h "$app/tarvelo.exe" | grep -q ' \.debug_' || fail "the zip's tarvelo.exe carries debug sections"
$tools-nm "$debug_file" 2>/dev/null | grep -q ' T WinMain$' || fail "$debug_file holds no symbol for WinMain"
link="$unpacked/debuglink"
if $tools-objcopy --dump-section .gnu_debuglink="$link" "$app/tarvelo.exe" "$unpacked/scratch.exe" 2>/dev/null &&
    [ -s "$link" ]; then
    python3 - "$link" "$debug_file" <<'CHECK' || fail "the debug link does not name tarvelo.debug with its checksum"
import struct, sys, zlib
link = open(sys.argv[1], "rb").read()
name, _, rest = link.partition(b"\0")
crc = struct.unpack("<I", link[(len(name) + 4) // 4 * 4:][:4])[0]
sys.exit(0 if name == b"tarvelo.debug" and crc == zlib.crc32(open(sys.argv[2], "rb").read()) else 1)
CHECK
else
    fail "the zip's tarvelo.exe has no debug link"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$zip_file"): $(printf '%s\n' "$actual" | wc -l) files, as expected; the exe is stripped"

# The unpacked folder runs: the end-to-end test (start, tray icon, boost, restore, exit code 2)
# with the zip's exe and data in place of the build tree's. Someone may have planted DLLs of
# system names in a folder the user can write to, as an unpacked zip usually is: none may run.
TARVELO_E2E_APP_DIR="$app" TARVELO_E2E_PLANTED_DLLS="$TARVELO_BUILD_DIR/tests/fixtures/planted_dll" \
    "$src/tests/e2e/e2e.sh"
