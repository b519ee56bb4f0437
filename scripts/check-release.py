#!/usr/bin/env python3
"""Checks a release folder made by scripts/release.sh, as the package managers' validators would.

- SHA256SUMS lists every release file with its true hash.
- winget/: the three manifests parse as YAML; every field is one the schema (1.12.0) knows, every
  required field is there, each value has the schema's type, pattern, length or allowed values; the
  three agree on identifier, version and locale; the installers' hashes are those of the files
  their addresses name; the zip's nested programs are all its .exe files; the installer entry names
  what the setup writes into Apps & features (installer/tarvelo.nsi).
- scoop/tarvelo.json: only fields Scoop documents, with their shapes; version, description,
  homepage, license, url and hash present; hash of the zip; bin, shortcuts and persist name files
  the zip holds.
- The version of every manifest is the version resource of the programs in the zip.
Prints one line per problem and exits 1 when there is any.
Usage: check-release.py RELEASE_FOLDER [NSIS_SCRIPT]
"""
import hashlib
import json
import os
import re
import struct
import sys
import zipfile

import yaml

problems = []


def problem(text):
    problems.append(text)


# --- winget's schema 1.12.0, as its public documentation describes the manifests --------------------

URL = r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"
PACKAGE_IDENTIFIER = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'
PACKAGE_VERSION = r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'
LOCALE = r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"
MANIFEST_VERSION = r"^(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])(\.(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])){2}$"
OS_VERSION = r"^(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])(\.(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])){0,3}$"
SHA256 = r"^[A-Fa-f0-9]{64}$"
TAG = r"^\S+$"
DATE = r"^\d{4}-\d{2}-\d{2}$"
INSTALLER_TYPES = ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable", "font"]
NESTED_INSTALLER_TYPES = ["msix", "msi", "appx", "exe", "inno", "nullsoft", "wix", "burn", "portable", "font"]
ARCHITECTURES = ["x86", "x64", "arm", "arm64", "neutral"]
SCOPES = ["user", "machine"]
INSTALL_MODES = ["interactive", "silent", "silentWithProgress"]
ELEVATION = ["elevationRequired", "elevationProhibited", "elevatesSelf"]
UPGRADE_BEHAVIORS = ["install", "uninstallPrevious", "deny"]


# A field's rule: (required, kind, constraint). kind: "str" with a pattern or (min, max) length,
# "enum" with its values, "bool", "date", "list" of a rule with a maximum count, "map" of a table.
def s(required=False, pattern=None, length=(1, 512)):
    return (required, "str", (pattern, length))


def enum(values, required=False):
    return (required, "enum", values)


def lst(item, max_items=None, required=False):
    return (required, "list", (item, max_items))


def table(fields, required=False):
    return (required, "map", fields)


def boolean():
    return (False, "bool", None)


COMMON = {
    "PackageIdentifier": s(True, PACKAGE_IDENTIFIER, (1, 128)),
    "PackageVersion": s(True, PACKAGE_VERSION, (1, 128)),
    "ManifestType": s(True),
    "ManifestVersion": s(True, MANIFEST_VERSION),
}
VERSION_FIELDS = dict(COMMON, DefaultLocale=s(True, LOCALE, (1, 20)))
AGREEMENT = table({"AgreementLabel": s(length=(1, 100)), "Agreement": s(length=(1, 10000)),
                   "AgreementUrl": s(pattern=URL, length=(1, 2048))})
DOCUMENTATION = table({"DocumentLabel": s(length=(1, 100)), "DocumentUrl": s(pattern=URL, length=(1, 2048))})
ICON = table({"IconUrl": s(True, URL, (1, 2048)), "IconFileType": enum(["png", "jpeg", "ico"], True),
              "IconResolution": s(), "IconTheme": enum(["default", "light", "dark", "highContrast"]),
              "IconSha256": s(pattern=SHA256)})
