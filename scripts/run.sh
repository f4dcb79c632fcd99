#!/usr/bin/env bash
# The README's run command: installs what is needed, builds, prepares a demo Wine prefix
# (build/demo-prefix: the Excel double registered as Excel, a demo product family) and starts the
# package manager. With $DISPLAY set it opens on that display and runs until you close it.
# Without a display it runs under Xvfb in Wine's virtual desktop, saves a picture of its window
# to build/screenshots/packages.png and closes it again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
"$top/scripts/deps.sh"
"$top/scripts/build.sh"

export WINEPREFIX="$B/demo-prefix" HOME="$B/demo-home" WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
title="Pause/Download/Uninstall JX Products"
program='C:\ProgramData\JXPackages.exe'
robot="Z:${B//\//\\}\\bin\\robotctl.exe"

# A fresh demo prefix each run, so every run starts from the same family.
echo "Preparing the demo prefix $WINEPREFIX ..."
$server -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$HOME"
( unset DISPLAY; $wine wineboot -i >/dev/null 2>&1 ) || true
if [ -z "${DISPLAY:-}" ]; then
  # No display: Wine draws into one virtual desktop window (caption bars included) on Xvfb.
  $wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  $wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null
fi
# Debian's Wine does not find its own fonts (Marlett for the caption buttons, MS Sans Serif for
# the dialogs) in /usr/share/wine/fonts; a prefix's Fonts folder is always searched.
if [ -d /usr/share/wine/fonts ]; then cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"; fi
JX_BUILD_DIR="$B" "$top/scripts/register-excel-double.sh"
JX_BUILD_DIR="$B" "$top/scripts/demo-family.sh"
$server -w

if [ -n "${DISPLAY:-}" ]; then
  echo "Starting the package manager on $DISPLAY; close its window to end."
  $wine "$program"
  $server -w
  exit 0
fi

# Under Xvfb: the first free display number.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; $server -k 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"

echo "Starting the package manager under Xvfb ($DISPLAY) ..."
$wine "$program" &
manager=$!
rect=$($wine "$robot" rect "$title" 60000 | tr -d '\r')
shots="$B/screenshots"
mkdir -p "$shots"
import -window root "$shots/desktop.png"
/usr/bin/convert "$shots/desktop.png" -crop "$rect" +repage "$shots/packages.png"
echo "Screenshot of the window ($rect): $shots/packages.png"
$wine "$robot" close "$title" 30000
wait $manager
$server -w
