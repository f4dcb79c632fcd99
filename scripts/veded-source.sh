#!/usr/bin/env bash
# Builds a Veded source folder, build/veded-source/: what the folder a user installs Veded from
# holds. JXViruvSetup.exe installs everything from the folder it is started in. The programs come
# from this build: the installer and its companion library JXStats1.dll, the uninstaller
# JXViruvDel.exe, the uninstall launcher under Veded's name (JXDelete.exe copied as
# JXViruvDelete.exe) and the package manager JXPackages.exe. The product's add-ins and workbooks
# are content outside this system, so small placeholder files stand in for them. "InstallDir.exe",
# an outside program the installer starts only when it cannot write its folder, is not included.
#
# The folder is made afresh on every run. Run the installer from it in the demo prefix of
# scripts/run.sh as the README shows.
#
#   veded-source.sh [--no-build] [folder]
#
# --no-build takes the programs as the build left them (the life-cycle test, which runs inside a
# finished build); a folder argument makes the source folder there instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
build=1
if [ "${1:-}" = --no-build ]; then build=0; shift; fi
bin="$B/bin"
out=${1:-$B/veded-source}

# Only the programs the folder holds are built.
if [ $build = 1 ]; then "$top/scripts/build.sh" JXViruvSetup JXStats1 JXViruvDel JXDelete JXPackages; fi

rm -rf "$out"
mkdir -p "$out"
missing=0
# program in the build, name in the source folder, what it is
place() {
  if [ -f "$bin/$1" ]; then
    cp "$bin/$1" "$out/$2"
  else
    echo "veded-source: $bin/$1 ($3) is missing; the folder lacks $2" >&2
    missing=1
  fi
}
place JXViruvSetup.exe JXViruvSetup.exe "the installer"
place JXStats1.dll JXStats1.dll "the companion library the installer needs to start"
place JXViruvDel.exe JXViruvDel.exe "the Veded uninstaller"
place JXDelete.exe JXViruvDelete.exe "the uninstall launcher"
place JXPackages.exe JXPackages.exe "the package manager"

# Placeholders for the product's own content, each saying what it stands for. CRLF line ends, as
# Windows text files have them.
placeholder() { printf '%s\r\n' "$2 (a placeholder: the product's own file is content outside this system)" >"$out/$1"; }
placeholder JXViruv.xla "the Veded add-in"
placeholder JXPause.xla "the family's pause add-in"
placeholder JX-Viruv_T.xls "the Veded workbook template, installed as JX-Veded.xls and JX-Viruv1.xls"
placeholder ChartDeck.xls "the chart deck workbook"
placeholder ViruvWords.xls "the Veded word list workbook"
placeholder QB_Budget.xls "a sample workbook"
placeholder QB_Sales.xls "a sample workbook"

echo "Veded source folder: $out"
ls -l "$out" | sed 1d | awk '{ printf "  %8s  %s\n", $5, $9 }'
exit $missing