LOCALE_FIELDS = dict(
    COMMON,
    PackageLocale=s(True, LOCALE, (1, 20)),
    Publisher=s(True, length=(2, 256)),
    PublisherUrl=s(pattern=URL, length=(1, 2048)),
    PublisherSupportUrl=s(pattern=URL, length=(1, 2048)),
    PrivacyUrl=s(pattern=URL, length=(1, 2048)),
    Author=s(length=(2, 256)),
    PackageName=s(True, length=(2, 256)),
    PackageUrl=s(pattern=URL, length=(1, 2048)),
    License=s(True, length=(3, 512)),
    LicenseUrl=s(pattern=URL, length=(1, 2048)),
    Copyright=s(length=(3, 512)),
    CopyrightUrl=s(pattern=URL, length=(1, 2048)),
    ShortDescription=s(True, length=(3, 256)),
    Description=s(length=(3, 10000)),
    Moniker=s(pattern=TAG, length=(1, 40)),
    Tags=lst(s(pattern=TAG, length=(1, 40)), 16),
    Agreements=lst(AGREEMENT, 128),
    Documentations=lst(DOCUMENTATION, 256),
    ReleaseNotes=s(length=(1, 10000)),
    ReleaseNotesUrl=s(pattern=URL, length=(1, 2048)),
    PurchaseUrl=s(pattern=URL, length=(1, 2048)),
    InstallationNotes=s(length=(1, 10000)),
    Icons=lst(ICON, 1024),
)
SWITCHES = table({name: s(length=(1, 512)) for name in
                  ("Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade",
                   "Custom", "Repair")})
APPS_AND_FEATURES = table({
    "DisplayName": s(length=(1, 256)), "Publisher": s(length=(1, 256)), "DisplayVersion": s(length=(1, 128)),
    "ProductCode": s(length=(1, 255)), "UpgradeCode": s(length=(1, 255)),
    "InstallerType": enum(INSTALLER_TYPES)})
NESTED_FILE = table({"RelativeFilePath": s(True, length=(1, 512)), "PortableCommandAlias": s(length=(1, 40))})
# Fields an installer entry may carry, and the installer manifest's root too (as defaults).
INSTALLER_ENTRY = {
    "InstallerLocale": s(pattern=LOCALE, length=(1, 20)),
    "Platform": lst(enum(["Windows.Desktop", "Windows.Universal"]), 2),
    "MinimumOSVersion": s(pattern=OS_VERSION, length=(1, 128)),
    "InstallerType": enum(INSTALLER_TYPES),
    "NestedInstallerType": enum(NESTED_INSTALLER_TYPES),
    "NestedInstallerFiles": lst(NESTED_FILE, 1024),
    "Scope": enum(SCOPES),
    "InstallModes": lst(enum(INSTALL_MODES), 3),
    "InstallerSwitches": SWITCHES,
    "InstallerSuccessCodes": lst((False, "int", None), 16),
    "ExpectedReturnCodes": lst(table({"InstallerReturnCode": (True, "int", None),
                                      "ReturnResponse": s(True), "ReturnResponseUrl": s(pattern=URL)}), 128),
    "UpgradeBehavior": enum(UPGRADE_BEHAVIORS),
    "Commands": lst(s(length=(1, 40)), 16),
    "Protocols": lst(s(length=(1, 2048)), 64),
    "FileExtensions": lst(s(pattern=r"^[^\\/:\*\?\"<>\|\x01-\x1f]+$", length=(1, 64)), 512),
    "Dependencies": table({"WindowsFeatures": lst(s()), "WindowsLibraries": lst(s()),
                           "PackageDependencies": lst(table({"PackageIdentifier": s(True, PACKAGE_IDENTIFIER),
                                                             "MinimumVersion": s(pattern=PACKAGE_VERSION)})),
                           "ExternalDependencies": lst(s())}),
    "PackageFamilyName": s(length=(1, 255)),
    "ProductCode": s(length=(1, 255)),
    "Capabilities": lst(s(length=(1, 40)), 1000),
    "RestrictedCapabilities": lst(s(length=(1, 40)), 1000),
    "Markets": table({"AllowedMarkets": lst(s()), "ExcludedMarkets": lst(s())}),
    "InstallerAbortsTerminal": boolean(),
    "ReleaseDate": (False, "date", None),
    "InstallLocationRequired": boolean(),
    "RequireExplicitUpgrade": boolean(),
    "DisplayInstallWarnings": boolean(),
    "UnsupportedOSArchitectures": lst(enum(["x86", "x64", "arm", "arm64"]), 4),
    "UnsupportedArguments": lst(enum(["log", "location"]), 2),
    "AppsAndFeaturesEntries": lst(APPS_AND_FEATURES, 128),
    "ElevationRequirement": enum(ELEVATION),
    "InstallationMetadata": table({"DefaultInstallLocation": s(length=(1, 2048)), "Files": lst(table({
        "RelativeFilePath": s(True), "FileSha256": s(pattern=SHA256),
        "FileType": enum(["launch", "uninstall", "other"]), "InvocationParameter": s(),
        "DisplayName": s()}))}),
    "DownloadCommandProhibited": boolean(),
    "RepairBehavior": enum(["modify", "uninstaller", "installer"]),
    "ArchiveBinariesDependOnPath": boolean(),
    "Authentication": table({"AuthenticationType": enum(["none", "microsoftEntraId", "microsoftEntraIdForAzureBlobStorage"]),
                             "MicrosoftEntraIdAuthenticationInfo": table({"Resource": s(), "Scope": s()})}),
}
INSTALLER_ITEM = dict(INSTALLER_ENTRY,
                      Architecture=enum(ARCHITECTURES, True),
                      InstallerUrl=s(True, URL, (1, 2048)),
                      InstallerSha256=s(True, SHA256),
                      SignatureSha256=s(pattern=SHA256),
                      MSStoreProductIdentifier=s())
