#!/usr/bin/env bash
# Builds a Veded source folder, build/veded-source/: what the folder a user installs Veded from
# holds, file by file as download/veded-source.txt lists it. JXViruvSetup.exe installs everything
# from the folder it is started in. The programs come from this build; the product's add-ins and
# workbooks are content outside this system: the folder named by JX_VEDED_CONTENT gives them (every
# file of it goes in, and it must hold each add-in and workbook of the list), and without it small
# placeholder files stand in for them.
#
# The folder is made afresh on every run. Run the installer from it in the demo prefix of
# scripts/run.sh as the README shows; the build packs such a folder into jx-viruv.exe, and
# scripts/release.sh makes the published ones.
#
#   veded-source.sh [--no-build] [--bin <folder>] [folder]
#
# --no-build takes the programs as the build left them (the life-cycle test, the build's own
# packing step); --bin takes them from another folder than build/bin (build/bin/x86 for the 32-bit
# folder); a folder argument makes the source folder there instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
list="$top/download/veded-source.txt"
build=1
bin="$B/bin"
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0; shift ;;
    --bin) bin=$2; shift 2 ;;
    *) break ;;
  esac
done
out=${1:-$B/veded-source}
content=${JX_VEDED_CONTENT:-}

# The list's rows of one kind: "<name> <rest>" lines.
rows() { awk -v kind="$1" '$1 == kind { $1 = ""; sub(/^ +/, ""); print }' "$list"; }

# Only the programs the folder holds are built.
if [ $build = 1 ]; then
  mapfile -t targets < <(rows program | awk '{ sub(/\.[^.]*$/, "", $2); print $2 }')
  "$top/scripts/build.sh" "${targets[@]}"
fi

rm -rf "$out"
mkdir -p "$out"
missing=0
while read -r name file what; do
  if [ -f "$bin/$file" ]; then
    cp "$bin/$file" "$out/$name"
  else
    echo "veded-source: $bin/$file ($what) is missing; the folder lacks $name" >&2
    missing=1
  fi
done < <(rows program)

if [ -n "$content" ]; then
  # The vendor's files as they are; none may take the place of a program.
  if [ ! -d "$content" ]; then echo "veded-source: JX_VEDED_CONTENT=$content is not a folder" >&2; exit 1; fi
  for path in "$content"/*; do
    [ -f "$path" ] || continue
    name=${path##*/}
    if [ -e "$out/$name" ]; then echo "veded-source: $path would replace the program $name; left out" >&2; missing=1; continue; fi
    cp "$path" "$out/$name"
  done
  while read -r name what; do
    if [ ! -f "$out/$name" ]; then echo "veded-source: $content has no $name ($what)" >&2; missing=1; fi
  done < <(rows content)
else
  # Placeholders, each saying what it stands for. CRLF line ends, as Windows text files have them.
  while read -r name what; do
    printf '%s\r\n' "$what (a placeholder: the product's own file is content outside this system)" >"$out/$name"
  done < <(rows content; rows sample)
fi

echo "Veded source folder: $out"
ls -l "$out" | sed 1d | awk '{ printf "  %8s  %s\n", $5, $9 }'
exit $missing
