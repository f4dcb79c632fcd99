#!/usr/bin/env bash
# Makes what the vendor publishes into a new folder, put in place as dist/ only when every step
# succeeded (dist/ is whole or as it was; a failing step's own words are shown):
#   jx-viruv.exe            the download a user starts (64-bit: what the download address serves)
#   jx-viruv-x86.exe        the same for 32-bit Windows
#   jx-viruv-<v>.zip        the Veded source folder, for administrators who deploy it themselves
#   jx-viruv-<v>-x86.zip    the same with the 32-bit programs
#   SHA256SUMS              one line per download and zip (cd dist && sha256sum -c SHA256SUMS)
#   winget/                 the package manager's manifest of this release, ManifestVersion 1.10.0,
#                           identifier VORN.JX-Veded, in its three files (version, defaultLocale,
#                           installer), with the hashes of the two downloads as they are in dist/
# <v> is the build setting JX_VERSION, read back from the build.
#
#   bash scripts/release.sh             installs what it needs, builds from the sources, writes dist/
#   bash scripts/release.sh --no-build  packs what the build left (the release test, inside a build)
#
# Environment:
#   JX_VEDED_CONTENT       a folder with the product's own add-ins and workbooks; without it the
#                          placeholders of scripts/veded-source.sh go in (and the command says so)
#   JX_SIGN_PFX            a PKCS#12 file (certificate and key) and a file holding its password:
#   JX_SIGN_PASSWORD_FILE  with both, every program and library of the source folders is signed
#                          (Authenticode, osslsigncode) before it is packed or zipped, and then each
#                          download; without them nothing is signed (and the command says so)
#   JX_SIGN_TIMESTAMP_URL  a time-stamp server (RFC 3161) to stamp every signature; none by default
#   JX_DOWNLOAD_URL        the address the 64-bit download is published at, as the winget manifest
#                          gives it; https://<JX_VENDOR_HOST>/downloads/vorn/jx-viruv.exe by default
#   JX_DOWNLOAD_URL_X86    the same for the 32-bit download (.../downloads/vorn/jx-viruv-x86.exe)
#   JX_DIST_DIR            where to write instead of dist/
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
dist=${JX_DIST_DIR:-$top/dist}
build=1
if [ "${1:-}" = --no-build ]; then build=0; fi

if [ $build = 1 ]; then
  "$top/scripts/deps.sh"
  "$top/scripts/build.sh" deliverables