INSTALLER_FIELDS = dict(COMMON, **INSTALLER_ENTRY, Installers=lst(table(INSTALLER_ITEM), 1024, True))


def check_value(where, value, rule):
    _, kind, constraint = rule
    if kind == "str":
        pattern, (low, high) = constraint
        if not isinstance(value, str):
            problem(f"{where}: {value!r} is not a string")
        elif not low <= len(value) <= high:
            problem(f"{where}: length {len(value)} is outside {low}..{high}")
        elif pattern and not re.search(pattern, value):
            problem(f"{where}: {value!r} does not match {pattern}")
    elif kind == "enum":
        if value not in constraint:
            problem(f"{where}: {value!r} is none of {', '.join(constraint)}")
    elif kind == "bool":
        if not isinstance(value, bool):
            problem(f"{where}: {value!r} is not true or false")
    elif kind == "int":
        if not isinstance(value, int) or isinstance(value, bool):
            problem(f"{where}: {value!r} is not a whole number")
    elif kind == "date":
        if not re.fullmatch(DATE, str(value)):
            problem(f"{where}: {value!r} is not a date (YYYY-MM-DD)")
    elif kind == "list":
        item_rule, max_items = constraint
        if not isinstance(value, list) or not value:
            problem(f"{where}: not a list of at least one item")
            return
        if max_items and len(value) > max_items:
            problem(f"{where}: more than {max_items} items")
        if item_rule[1] in ("str", "enum", "int") and len(set(map(str, value))) != len(value):
            problem(f"{where}: items repeat")
        for index, item in enumerate(value):
            check_value(f"{where}[{index}]", item, item_rule)
    elif kind == "map":
        check_fields(where, value, constraint)


def check_fields(where, fields, rules):
    if not isinstance(fields, dict):
        problem(f"{where}: not a mapping")
        return
    for name, rule in rules.items():
        if rule[0] and name not in fields:
            problem(f"{where}: the required field {name} is missing")
    for name, value in fields.items():
        if name not in rules:
            problem(f"{where}: {name} is no field of the schema")
        else:
            check_value(f"{where}.{name}", value, rules[name])


# --- what the artifacts hold --------------------------------------------------------------------------

