#!/usr/bin/env bash
# Installs every Debian package the build, tests, end-to-end tests and benchmarks need.
# Does nothing when everything is already there. Uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xdotool xclip imagemagick x11-utils xauth libx11-dev openbox
  fonts-open-sans fonts-dejavu-core fonts-material-design-icons-iconfont fonts-noto-color-emoji
  hyperfine time
  desktop-file-utils dpkg-dev file fakeroot
  util-linux mount
  qt6-wayland weston
  at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
fc-cache -f >/dev/null 2>&1 || true
