#!/usr/bin/env bash
# The release command inside a finished build (scripts/release.sh --no-build), on Linux: run
# unsigned with the placeholders, then signed with a throwaway certificate made here, with a
# content folder of the vendor's files and with download addresses of its own. Each run's dist/
# holds exactly the two downloads, the two zips, SHA256SUMS (of those four) and the winget manifest,
# named with the build's JX_VERSION; SHA256SUMS checks; the 32-bit files are 32-bit by their
# headers; signed, every program and library verifies with the certificate, in the zips and outside,
# and the downloads carry the signed programs; unsigned, none carries a signature and the command
# says so. The manifest (winget_check.py) names the build's version, the addresses of the run (the
# defaults on the vendor's host unsigned, JX_DOWNLOAD_URL and JX_DOWNLOAD_URL_X86 signed) and the
# hashes of the downloads as that run's dist/ holds them.
#   release_check.sh <source folder> <build folder>
set -u
top=$1
B=$2
. "$(dirname "$0")/pe_tables.sh"
work="$B/release-check"
rm -rf "$work"
mkdir -p "$work"
status=0
fail() { echo "FAIL: $*"; status=1; }
version=$(sed -n 's/^JX_VERSION:[A-Z]*=//p' "$B/CMakeCache.txt")
host=$(sed -n 's/^JX_VENDOR_HOST:[A-Z]*=//p' "$B/CMakeCache.txt")
expected="SHA256SUMS
jx-viruv-$version-x86.zip
jx-viruv-$version.zip
jx-viruv-x86.exe
jx-viruv.exe
winget"
# What SHA256SUMS names: the downloads and the zips.
summed=$(echo "$expected" | grep -v '^SHA256SUMS$\|^winget$')
python3 -c 'import yaml' 2>/dev/null || fail "python3 has no yaml module to read the winget manifest (scripts/deps.sh installs python3-yaml)"

# release <name> [VAR=value...]: runs the release into $work/<name>, its output into $work/<name>.out
release() {
  local name=$1
  shift
  if ! env "$@" JX_BUILD_DIR="$B" JX_DIST_DIR="$work/$name" bash "$top/scripts/release.sh" --no-build >"$work/$name.out" 2>&1; then
    fail "the $name release failed:"; sed 's/^/    /' "$work/$name.out"
  fi
}

# The programs and libraries of a dist/, each zip unpacked beside it: "<file> <64|32>" lines.
programs() {
  local dist=$1 zip
  echo "$dist/jx-viruv.exe 64"
  echo "$dist/jx-viruv-x86.exe 32"
  for zip in "$dist"/*.zip; do
    local into="$work/unzipped/${zip##*/}"
    rm -rf "$into" && mkdir -p "$into" && unzip -q "$zip" -d "$into"
    local bits=64
    case "$zip" in *-x86.zip) bits=32 ;; esac
    find "$into" -type f \( -name '*.exe' -o -name '*.dll' \) | sort | sed "s/\$/ $bits/"
  done
}

