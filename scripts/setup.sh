#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev zlib1g-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth x11-utils imagemagick fonts-dejavu-core
          qt6-image-formats-plugins xdotool netpbm libpng-dev libgif-dev libqt6svg6 breeze-icon-theme
          libffi-dev pkg-config)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
