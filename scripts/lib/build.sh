#!/usr/bin/env bash
# Shared by scripts/run and scripts/test: install what is missing from
# Debian's packages, then configure and build into build/.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libx11-dev libxcb1-dev
  libavformat-dev libavcodec-dev libavutil-dev
  ffmpeg
  xvfb xauth x11-utils dbus dbus-daemon python3-dbusmock openbox at-spi2-core
  librsvg2-bin appstream desktop-file-utils
  man-db parallel rsync lintian
  locales
)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local root="$1"; shift
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$root/build" --parallel "$(nproc)"
}