# check_dist <dist> <signed: yes|no> <64-bit download address> <32-bit download address>
check_dist() {
  local dist=$1 signed=$2
  local names
  names=$(ls "$dist" | sort)
  [ "$names" = "$expected" ] || fail "$dist holds $(echo $names), not $(echo $expected)"
  (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match $dist"
  [ "$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort)" = "$summed" ] ||
    fail "SHA256SUMS names $(awk '{ print $2 }' "$dist/SHA256SUMS" | tr '\n' ' ')"
  # Its own FAIL lines name the file and the field.
  python3 "$(dirname "$0")/winget_check.py" "$dist" "$version" "$host" "$3" "$4" ||
    fail "the winget manifest of $dist is not the release's"
  local count=0 file bits
  while read -r file bits; do
    count=$((count + 1))
    local machine
    machine=$(pe_machine "$file")
    if [ "$bits" = 32 ] && [ "$machine" != 014c ]; then fail "$file: machine $machine, not i386"; fi
    if [ "$bits" = 64 ] && [ "$machine" != 8664 ]; then fail "$file: machine $machine, not x86-64"; fi
    local verify
    verify=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$file" 2>&1)
    if [ "$signed" = yes ]; then
      grep -q 'Signature verification: ok' <<<"$verify" || { fail "$file does not verify:"; sed 's/^/    /' <<<"$verify"; }
    elif grep -q 'Signature verification: ok' <<<"$verify"; then
      fail "$file carries a signature in an unsigned release"
    fi
  done < <(programs "$dist")
  # Two downloads and five programs in each of the two zips.
  [ $count = 12 ] || fail "$dist: $count programs and libraries, not 12"
}

# A throwaway certificate and its password file (never a command line's argument).
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=JX release check" 2>/dev/null || fail "openssl made no certificate"
head -c 18 /dev/urandom | base64 >"$work/password"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.pfx" \
  -passout "file:$work/password" || fail "openssl made no PKCS#12 file"

release unsigned
grep -qx 'release: not signed (set JX_SIGN_PFX and JX_SIGN_PASSWORD_FILE to sign)' "$work/unsigned.out" ||
  fail "the unsigned release does not say so"
grep -q '^release: the product.s content is placeholders' "$work/unsigned.out" ||
  fail "the release with placeholders does not say so"
check_dist "$work/unsigned" no "https://$host/downloads/vorn/jx-viruv.exe" "https://$host/downloads/vorn/jx-viruv-x86.exe"
unzip -p "$work/unsigned/jx-viruv-$version.zip" "jx-viruv-$version/JXViruv.xla" | grep -q placeholder ||
  fail "the unsigned zip does not hold the placeholder add-in"

# The vendor's content: every name of the list, and a sample of another name.
mkdir -p "$work/content"
for name in JXViruv.xla JXPause.xla JX-Viruv_T.xls ChartDeck.xls ViruvWords.xls QB_Forecast.xls; do
  echo "the vendor's $name" >"$work/content/$name"
done
url64="https://downloads.example.test/vorn/$version/jx-viruv.exe?from=winget"
url32="https://downloads.example.test/vorn/$version/jx-viruv-x86.exe?from=winget"
release signed JX_SIGN_PFX="$work/cert.pfx" JX_SIGN_PASSWORD_FILE="$work/password" JX_VEDED_CONTENT="$work/content" \
  JX_DOWNLOAD_URL="$url64" JX_DOWNLOAD_URL_X86="$url32"
if grep -q 'not signed\|placeholders' "$work/signed.out"; then fail "the signed release with content says otherwise"; fi
check_dist "$work/signed" yes "$url64" "$url32"
for name in JXViruv.xla QB_Forecast.xls; do
  [ "$(unzip -p "$work/signed/jx-viruv-$version-x86.zip" "jx-viruv-$version-x86/$name")" = "the vendor's $name" ] ||
    fail "the signed zip does not hold the vendor's $name"
done
if unzip -l "$work/signed/jx-viruv-$version.zip" | grep -q QB_Budget; then fail "the vendor's zip holds a placeholder sample"; fi
# Each download carries the signed programs of its zip, byte for byte.
for pair in "jx-viruv.exe jx-viruv-$version.zip" "jx-viruv-x86.exe jx-viruv-$version-x86.zip"; do
  set -- $pair
  for file in "$work/unzipped/$2"/*/*.exe "$work/unzipped/$2"/*/*.dll; do
    python3 -c 'import sys; sys.exit(0 if open(sys.argv[1], "rb").read() in open(sys.argv[2], "rb").read() else 1)' \
      "$file" "$work/signed/$1" || fail "$1 does not carry the signed ${file##*/} of $2"
  done
done

# A signing that fails (a wrong password): the command fails and says so in the signing tool's own
# words, writes no dist/ (nor leaves its new folder), and neither password is in what it says.
head -c 18 /dev/urandom | base64 >"$work/wrong-password"
if env JX_SIGN_PFX="$work/cert.pfx" JX_SIGN_PASSWORD_FILE="$work/wrong-password" JX_BUILD_DIR="$B" \
  JX_DIST_DIR="$work/signing-fails" bash "$top/scripts/release.sh" --no-build >"$work/signing-fails.out" 2>&1; then
  fail "a release whose signing fails ends with success"
fi
[ -e "$work/signing-fails" ] && fail "a release whose signing fails wrote $work/signing-fails"
ls -A "$work" | grep -q '^\.dist-new' && fail "a release whose signing fails left its new folder in $work"
grep -q 'release: failed: osslsigncode' "$work/signing-fails.out" || fail "the failed signing is not named"
[ "$(grep -vc '^release: ' "$work/signing-fails.out")" -gt 0 ] || fail "the signing tool's own words are not shown"
for password in "$work/password" "$work/wrong-password"; do
  grep -qF "$(cat "$password")" "$work/signing-fails.out" && fail "the output shows a password ($password)"
done
# A download address winget cannot fetch from stops the release before it packs anything.
if env JX_DOWNLOAD_URL_X86="downloads.example.test/jx-viruv-x86.exe" JX_BUILD_DIR="$B" \
  JX_DIST_DIR="$work/bad-address" bash "$top/scripts/release.sh" --no-build >"$work/bad-address.out" 2>&1; then
  fail "a release with a download address of no scheme ends with success"
fi
[ -e "$work/bad-address" ] && fail "a release with a download address of no scheme wrote $work/bad-address"
grep -q "^release: a download address .*'downloads.example.test/jx-viruv-x86.exe'" "$work/bad-address.out" ||
  fail "the release does not name the download address it refuses"
# A failed release leaves a dist/ that was there as it was.
cp -a "$work/signed" "$work/kept"
env JX_SIGN_PFX="$work/cert.pfx" JX_SIGN_PASSWORD_FILE="$work/wrong-password" JX_BUILD_DIR="$B" \
  JX_DIST_DIR="$work/kept" bash "$top/scripts/release.sh" --no-build >/dev/null 2>&1
diff -r "$work/signed" "$work/kept" >/dev/null || fail "a failed release changed the dist/ that was there"

# What the check made is read by nothing after it: it goes when the check passed, and stays to be
# looked at when it failed.
[ $status = 0 ] && rm -rf "$work"
[ $status = 0 ] && echo "ok: unsigned and signed releases of $version, each with its downloads, zips, checksums and winget manifest; a failed signing writes nothing"
exit $status
