#!/bin/sh
# Runs the module-folder probe from the root of a drive: a spare drive letter of the build tree's
# prefix is mapped to a temporary folder for the run. The probe must see its folder as "X:" and read
# X:\Settings.ini, expanding %module_path% to "X:".
set -eu
probe=$1
. "$TARVELO_SOURCE_DIR/scripts/wine-env.sh"
tarvelo_wine_env "$TARVELO_BUILD_DIR"
ensure_wine_prefix
use_session_display

letter=
for candidate in t u v w x y; do
    if [ ! -e "$WINEPREFIX/dosdevices/$candidate:" ]; then letter=$candidate; break; fi
done
[ -n "$letter" ] || { echo "no spare drive letter in $WINEPREFIX/dosdevices"; exit 1; }

root=$(mktemp -d)
link="$WINEPREFIX/dosdevices/$letter:"
trap 'rm -f "$link"; rm -rf "$root"' EXIT
ln -s "$root" "$link"
cp "$probe" "$root/probe.exe"
printf '[Settings]\r\nLanguageFile=%%module_path%%\\language\\English.txt\r\n' >"$root/Settings.ini"

drive=$(echo "$letter" | tr a-z A-Z)
actual=$(tarvelo_wine "$drive:\\probe.exe" </dev/null | tr -d '\r')
expected=$(printf '%s:\n%s:\\Settings.ini\n%s:\\language\\English.txt' "$drive" "$drive" "$drive")
if [ "$actual" != "$expected" ]; then
    printf 'expected:\n%s\nactual:\n%s\n' "$expected" "$actual"
    exit 1
fi
echo "module folder at the root of $drive: is $drive:"