def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def version_strings(image):
    """The string values of a PE image's version resource (VS_VERSIONINFO), by name."""
    start = image.find("VS_VERSION_INFO".encode("utf-16-le"))
    if start < 6:
        return {}
    strings = {}

    def walk(offset, end):
        while offset + 6 <= end:
            length, value_length, value_type = struct.unpack_from("<HHH", image, offset)
            if length == 0:
                break
            key_end = offset + 6
            while image[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = image[offset + 6:key_end].decode("utf-16-le")
            value_at = (key_end + 2 + 3) & ~3
            if value_type == 1 and value_length:
                text = image[value_at:value_at + value_length * 2].decode("utf-16-le").rstrip("\0")
                strings[key] = text
                children_at = value_at + value_length * 2
            else:
                children_at = value_at + value_length
            children_at = (children_at + 3) & ~3
            if key in ("VS_VERSION_INFO", "StringFileInfo") or re.fullmatch(r"[0-9A-Fa-f]{8}", key):
                walk(children_at, offset + length)
            offset = (offset + length + 3) & ~3

    walk(start - 6, len(image))
    return strings


def nsis_defines(script):
    """The uninstall key's name and the values written into it that are plain text."""
    text = open(script, encoding="utf-8").read()
    defines = dict(re.findall(r'^!define\s+(\w+)\s+"([^"]*)"', text, re.M))

    def expand(value):
        return re.sub(r"\$\{(\w+)\}", lambda m: defines.get(m.group(1), m.group(0)), value)
    key = expand(defines.get("UNINSTALL_KEY", ""))
    written = {name: expand(value) for name, value in
               re.findall(r'WriteRegStr\s+HKLM\s+"\$\{UNINSTALL_KEY\}"\s+"(\w+)"\s+"([^"]*)"', text)}
    return key.rsplit("\\", 1)[-1], written


# --- the checks -------------------------------------------------------------------------------------

def load_yaml(path):
    try:
        with open(path, encoding="utf-8") as f:
            return yaml.safe_load(f)
    except (OSError, yaml.YAMLError) as error:
        problem(f"{path}: {error}")
        return None


def check_sums(folder):
    sums_path = os.path.join(folder, "SHA256SUMS")
    listed = {}
    for line in open(sums_path, encoding="utf-8"):
        digest, name = line.rstrip("\n").split("  ", 1)
        listed[name] = digest
    files = sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)) and n != "SHA256SUMS")
    if sorted(listed) != files:
        problem(f"SHA256SUMS lists {sorted(listed)}, the folder holds {files}")
    for name, digest in listed.items():
        path = os.path.join(folder, name)
        if os.path.isfile(path) and sha256(path) != digest:
            problem(f"SHA256SUMS: the hash of {name} is not the file's")


def check_winget(folder, release, version, zip_exes, nsis_script):
    by_type = {}
    for name in sorted(os.listdir(folder)):
        manifest = load_yaml(os.path.join(folder, name))
        if isinstance(manifest, dict):
            by_type[manifest.get("ManifestType")] = (name, manifest)
    rules = {"version": VERSION_FIELDS, "defaultLocale": LOCALE_FIELDS, "installer": INSTALLER_FIELDS}
    for manifest_type, fields in rules.items():
        if manifest_type not in by_type:
            problem(f"winget: no {manifest_type} manifest")
            continue
        name, manifest = by_type[manifest_type]
        check_fields(f"winget/{name}", manifest, fields)
        identifier = manifest.get("PackageIdentifier")
        suffix = {"version": "", "defaultLocale": f".locale.{manifest.get('PackageLocale')}", "installer": ".installer"}
        if name != f"{identifier}{suffix[manifest_type]}.yaml":
            problem(f"winget/{name}: the file name does not follow the identifier {identifier}")
        if manifest.get("ManifestVersion") != "1.12.0":
            problem(f"winget/{name}: ManifestVersion is {manifest.get('ManifestVersion')!r}, not 1.12.0")
        if manifest.get("PackageVersion") != version:
            problem(f"winget/{name}: PackageVersion {manifest.get('PackageVersion')!r} is not the programs' {version}")
    if len(by_type) != 3 or len({m.get("PackageIdentifier") for _, m in by_type.values()}) != 1:
        problem("winget: the manifests do not share one package identifier")
    if "version" in by_type and "defaultLocale" in by_type and \
            by_type["version"][1].get("DefaultLocale") != by_type["defaultLocale"][1].get("PackageLocale"):
        problem("winget: the version manifest's DefaultLocale is not the locale manifest's")
    if "installer" not in by_type:
        return
    manifest = by_type["installer"][1]
    product_code, written = nsis_defines(nsis_script)
    kinds = set()
    for index, installer in enumerate(manifest.get("Installers") or []):
        where = f"winget installer {index}"
        get = lambda key: installer.get(key, manifest.get(key))  # noqa: E731 (root values are defaults)
        kind = get("InstallerType")
        kinds.add(kind)
        if kind is None:
            problem(f"{where}: no InstallerType, here or at the root")
        file_name = str(installer.get("InstallerUrl", "")).rsplit("/", 1)[-1]
        path = os.path.join(release, file_name)
        if not os.path.isfile(path):
            problem(f"{where}: {file_name} is not in the release")
        elif sha256(path) != str(installer.get("InstallerSha256", "")).lower():
            problem(f"{where}: InstallerSha256 is not the hash of {file_name}")
        if kind == "nullsoft":
            expected = {"Scope": "machine", "ElevationRequirement": "elevatesSelf", "ProductCode": product_code}
            for key, value in expected.items():
                if get(key) != value:
                    problem(f"{where}: {key} is {get(key)!r}, not {value!r}")
            switches = get("InstallerSwitches") or {}
            if switches.get("Silent") != "/S" or switches.get("SilentWithProgress") != "/S":
                problem(f"{where}: the silent switches are not NSIS's /S")
            entries = get("AppsAndFeaturesEntries") or [{}]
            wanted = {"DisplayName": written.get("DisplayName"), "Publisher": written.get("Publisher"),
                      "DisplayVersion": version, "ProductCode": product_code}
            for key, value in wanted.items():
                if entries[0].get(key) != value:
                    problem(f"{where}: Apps & features {key} is {entries[0].get(key)!r}; the setup writes {value!r}")
            setup_version = version_strings(open(path, "rb").read()).get("ProductVersion") if os.path.isfile(path) else None
            if setup_version != version:
                problem(f"{where}: the setup's version resource says {setup_version!r}, not {version}")
        elif kind == "zip":
            if get("NestedInstallerType") != "portable":
                problem(f"{where}: the zip's nested installer is not portable")
            nested = sorted(str(f.get("RelativeFilePath", "")).replace("\\", "/")
                            for f in get("NestedInstallerFiles") or [])
            if nested != sorted("Tarvelo/" + name for name in zip_exes):
                problem(f"{where}: the nested programs {nested} are not the zip's {sorted(zip_exes)}")
    if kinds != {"nullsoft", "zip"}:
        problem(f"winget: the installers are {sorted(map(str, kinds))}, not the setup and the zip")


