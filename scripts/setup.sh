#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run the application.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsimdjson-dev libcmark-gfm-dev libcmark-gfm-extensions-dev
  fonts-inter fonts-material-design-icons-iconfont fonts-noto-color-emoji fonts-noto-cjk fonts-dejavu-core
  tzdata
  desktop-file-utils appstream dpkg-dev
  clang libclang-rt-dev
  libhunspell-dev hunspell-en-us
  syncthing
)

bash "$(dirname "$0")/ensure-packages.sh" "${PACKAGES[@]}"
