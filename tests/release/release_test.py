#!/usr/bin/env python3
"""The release folder as a packager receives it (scripts/release.sh on the test's build):

- the zip's entries come in byte order, each dated with the commit's time, with fixed permissions
  and no extra fields; the programs' PE headers carry the commit's time too;
- the manifests and SHA256SUMS pass scripts/check-release.py, and each fault in a table of broken
  copies makes it fail with the fault named;
- a release with a second program (built as tarvelo-cli.exe) ships it in the zip and the installer
  and names it in both manifests.
"""
import datetime
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

SOURCE = os.environ["TARVELO_SOURCE_DIR"]
BUILD = os.environ["TARVELO_BUILD_DIR"]
CHECK = [sys.executable, os.path.join(SOURCE, "scripts", "check-release.py")]
failures = []


def check(what, condition, detail=""):
    print(("ok   " if condition else "FAIL ") + what + (f": {detail}" if detail and not condition else ""))
    if not condition:
        failures.append(what)


def make_release(build, output):
    subprocess.run([os.path.join(SOURCE, "scripts", "release.sh"), "--output", output, build],
                   check=True, stdout=subprocess.DEVNULL)


def run_check(folder):
    result = subprocess.run(CHECK + [folder], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def pe_timestamp(path):
    data = open(path, "rb").read(4096)
    return struct.unpack_from("<I", data, struct.unpack_from("<I", data, 0x3C)[0] + 8)[0]


def edit(path, old, new):
    """Replaces text that must be there: a mutation that changes nothing would prove nothing."""
    text = open(path, encoding="utf-8").read()
    assert old in text, f"{old!r} is not in {path}"
    open(path, "w", encoding="utf-8").write(text.replace(old, new))


def add_to_zip(path, name, data):
    """Appends an entry to a zip."""
    with zipfile.ZipFile(path, "a") as archive:
        archive.writestr(name, data)


epoch = int(open(os.path.join(BUILD, "generated", "source_date_epoch.txt")).read())
version = open(os.path.join(BUILD, "generated", "product_version.txt")).read().strip()
work = tempfile.mkdtemp()
try:
    release = os.path.join(work, "release")
    make_release(BUILD, release)
    zip_path = os.path.join(release, f"Tarvelo-{version}-win64.zip")
    setup_name = f"Tarvelo-{version}-setup.exe"

    # --- what was packed, and how ---------------------------------------------------------------
    with zipfile.ZipFile(zip_path) as archive:
        infos = archive.infolist()
    names = [info.filename for info in infos]
    check("the zip's entries are in byte order", names == sorted(names, key=lambda n: n.encode()), names)
    # Zip times count in two-second steps, without a time zone: read as UTC, each is within a
    # second of the commit's time.
    dated = {int(datetime.datetime(*info.date_time, tzinfo=datetime.timezone.utc).timestamp()) for info in infos}
    check("every zip entry carries the commit's time in UTC", len(dated) == 1 and abs(min(dated) - epoch) <= 1,
          f"{dated} against {epoch}")
    modes = {info.filename: info.external_attr >> 16 for info in infos}
    wanted = {name: 0o40755 if name.endswith("/") else 0o100755 if name.endswith(".exe") else 0o100644 for name in names}
    check("zip permissions are 755 for folders and programs, 644 for the rest", modes == wanted,
          {n: oct(m) for n, m in modes.items() if m != wanted[n]})
    check("no zip entry carries extra fields (owner, Unix times)", all(not info.extra for info in infos))
    for name in ("tarvelo.exe", "tarvelo.debug"):
        stamp = pe_timestamp(os.path.join(BUILD, name))
        check(f"{name}'s PE header carries the commit's time", stamp == epoch, f"{stamp} != {epoch}")

    # --- the manifests pass, and each fault is caught ----------------------------------------------
    code, output = run_check(release)
    check("check-release.py accepts the release", code == 0, output)

    installer_yaml = "winget/Tarvelo.Tarvelo.installer.yaml"
    locale_yaml = "winget/Tarvelo.Tarvelo.locale.en-US.yaml"
    scoop = "scoop/tarvelo.json"
    zip_name = os.path.basename(zip_path)
    setup_hash_line = re.search(r"InstallerSha256: (\S+)", open(os.path.join(release, installer_yaml)).read()).group(0)
    zip_hash = re.search(r'"hash": "(\w+)"', open(os.path.join(release, scoop)).read()).group(1)
    # Each fault: what it is, how a copy of the release gets it (FOLDER, FILE, OLD, NEW: text that
    # must be in FILE, so a mutation cannot silently change nothing), what the check must say.
    faults = [
        ("a required winget field missing", [(locale_yaml, "ShortDescription:", "# ShortDescription:")],
         "the required field ShortDescription is missing"),
        ("a value outside the allowed ones", [(installer_yaml, "Scope: machine", "Scope: system")],
         "is none of user, machine"),
        ("a field the schema does not know", [(installer_yaml, "Scope: machine", "Scope: machine\n  Silent: true")],
         "Silent is no field of the schema"),
        ("a version no program of the zip has",
         [(f"winget/{name}", f'"{version}"', '"9.99"') for name in sorted(os.listdir(os.path.join(release, "winget")))],
         f"PackageVersion '9.99' is not the programs' {version}"),
        ("the setup's hash wrong", [(installer_yaml, setup_hash_line, "InstallerSha256: " + "A" * 64)],
         f"InstallerSha256 is not the hash of {setup_name}"),
        ("YAML that does not parse", [(locale_yaml, "Tags:", "Tags: [gaming")], "Tarvelo.Tarvelo.locale.en-US.yaml"),
        ("a product code that is not the uninstall key's name",
         [(installer_yaml, "ProductCode: Tarvelo\n  AppsAndFeaturesEntries", "ProductCode: '{Tarvelo}'\n  AppsAndFeaturesEntries")],
         "ProductCode is '{Tarvelo}', not 'Tarvelo'"),
        ("a display name the setup does not write", [(installer_yaml, "DisplayName: Tarvelo", "DisplayName: Tarvelo Setup")],
         "Apps & features DisplayName is 'Tarvelo Setup'; the setup writes 'Tarvelo'"),
        ("a program in the zip that winget does not expose", [(zip_name, "Tarvelo/tarvelo-cli.exe", b"MZ")],
         "the nested programs"),
        ("the zip's hash wrong in Scoop's manifest", [(scoop, zip_hash, "0" * 64)],
         "architecture.64bit.hash is not the hash of"),
        ("Scoop keeping a file the zip does not hold", [(scoop, '"games_user.lst"', '"games_mine.lst"')],
         "persist names games_mine.lst"),
        ("a field Scoop does not document", [(scoop, '"bin":', '"binaries": [],\n    "bin":')],
         "binaries is no field Scoop documents"),
        ("Scoop's notes silent on Start with Windows", [(scoop, "Start with Windows is refused", "Autostart is off")],
         "the notes do not say that Start with Windows is refused"),
        ("a wrong line in SHA256SUMS", [("SHA256SUMS", "  tarvelo.debug", "x  tarvelo.debug")], "SHA256SUMS"),
    ]
    for what, changes, expected in faults:
        broken = os.path.join(work, "broken")
        shutil.rmtree(broken, ignore_errors=True)
        shutil.copytree(release, broken)
        for name, old, new in changes:
            if isinstance(new, bytes):
                add_to_zip(os.path.join(broken, name), old, new)
            else:
                edit(os.path.join(broken, name), old, new)
        code, output = run_check(broken)
        check(f"check-release.py refuses {what}", code != 0 and expected in output, output)

    # --- a second program ships beside tarvelo.exe -----------------------------------------------
    # Build folders holding what release.sh reads: one with tarvelo.exe alone in the release list,
    # one with a second program too (a copy of tarvelo.exe stands in for it: same version resource).
    def fake_build(name, programs):
        folder = os.path.join(work, name)
        os.makedirs(os.path.join(folder, "generated"))
        for generated in ("product_version.txt", "file_version.txt", "source_date_epoch.txt"):
            shutil.copy(os.path.join(BUILD, "generated", generated), os.path.join(folder, "generated", generated))
        open(os.path.join(folder, "generated", "release_programs.txt"), "w").write("".join(p + "\n" for p in programs))
        shutil.copy(os.path.join(BUILD, "CMakeCache.txt"), os.path.join(folder, "CMakeCache.txt"))
        for program in programs:
            for suffix in (".exe", ".debug"):
                shutil.copy(os.path.join(BUILD, "tarvelo" + suffix), os.path.join(folder, program + suffix))
        return folder

    one = fake_build("one-program", ["tarvelo"])
    one_release = os.path.join(work, "one-release")
    make_release(one, one_release)
    two = fake_build("two-programs", ["tarvelo", "tarvelo-cli"])
    # Bytes that compress badly make the second program visible in the installer's size.
    with open(os.path.join(two, "tarvelo-cli.exe"), "ab") as f:
        f.write(b"".join(hashlib.sha256(bytes([i, j])).digest() for i in range(16) for j in range(16)))
    two_release = os.path.join(work, "two-release")
    make_release(two, two_release)
    code, output = run_check(two_release)
    check("a release with tarvelo-cli.exe passes the check", code == 0 and "tarvelo-cli.exe, tarvelo.exe" in output, output)
    with zipfile.ZipFile(os.path.join(two_release, f"Tarvelo-{version}-win64.zip")) as archive:
        check("the zip holds tarvelo-cli.exe beside tarvelo.exe", "Tarvelo/tarvelo-cli.exe" in archive.namelist())
    setup = open(os.path.join(two_release, setup_name), "rb").read()
    check("the installer holds the second program (8 KiB of incompressible bytes larger)",
          len(setup) > os.path.getsize(os.path.join(one_release, setup_name)) + 7000)
    winget_text = open(os.path.join(two_release, "winget", "Tarvelo.Tarvelo.installer.yaml")).read()
    check("winget exposes tarvelo-cli", "RelativeFilePath: Tarvelo\\tarvelo-cli.exe" in winget_text
          and "PortableCommandAlias: tarvelo-cli" in winget_text)
    check("Scoop makes tarvelo-cli a command", '"tarvelo-cli.exe"' in open(os.path.join(two_release, "scoop", "tarvelo.json")).read())
    check("SHA256SUMS lists the second program's debug file", "  tarvelo-cli.debug\n" in open(os.path.join(two_release, "SHA256SUMS")).read())
finally:
    shutil.rmtree(work, ignore_errors=True)

print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