# Scoop's app manifest fields (its wiki's "App Manifests" page): name -> accepted JSON types.
SCOOP_FIELDS = {
    "version": str, "description": str, "homepage": str, "license": (str, dict), "notes": (str, list),
    "url": (str, list), "hash": (str, list), "architecture": dict, "extract_dir": (str, list),
    "extract_to": (str, list), "bin": (str, list), "shortcuts": list, "persist": (str, list),
    "depends": (str, list), "suggest": dict, "env_add_path": (str, list), "env_set": dict,
    "installer": dict, "uninstaller": dict, "pre_install": (str, list), "post_install": (str, list),
    "pre_uninstall": (str, list), "post_uninstall": (str, list), "checkver": (str, dict),
    "autoupdate": dict, "innosetup": bool, "cookie": dict, "psmodule": dict, "##": (str, list),
}
SCOOP_ARCH_FIELDS = {"url", "hash", "extract_dir", "extract_to", "bin", "shortcuts", "env_add_path", "env_set",
                     "installer", "uninstaller", "pre_install", "post_install", "pre_uninstall", "post_uninstall",
                     "checkver", "persist"}
SCOOP_HASH = r"^([a-fA-F0-9]{64}|sha256:[a-fA-F0-9]{64}|sha512:[a-fA-F0-9]{128}|sha1:[a-fA-F0-9]{40}|md5:[a-fA-F0-9]{32})$"


def as_list(value):
    return value if isinstance(value, list) else [value]