fi
# A setting of the build, as its cache holds it.
setting() { sed -n "s/^$1:[A-Z]*=//p" "$B/CMakeCache.txt"; }
version=$(setting JX_VERSION)
if [ -z "$version" ]; then echo "release: $B has no JX_VERSION; build first" >&2; exit 1; fi
release_dir=$(setting JX_RELEASE_DIR)
host=$(setting JX_VENDOR_HOST)
if [ -z "$host" ]; then echo "release: $B has no JX_VENDOR_HOST" >&2; exit 1; fi
# The manifest's publisher is the company of the programs' version information. That is a plain
# variable of the build's sources, not a cached setting, so it is read from those sources.
deliverables_cmake="$(setting CMAKE_HOME_DIRECTORY)/cmake/JXDeliverables.cmake"
publisher=$(sed -n 's/^set(JX_COMPANY_NAME "\(.*\)")$/\1/p' "$deliverables_cmake" 2>/dev/null || true)
if [ -z "$publisher" ]; then echo "release: no JX_COMPANY_NAME in $deliverables_cmake" >&2; exit 1; fi
url64=${JX_DOWNLOAD_URL:-https://$host/downloads/vorn/jx-viruv.exe}
url32=${JX_DOWNLOAD_URL_X86:-https://$host/downloads/vorn/jx-viruv-x86.exe}
for url in "$url64" "$url32"; do
  case "$url" in
    http://?* | https://?*) ;;
    *) echo "release: a download address must start with https:// or http:// ('$url' does not)" >&2; exit 1 ;;
  esac
done

signing=0
if [ -n "${JX_SIGN_PFX:-}" ] || [ -n "${JX_SIGN_PASSWORD_FILE:-}" ]; then
  for f in "${JX_SIGN_PFX:-}" "${JX_SIGN_PASSWORD_FILE:-}"; do
    if [ ! -f "$f" ]; then echo "release: signing needs JX_SIGN_PFX and JX_SIGN_PASSWORD_FILE, each a file ('$f' is none)" >&2; exit 1; fi
  done
  signing=1
else
  echo "release: not signed (set JX_SIGN_PFX and JX_SIGN_PASSWORD_FILE to sign)"
fi
if [ -z "${JX_VEDED_CONTENT:-}" ]; then
  echo "release: the product's content is placeholders (set JX_VEDED_CONTENT to the folder of its add-ins and workbooks)"
fi

# Runs a step quietly; when it fails, its own words are shown and the release stops.
step() {
  local out
  if ! out=$("$@" 2>&1); then
    printf '%s\n' "$out" >&2
    echo "release: failed: ${1##*/}" >&2
    return 1
  fi
}

# Signs a file in place; the password is read from its file, never from a command line.
sign() {
  local stamp=()
  if [ -n "${JX_SIGN_TIMESTAMP_URL:-}" ]; then stamp=(-ts "$JX_SIGN_TIMESTAMP_URL"); fi
  rm -f "$1.signed"
  step osslsigncode sign -pkcs12 "$JX_SIGN_PFX" -readpass "$JX_SIGN_PASSWORD_FILE" -h sha256 -n "JX-Veded" \
    "${stamp[@]}" -in "$1" -out "$1.signed" || return 1
  mv "$1.signed" "$1"
}

# Everything is written into a new folder beside dist/, which becomes dist/ at the very end; a
# release that stops on the way takes its folder away again.
final=$dist
mkdir -p "$(dirname "$final")"
final=$(cd "$(dirname "$final")" && pwd)/$(basename "$final")
dist=$(mktemp -d "$(dirname "$final")/.dist-new.XXXXXX")
trap 'rm -rf "$dist"' EXIT
# Each build's source folder: made from its programs, signed, zipped, and left where the build packs it.
#   source_folder <bin folder> <release folder> <zip name>
source_folder() {
  local folder="$2/veded-source" file
  step "$top/scripts/veded-source.sh" --no-build --bin "$1" "$folder"
  if [ $signing = 1 ]; then
    # Not as a condition's part: a failing signature must stop the release.
    for file in "$folder"/*.exe "$folder"/*.dll; do
      if [ -f "$file" ]; then sign "$file"; fi
    done
  fi
  # The zip holds one folder of the zip's name, so that unpacking it makes that folder.
  rm -rf "$2/zip" && mkdir -p "$2/zip" && cp -a "$folder" "$2/zip/${3%.zip}"
  (cd "$2/zip" && zip -X -q -r "$dist/$3" "${3%.zip}")
}
source_folder "$B/bin" "$release_dir" "jx-viruv-$version.zip"
source_folder "$B/bin/x86" "$release_dir/x86" "jx-viruv-$version-x86.zip"

# The downloads, packed by the build from those folders, then signed themselves.
step cmake --build "$B" --target release_downloads
cp "$release_dir/jx-viruv.exe" "$dist/jx-viruv.exe"
cp "$release_dir/x86/jx-viruv-x86.exe" "$dist/jx-viruv-x86.exe"
if [ $signing = 1 ]; then
  sign "$dist/jx-viruv.exe"
  sign "$dist/jx-viruv-x86.exe"
fi

(cd "$dist" && sha256sum jx-viruv.exe jx-viruv-x86.exe "jx-viruv-$version.zip" "jx-viruv-$version-x86.zip" >SHA256SUMS)

# A YAML double-quoted scalar: a version such as 7.1 must stay a string, and an address may hold
# characters that mean something to YAML.
yaml_string() {
  local value=${1//\\/\\\\}
  printf '"%s"' "${value//\"/\\\"}"
}

# The winget manifest, written last: its hashes are those of the downloads exactly as they are in
# dist/, signed when signing is on. winget wants them in capitals.
#
# Scope and elevation: one entry per download, with neither a Scope nor an ElevationRequirement. The
# installer installs for whoever runs it: elevated (an administrator, the system account) it writes
# its settings and the uninstall entry under HKEY_LOCAL_MACHINE and puts the add-ins into Excel's own
# start-up folder for every user; not elevated it writes them under HKEY_CURRENT_USER, for that user
# alone. An entry marked Scope user with elevationProhibited is the one winget prefers when no scope
# is asked for, and it then refuses that entry from an elevated context (0x8A150056): every script
# that runs winget as the system account would fail. A manifest without a scope claims nothing winget
# could hold against the context it runs in.
winget_manifest() {
  local folder=$1 id=VORN.JX-Veded package=JX-Veded schema=https://aka.ms/winget-manifest
  local v sha64 sha32 arch url sha
  v=$(yaml_string "$version")
  sha64=$(sha256sum "$dist/jx-viruv.exe" | awk '{ print toupper($1) }')
  sha32=$(sha256sum "$dist/jx-viruv-x86.exe" | awk '{ print toupper($1) }')
  mkdir -p "$folder"

  cat >"$folder/$id.yaml" <<EOF
# yaml-language-server: \$schema=$schema.version.1.10.0.schema.json

PackageIdentifier: $id
PackageVersion: $v
DefaultLocale: en-US
ManifestType: version
ManifestVersion: 1.10.0
EOF

  cat >"$folder/$id.locale.en-US.yaml" <<EOF
# yaml-language-server: \$schema=$schema.defaultLocale.1.10.0.schema.json

PackageIdentifier: $id
PackageVersion: $v
PackageLocale: en-US
Publisher: $(yaml_string "$publisher")
PublisherUrl: $(yaml_string "https://$host")
PackageName: $package
PackageUrl: $(yaml_string "https://$host")
License: Proprietary
ShortDescription: Excel add-in of the JX family (Veded) with its package manager
ManifestType: defaultLocale
ManifestVersion: 1.10.0
EOF

  # /quiet: no window and no box, the outcome in the exit code. 1618 is Excel running, so that the
  # add-ins cannot be put in place (try again later); 1639 an argument the installer does not know,
  # with nothing changed. winget knows no codes of an exe installer but these. /log appends the
  # run's trace lines, boxes and code to winget's log file. A reinstall over the old version is how
  # it upgrades.
  {
    cat <<EOF
# yaml-language-server: \$schema=$schema.installer.1.10.0.schema.json

PackageIdentifier: $id
PackageVersion: $v
InstallerType: exe
InstallModes:
  - interactive
  - silent
  - silentWithProgress
InstallerSwitches:
  Silent: /quiet
  SilentWithProgress: /quiet
  Log: /log "<LOGPATH>"
ExpectedReturnCodes:
  - InstallerReturnCode: 1602
    ReturnResponse: cancelledByUser
  - InstallerReturnCode: 1603
    ReturnResponse: contactSupport
  - InstallerReturnCode: 1618
    ReturnResponse: packageInUseByApplication
  - InstallerReturnCode: 1639
    ReturnResponse: invalidParameter
UpgradeBehavior: install
ProductCode: $package
AppsAndFeaturesEntries:
  - DisplayName: $package
    Publisher: $(yaml_string "$publisher")
    DisplayVersion: $v
    ProductCode: $package
    InstallerType: exe
Installers:
EOF
    for arch in x64 x86; do
      url=$url64 sha=$sha64
      if [ $arch = x86 ]; then url=$url32 sha=$sha32; fi
      cat <<EOF
  - Architecture: $arch
    InstallerUrl: $(yaml_string "$url")
    InstallerSha256: $sha
EOF
    done
    cat <<EOF
ManifestType: installer
ManifestVersion: 1.10.0
EOF
  } >"$folder/$id.installer.yaml"
}
winget_manifest "$dist/winget"

chmod 755 "$dist"
rm -rf "$final"
mv "$dist" "$final"
trap - EXIT
echo "Release $version in $final:"
(cd "$final" && find . -type f | sed 's|^\./||' | sort | while read -r file; do
  printf '  %10s  %s\n' "$(stat -c %s "$file")" "$file"
done)
