#!/usr/bin/env python3
"""The winget manifest of a release's dist/ (scripts/release.sh writes it into dist/winget/).

    winget_check.py <dist> <JX_VERSION> <JX_VENDOR_HOST> <x64 download address> <x86 download address>

Reads the three files with a YAML parser, as winget would, and checks what the programs fix: the
identity and version in all three, the required fields, each installer's address and the hash of the
download it names as that file is in <dist>, the silent and log switches, the exit codes, the
uninstall entry, and that no entry claims a scope or an elevation requirement. Prints one FAIL line
per fault, naming the file and the field, and ends with 1 when there was any.
"""
import hashlib
import os
import sys

import yaml

IDENTIFIER = "VORN.JX-Veded"
PUBLISHER = "VORN"
PACKAGE = "JX-Veded"
MANIFEST_VERSION = "1.10.0"
LOCALE = "en-US"
SCHEMA = "https://aka.ms/winget-manifest.{}.1.10.0.schema.json"

# The three files: name -> its ManifestType and the fields winget cannot do without.
FILES = {
    IDENTIFIER + ".yaml": ("version", [
        "PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"]),
    IDENTIFIER + ".locale." + LOCALE + ".yaml": ("defaultLocale", [
        "PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
        "ShortDescription", "ManifestType", "ManifestVersion"]),
    IDENTIFIER + ".installer.yaml": ("installer", [
        "PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"]),
}
INSTALLER_FIELDS = ["Architecture", "InstallerUrl", "InstallerSha256"]
# Architecture -> the download of dist/ it installs.
DOWNLOADS = {"x64": "jx-viruv.exe", "x86": "jx-viruv-x86.exe"}
RETURN_CODES = {1602: "cancelledByUser", 1603: "contactSupport", 1618: "packageInUseByApplication",
                1639: "invalidParameter"}
# The installer installs for whoever runs it, elevated or not: an entry that claims a scope or an
# elevation requirement is one winget may refuse in the context it runs in (a Scope user entry with
# elevationProhibited, which it prefers when no scope is asked for, fails every elevated run).
UNCLAIMED = ("Scope", "ElevationRequirement")

faults = []


def fail(file, field, what):
    faults.append("FAIL: winget/{}: {}: {}".format(file, field, what))


def expect(file, field, got, want):
    # Compared as they are parsed: a version written as 7.1 unquoted would come back a number.
    if got != want:
        fail(file, field, "{!r}, not {!r}".format(got, want))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest().upper()


def main():
    dist, version, host, url_x64, url_x86 = sys.argv[1:6]
    urls = {"x64": url_x64, "x86": url_x86}
    folder = os.path.join(dist, "winget")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if names != sorted(FILES):
        fail("", "files", "{} holds {}, not {}".format(folder, names, sorted(FILES)))

    manifests = {}
    for name, (kind, required) in FILES.items():
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        header = "# yaml-language-server: $schema=" + SCHEMA.format(kind)
        if text.splitlines()[:1] != [header]:
            fail(name, "header", "the first line is not {!r}".format(header))
        try:
            doc = yaml.safe_load(text)
        except yaml.YAMLError as e:
            fail(name, "YAML", "does not parse: {}".format(str(e).replace("\n", " ")))
            continue
        if not isinstance(doc, dict):
            fail(name, "YAML", "is not a mapping")
            continue
        manifests[name] = doc
        for field in required:
            if field not in doc:
                fail(name, field, "missing")
        expect(name, "ManifestType", doc.get("ManifestType"), kind)
        expect(name, "ManifestVersion", doc.get("ManifestVersion"), MANIFEST_VERSION)
        expect(name, "PackageIdentifier", doc.get("PackageIdentifier"), IDENTIFIER)
        expect(name, "PackageVersion", doc.get("PackageVersion"), version)

    version_file, locale_file, installer_file = FILES
    doc = manifests.get(version_file)
    if doc is not None:
        expect(version_file, "DefaultLocale", doc.get("DefaultLocale"), LOCALE)

    doc = manifests.get(locale_file)
    if doc is not None:
        expect(locale_file, "PackageLocale", doc.get("PackageLocale"), LOCALE)
        expect(locale_file, "Publisher", doc.get("Publisher"), PUBLISHER)
        expect(locale_file, "PackageName", doc.get("PackageName"), PACKAGE)
        expect(locale_file, "License", doc.get("License"), "Proprietary")
        expect(locale_file, "PackageUrl", doc.get("PackageUrl"), "https://" + host)
        expect(locale_file, "PublisherUrl", doc.get("PublisherUrl"), "https://" + host)
        if not isinstance(doc.get("ShortDescription"), str) or len(doc.get("ShortDescription")) < 3:
            fail(locale_file, "ShortDescription", "{!r} is no description".format(doc.get("ShortDescription")))

    doc = manifests.get(installer_file)
    if doc is not None:
        check_installers(installer_file, doc, version, urls, dist)

    for line in faults:
        print(line)
    return 1 if faults else 0


