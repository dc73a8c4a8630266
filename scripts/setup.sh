#!/usr/bin/env bash
# Installs what building (and, with --test, testing) needs and is not on the machine yet: Debian
# packages through apt-get, the page's packages through npm (the build runs `npm ci`).
set -euo pipefail

build_packages=(
  g++ cmake ninja-build pkg-config
  libasio-dev nlohmann-json3-dev libbrotli-dev libcurl4-openssl-dev libvips-dev portaudio19-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libdbusmenu-glib-dev
  libgl1-mesa-dri fonts-noto-cjk fonts-noto-color-emoji xdg-utils lsof
)
# The window, tray and end-to-end tests run on a virtual display with a session bus of their own;
# the browser tests drive Debian's Chromium.
test_packages=(
  libgtest-dev libbenchmark-dev
  webkit2gtk-driver xvfb xauth dbus dbus-x11 at-spi2-core xdotool libglib2.0-bin x11-utils libx11-dev
  imagemagick chromium xclip
)

packages=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
  packages+=("${test_packages[@]}")
fi
# The page needs Node.js 20.19 or newer; install Debian's only where there is no node at all.
if ! command -v node >/dev/null 2>&1; then packages+=(nodejs); fi
if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "[setup] installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
