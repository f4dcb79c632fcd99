#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the demo and the release need.
set -euo pipefail
pkgs=(cmake make ninja-build g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
      googletest wine64 fonts-wine xvfb imagemagick fonts-dejavu-core
      osslsigncode zip unzip openssl python3 python3-yaml)
missing=()
for p in "${pkgs[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
