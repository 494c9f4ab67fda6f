#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  libwxgtk3.2-dev libglib2.0-dev
  libpolyclipping-dev libdxflib-dev libboost-dev libflann-dev libnanoflann-dev liblz4-dev libstb-dev libeigen3-dev
  libmeshoptimizer-dev
  libgl-dev libglu1-mesa-dev freeglut3-dev libglew-dev libx11-dev libxtst-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth clang-format locales admesh libadmesh-dev ffmpeg
  libjpeg-turbo-progs
  xdg-utils shared-mime-info desktop-file-utils linuxcnc-uspace python3-ezdxf ghostscript
  libsdl2-dev libfile-mimeinfo-perl librsvg2-bin libgsf-1-dev python3-olefile
  libfontconfig-dev fonts-dejavu-core libcairo2-dev libgtk-3-dev libxext-dev
  libfreetype-dev fonts-liberation2 fonts-urw-base35 python3-fonttools
  clang llvm
  libcgal-dev
  libassimp-dev
  hershey-fonts-data
  openbox x11-utils
  libopencv-imgproc-dev libpotrace-dev
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The locale test needs a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
