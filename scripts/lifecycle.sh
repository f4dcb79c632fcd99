#!/usr/bin/env bash
# The family's life cycle across the five programs, on a machine of its own (tests/lifecycle/lifecycle_test.cpp):
# an Office and the Zadavo product installed, the user's own files; Veded installed from its
# download (jx-viruv.exe started from the user's Downloads folder), the package manager started
# from the desktop shortcut, Veded paused and activated, Zadavo uninstalled from the package
# manager, Veded uninstalled from the start menu; then the machine compared with how it was, and
# the residue list printed.
#
#   bash scripts/lifecycle.sh           installs what is needed, builds, and runs the life cycle
#                                       under Xvfb in Wine's virtual desktop, saving a picture of
#                                       every window and box a user sees, in order, to
#                                       build/screenshots/lifecycle/, and a contact sheet of them
#   bash scripts/lifecycle.sh --ctest   the life-cycle test of the test suite (CTest runs it inside
#                                       a finished build): the same run under the null driver, in
#                                       a copy of the fresh test prefix
#   --office microsoft365               (with either) the machine has 64-bit Microsoft 365 instead
#                                       of 32-bit Office 2007 ("--office office2007", the default)
#   --standard-user                     (with either) a user without administrator rights: Excel's
#                                       start-up folder may not be changed (Linux's immutable mark,
#                                       chattr +i, plays it; it needs root), the settings at the user
#                                       root; the suite runs it on Microsoft 365
#   --user NAME                         (with either) the same for a user of that name,
#                                       in a prefix made for that user: Wine names the profile
#                                       folder C:\users\NAME after the Unix user, with APPDATA,
#                                       USERPROFILE and every shell folder under it (the suite runs
#                                       it for "Łukasz", outside the test prefix's code page 1252)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
mode=pictures
office=office2007
user=
standard_user=
while [ $# -gt 0 ]; do
  case "$1" in
    --ctest) mode=ctest ;;
    --office) office=${2:?--office needs office2007 or microsoft365}; shift ;;
    --user) user=${2:?--user needs a name}; shift ;;
    --standard-user) standard_user=1 ;;
    *) echo "lifecycle.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
case "$office" in
  office2007) machine= ;;
  microsoft365) machine=-$office ;;
  *) echo "lifecycle.sh: no machine with Office \"$office\" (office2007, microsoft365)" >&2; exit 2 ;;
esac
export JX_LIFECYCLE_OFFICE=$office
export JX_LIFECYCLE_STANDARD_USER=${standard_user:-0}

if [ $mode = pictures ]; then
  "$top/scripts/deps.sh"
  "$top/scripts/build.sh" demo test_lifecycle
fi
. "$top/scripts/wine-env.sh"
# Each machine in a folder of its own, so that the suite's life-cycle tests can run side by side.
root="$B/lifecycle/$mode$machine${standard_user:+-standard-user}${user:+-user}"
jx_use_prefix "$root/wineprefix" "$root/home"
if [ -n "$user" ]; then export USER="$user" LOGNAME="$user" JX_LIFECYCLE_USER="$user"; fi
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# A machine of its own, made afresh on every run.
jx_stop_server
# A run that was killed may have left the immutable mark on the machine's Excel folder.
[ -d "$root" ] && { chattr -R -f -i "$root" 2>/dev/null || true; }
rm -rf "$root"
mkdir -p "$root/marks" "$HOME"
if [ $mode = ctest ] && [ -z "$user" ]; then
  # The test prefix of this run (null driver, the Excel double registered as Excel), copied as the
  # slots are: Wine's own files shared with it through hard links, everything else its own.
  jx_copy_prefix "$B/wineprefix" "$WINEPREFIX"
elif [ $mode = ctest ]; then
  # The test prefix's kind, made for this user (the test prefix's profile folder is another's);
  # Wine's own files that are the test prefix's byte for byte are then shared with it.
  jx_make_prefix "$B" jx_test_kind "$top" "$B"
  jx_wait_server
  if [ -d "$B/wineprefix/drive_c" ]; then jx_share_wine_files "$B/wineprefix" "$WINEPREFIX"; fi
else
  # Pictures: under Xvfb, on the first free display number, from the start, so that the prefix is
  # checked on the display the life cycle uses.
  jx_start_xvfb
  trap 'kill $JX_XVFB 2>/dev/null || true; jx_stop_server' EXIT
  pictures_setup() {
    # Wine draws into one virtual desktop window on Xvfb.
    jx_wine_fonts
    jx_virtual_desktop
    JX_BUILD_DIR="$B" "$top/scripts/register-excel-double.sh"
  }
  jx_make_prefix "$B" pictures_setup
  jx_wait_server
fi
# A user's Windows has a folder of its own for each of the user's shell folders; Wine links them all
# to one Linux folder (the copied prefix's even to another prefix's home).
# (The junctions are relative links inside the prefix and stay.)
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ] && [ ! -L "${link%/*}" ] && [[ $(readlink "$link") == /* ]]; then rm "$link" && mkdir "$link"; fi
done

# The download the user starts, as this build made it (unsigned).
export JX_VEDED_DOWNLOAD JX_LIFECYCLE_MARKS
JX_VEDED_DOWNLOAD=$(windows_path "$B/downloads/jx-viruv.exe")
JX_LIFECYCLE_MARKS=$(windows_path "$root/marks")
program="$B/tests/test_lifecycle.exe"

if [ $mode = ctest ]; then
  unset DISPLAY
  trap jx_stop_server EXIT
  jx_start_server
  "$JX_WINE" "$program"
  exit $?
fi

# Pictures: on the Xvfb display started above.
shots="$B/screenshots/lifecycle$machine"
rm -rf "$shots"
mkdir -p "$shots"
export JX_LIFECYCLE_PICTURES
JX_LIFECYCLE_PICTURES=$(windows_path "$shots")
jx_start_server
status=0
"$JX_WINE" "$program" || status=$?

# Each picture as PNG, and one contact sheet of all of them in order, named after their steps.
for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] || continue
  /usr/bin/convert "$bmp" "${bmp%.bmp}.png" && rm "$bmp"
done
if compgen -G "$shots/[0-9]*.png" >/dev/null; then
  labels=()
  for png in "$shots"/[0-9]*.png; do
    name=${png##*/}
    labels+=(-label "${name%.png}" "$png")
  done
  # The labels in DejaVu Sans (fonts-dejavu-core): ImageMagick's default font is not installed.
  /usr/bin/montage "${labels[@]}" -tile 3x -geometry +12+12 -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    -pointsize 13 -background '#f4f4f4' \
    "$shots/contact-sheet.png"
  echo "Pictures of the life cycle: $shots/ (contact sheet: $shots/contact-sheet.png)"
fi
exit $status
