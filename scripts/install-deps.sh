#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Carvello needs.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  clang libclang-rt-14-dev \
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 libqt6network6 qtkeychain-qt6-dev \
  libgl-dev libxkbcommon-dev libxcb1-dev libxcb-xkb-dev libxcb-xtest0-dev libx11-dev \
  libcanberra-dev sound-theme-freedesktop \
  libicu-dev libsqlite3-dev libplist-dev libical-dev \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  zip unzip libglib2.0-bin iso-codes libphonenumber-dev \
  khard python3-vobject vdirsyncer radicale khal todoman xvfb dbus-daemon libdbus-1-dev \
  adwaita-icon-theme libqt6svg6 qt6-pdf-dev \
  >/dev/null