def check_scoop(path, release, version, zip_names):
    where = "scoop/" + os.path.basename(path)
    try:
        manifest = json.load(open(path, encoding="utf-8"))
    except (OSError, ValueError) as error:
        problem(f"{where}: {error}")
        return
    for name, value in manifest.items():
        if name not in SCOOP_FIELDS:
            problem(f"{where}: {name} is no field Scoop documents")
        elif not isinstance(value, SCOOP_FIELDS[name]):
            problem(f"{where}: {name} has the wrong type")
    for name in ("version", "description", "homepage", "license"):
        if not manifest.get(name):
            problem(f"{where}: the required field {name} is missing")
    if manifest.get("version") != version:
        problem(f"{where}: version {manifest.get('version')!r} is not the programs' {version}")
    if not re.match(URL, str(manifest.get("homepage", ""))):
        problem(f"{where}: the homepage is no web address")
    downloads = []
    if "url" in manifest:
        downloads.append(("", manifest))
    for arch, fields in (manifest.get("architecture") or {}).items():
        if arch not in ("64bit", "32bit", "arm64"):
            problem(f"{where}: architecture {arch} is none of 64bit, 32bit, arm64")
        for name in fields:
            if name not in SCOOP_ARCH_FIELDS:
                problem(f"{where}: architecture.{arch}.{name} is no field Scoop documents there")
        downloads.append((f"architecture.{arch}.", fields))
    if not downloads:
        problem(f"{where}: no url, at the top or for an architecture")
    for prefix, fields in downloads:
        urls, hashes = as_list(fields.get("url", [])), as_list(fields.get("hash", []))
        if len(urls) != len(hashes):
            problem(f"{where}: {prefix}url has {len(urls)} addresses and {prefix}hash {len(hashes)} hashes")
        for url, digest in zip(urls, hashes):
            if not re.match(URL, url):
                problem(f"{where}: {prefix}url {url} is no web address")
            if not re.fullmatch(SCOOP_HASH, digest):
                problem(f"{where}: {prefix}hash {digest} is no hash Scoop reads")
            file_name = url.split("#", 1)[0].rsplit("/", 1)[-1]
            local = os.path.join(release, file_name)
            if not os.path.isfile(local):
                problem(f"{where}: {file_name} is not in the release")
            elif sha256(local) != digest.lower().removeprefix("sha256:"):
                problem(f"{where}: {prefix}hash is not the hash of {file_name}")
    base = manifest.get("extract_dir", "")
    inside = {name[len(base) + 1:] if base else name for name in zip_names if not base or name.startswith(base + "/")}
    bins = [entry if isinstance(entry, str) else entry[0] for entry in as_list(manifest.get("bin", []))]
    exes = sorted(name for name in inside if name.endswith(".exe") and "/" not in name)
    if sorted(bins) != exes:
        problem(f"{where}: bin is {sorted(bins)}, the zip's programs are {exes}")
    for shortcut in manifest.get("shortcuts", []):
        if not (isinstance(shortcut, list) and 2 <= len(shortcut) <= 4 and all(isinstance(x, str) for x in shortcut)):
            problem(f"{where}: shortcut {shortcut!r} is not [program, name(, arguments, icon)]")
        elif shortcut[0] not in inside:
            problem(f"{where}: the shortcut's program {shortcut[0]} is not in the zip")
    for name in as_list(manifest.get("persist", [])):
        if name not in inside:
            problem(f"{where}: persist names {name}, which the zip does not hold")
    if not manifest.get("notes"):
        problem(f"{where}: no notes")
    elif "Start with Windows" not in " ".join(as_list(manifest["notes"])):
        problem(f"{where}: the notes do not say that Start with Windows is refused")


def main():
    release = sys.argv[1]
    nsis_script = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "installer", "tarvelo.nsi")
    zips = [n for n in os.listdir(release) if n.endswith("-win64.zip")]
    if len(zips) != 1:
        print(f"FAIL: {release} holds {len(zips)} zips, not one")
        return 1
    with zipfile.ZipFile(os.path.join(release, zips[0])) as archive:
        zip_names = [n.rstrip("/") for n in archive.namelist()]
        zip_exes = [n.split("/", 1)[1] for n in zip_names if re.fullmatch(r"Tarvelo/[^/]+\.exe", n)]
        versions = {name: version_strings(archive.read("Tarvelo/" + name)).get("ProductVersion") for name in zip_exes}
    version = versions.get("tarvelo.exe")
    if not version:
        problem("the zip's tarvelo.exe has no ProductVersion")
    for name, other in versions.items():
        if other != version:
            problem(f"{name} is version {other!r}, tarvelo.exe {version!r}")
    check_sums(release)
    check_winget(os.path.join(release, "winget"), release, version, zip_exes, nsis_script)
    check_scoop(os.path.join(release, "scoop", "tarvelo.json"), release, version, zip_names)
    for line in problems:
        print("FAIL:", line)
    if not problems:
        print(f"release {version} ({', '.join(sorted(zip_exes))}): SHA256SUMS, winget and Scoop manifests check out")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
