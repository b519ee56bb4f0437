# Sourced by the packaging scripts: what a release holds, in one place for the zip and the installer.

# release_version BUILD: the product version CMake wrote into the configured build folder ("1.09").
release_version() { cat "$1/generated/product_version.txt" 2>/dev/null; }

# release_file_version BUILD: the four-number file version ("1.0.9.0").
release_file_version() { cat "$1/generated/file_version.txt" 2>/dev/null; }

# release_date BUILD: the commit's date in seconds since 1970, the only date a release carries.
release_date() { cat "$1/generated/source_date_epoch.txt" 2>/dev/null; }

# release_programs BUILD: the file names of the programs a release ships (TARVELO_RELEASE_PROGRAMS
# in CMakeLists.txt), tarvelo.exe first, one a line.
release_programs() { sed 's/$/.exe/' "$1/generated/release_programs.txt" 2>/dev/null; }

# stage_release_folder ROOT BUILD FOLDER: fills the empty FOLDER with the programs built in BUILD,
# README.md, LICENSE and everything in data/ but its build file, hidden files and editor backups.
# The data comes from the source tree, never from a build folder, where runs leave state files
# and Tmp.ini. Fails when a program is missing from BUILD.
stage_release_folder() {
    release_programs "$2" | grep -q . || { echo "no generated/release_programs.txt in $2; configure it with CMake first" >&2; return 1; }
    for program in $(release_programs "$2"); do
        [ -f "$2/$program" ] || { echo "$2/$program is missing; build it first" >&2; return 1; }
        cp "$2/$program" "$3/$program"
    done
    cp "$1/README.md" "$1/LICENSE" "$3/"
    (cd "$1/data" && find . -type f ! -name CMakeLists.txt ! -name '.*' ! -name '*~' ! -name '*.bak' | sed 's|^\./||') |
        while IFS= read -r file; do
            mkdir -p "$3/$(dirname "$file")"
            cp "$1/data/$file" "$3/$file"
        done
    normalize_release_folder "$3" "$(release_date "$2")"
}

# normalize_release_folder FOLDER DATE: gives every file and folder below FOLDER (and FOLDER) the
# same date and fixed permissions, so that what is packed from it depends on its contents alone,
# not on when, where or by whom it was copied.
normalize_release_folder() {
    case "$2" in '' | *[!0-9]*) echo "no release date for $1" >&2; return 1 ;; esac
    find "$1" -type d -exec chmod 0755 {} + -o -type f -name '*.exe' -exec chmod 0755 {} + \
        -o -type f -exec chmod 0644 {} +
    find "$1" -exec touch -h -d "@$2" {} +
}

# sorted_entries FOLDER: every file and folder below FOLDER, relative to it, in byte order.
sorted_entries() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort); }
