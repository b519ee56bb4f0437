# Sourced by the packaging scripts: what a release holds, in one place for the zip and the installer.

# release_version BUILD: the product version CMake wrote into the configured build folder ("1.09").
release_version() { cat "$1/generated/product_version.txt" 2>/dev/null; }

# release_file_version BUILD: the four-number file version ("1.0.9.0").
release_file_version() { cat "$1/generated/file_version.txt" 2>/dev/null; }

# stage_release_folder ROOT EXE FOLDER: fills the empty FOLDER with tarvelo.exe (copied from EXE),
# tarvelo-cli.exe (from beside EXE), README.md, LICENSE and everything in data/ but its build file,
# hidden files and editor backups.
# The data comes from the source tree, never from a build folder, where runs leave state files
# and Tmp.ini.
stage_release_folder() {
    cp "$2" "$3/tarvelo.exe"
    cp "$(dirname "$2")/tarvelo-cli.exe" "$3/tarvelo-cli.exe"
    cp "$1/README.md" "$1/LICENSE" "$3/"
    (cd "$1/data" && find . -type f ! -name CMakeLists.txt ! -name '.*' ! -name '*~' ! -name '*.bak' | sed 's|^\./||') |
        while IFS= read -r file; do
            mkdir -p "$3/$(dirname "$file")"
            cp "$1/data/$file" "$3/$file"
        done
}
