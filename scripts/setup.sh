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

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi
