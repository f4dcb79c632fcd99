#!/usr/bin/env bash
# Makes what the vendor publishes into a new folder, put in place as dist/ only when every step
# succeeded (dist/ is whole or as it was; a failing step's own words are shown):
#   jx-viruv.exe            the download a user starts (64-bit: what the download address serves)
#   jx-viruv-x86.exe        the same for 32-bit Windows
#   jx-viruv-<v>.zip        the Veded source folder, for administrators who deploy it themselves
#   jx-viruv-<v>-x86.zip    the same with the 32-bit programs
#   SHA256SUMS              one line per file of dist/ (cd dist && sha256sum -c SHA256SUMS)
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
version=$(sed -n 's/^JX_VERSION:[A-Z]*=//p' "$B/CMakeCache.txt")
if [ -z "$version" ]; then echo "release: $B has no JX_VERSION; build first" >&2; exit 1; fi
release_dir=$(sed -n 's/^JX_RELEASE_DIR:[A-Z]*=//p' "$B/CMakeCache.txt")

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
chmod 755 "$dist"
rm -rf "$final"
mv "$dist" "$final"
trap - EXIT
echo "Release $version in $final:"
ls -l "$final" | sed 1d | awk '{ printf "  %10s  %s\n", $5, $9 }'