def check_installers(name, doc, version, urls, dist):
    installers = doc.get("Installers")
    if not isinstance(installers, list) or not installers:
        fail(name, "Installers", "{!r} is no list of installers".format(installers))
        return
    downloads = {arch: sha256(os.path.join(dist, file)) for arch, file in DOWNLOADS.items()}
    archs = set()
    for i, entry in enumerate(installers):
        field = "Installers[{}]".format(i)
        if not isinstance(entry, dict):
            fail(name, field, "is not a mapping")
            continue
        for key in INSTALLER_FIELDS:
            if key not in entry:
                fail(name, field + "." + key, "missing")

        # A field of the manifest's root holds for every installer that does not give its own.
        def effective(key):
            return entry.get(key, doc.get(key))

        arch = entry.get("Architecture")
        if arch not in DOWNLOADS:
            fail(name, field + ".Architecture", "{!r}, not one of {}".format(arch, sorted(DOWNLOADS)))
        else:
            expect(name, field + ".InstallerUrl", entry.get("InstallerUrl"), urls[arch])
            # winget compares the hash of what it downloaded; the manifest gives it in capitals.
            expect(name, field + ".InstallerSha256 (of {})".format(DOWNLOADS[arch]),
                   entry.get("InstallerSha256"), downloads[arch])
        expect(name, field + ".InstallerType", effective("InstallerType"), "exe")
        modes = effective("InstallModes") or []
        for mode in ("silent", "silentWithProgress"):
            if mode not in modes:
                fail(name, field + ".InstallModes", "{!r} lacks {}".format(modes, mode))
        switches = effective("InstallerSwitches") or {}
        for switch in ("Silent", "SilentWithProgress"):
            expect(name, field + ".InstallerSwitches." + switch, switches.get(switch), "/quiet")
        expect(name, field + ".InstallerSwitches.Log", switches.get("Log"), '/log "<LOGPATH>"')
        codes = {}
        for code in effective("ExpectedReturnCodes") or []:
            if isinstance(code, dict):
                codes[code.get("InstallerReturnCode")] = code.get("ReturnResponse")
        for code, response in RETURN_CODES.items():
            expect(name, field + ".ExpectedReturnCodes[{}]".format(code), codes.get(code), response)
        expect(name, field + ".UpgradeBehavior", effective("UpgradeBehavior"), "install")
        entries = effective("AppsAndFeaturesEntries")
        if not isinstance(entries, list) or len(entries) != 1 or not isinstance(entries[0], dict):
            fail(name, field + ".AppsAndFeaturesEntries", "{!r} is not the one uninstall entry".format(entries))
        else:
            for key, want in (("DisplayName", PACKAGE), ("Publisher", PUBLISHER), ("DisplayVersion", version),
                              ("ProductCode", PACKAGE)):
                expect(name, field + ".AppsAndFeaturesEntries[0]." + key, entries[0].get(key), want)
        for key in UNCLAIMED:
            if effective(key) is not None:
                fail(name, field + "." + key, "{!r}: the installer installs for whoever runs it".format(effective(key)))
        if arch in archs:
            fail(name, field + ".Architecture", "{} is listed twice".format(arch))
        archs.add(arch)
    for arch in DOWNLOADS:
        if arch not in archs:
            fail(name, "Installers", "no {} installer".format(arch))


if __name__ == "__main__":
    sys.exit(main())
