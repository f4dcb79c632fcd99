#!/usr/bin/env bash
# The README's run command: installs what is needed, builds the deliverables and the demo's tools
# (no test program), prepares a demo Wine prefix (build/demo-prefix: the Excel double registered as
# Excel, a demo product family) and starts the package manager. With $DISPLAY set it opens on that
# display and runs until you close it. Without a display it runs under Xvfb in Wine's virtual
# desktop, saves a picture of its window to build/screenshots/packages.png and closes it again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
B=${JX_BUILD_DIR:-$top/build}
"$top/scripts/deps.sh"
"$top/scripts/build.sh" demo

. "$top/scripts/wine-env.sh"
jx_demo_prefix "$B"
title="Pause/Download/Uninstall JX Products"
program='C:\ProgramData\JXPackages.exe'
robot="Z:${B//\//\\}\\tools\\robotctl.exe"

# Without a display: Xvfb on the first free display number, from the start, so that the prefix is
# checked on the display the demo uses.
headless=
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  jx_start_xvfb
  trap 'kill $JX_XVFB 2>/dev/null || true; jx_stop_server' EXIT
fi

# A fresh demo prefix each run, so every run starts from the same family.
echo "Preparing the demo prefix $WINEPREFIX ..."
demo_setup() {
  jx_wine_fonts
  # Without a display of the user's, Wine draws into one virtual desktop window on Xvfb.
  if [ -n "$headless" ]; then jx_virtual_desktop; fi
  JX_BUILD_DIR="$B" "$top/scripts/register-excel-double.sh"
}
jx_make_prefix "$B" demo_setup
JX_BUILD_DIR="$B" "$top/scripts/demo-family.sh"
jx_wait_server

if [ -z "$headless" ]; then
  echo "Starting the package manager on $DISPLAY; close its window to end."
  "$JX_WINE" "$program"
  jx_wait_server
  exit 0
fi

echo "Starting the package manager under Xvfb ($DISPLAY) ..."
"$JX_WINE" "$program" &
manager=$!
rect=$("$JX_WINE" "$robot" rect "$title" 60000 | tr -d '\r')
shots="$B/screenshots"
mkdir -p "$shots"
import -window root "$shots/desktop.png"
/usr/bin/convert "$shots/desktop.png" -crop "$rect" +repage "$shots/packages.png"
echo "Screenshot of the window ($rect): $shots/packages.png"
"$JX_WINE" "$robot" close "$title" 30000
wait $manager
jx_wait_server
