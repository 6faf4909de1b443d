#!/usr/bin/env bash
# Installs every Debian package that building, testing and running slownik needs.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth openbox xdotool wmctrl x11-utils imagemagick
  php-cli
  clang-14 libclang-rt-14-dev
  python3
  weston       # native Wayland compositor for the Wayland real-window tests
  mutter       # headless Wayland compositor with XWayland for the same tests
  xwayland     # X display inside Wayland sessions
  dbus         # dbus-run-session, which mutter needs
  qt6-wayland  # Qt's Wayland plugin: the strip must not end up native where X is there
  libxcb1-dev  # window-manager hints of the borderless dialogs
  python3-pyatspi  # the accessibility test reads what a screen reader sees
  desktop-file-utils  # desktop-file-validate: the launcher and autostart entries
  appstream           # appstreamcli validate: the metainfo
  dpkg-dev            # dpkg-shlibdeps: the package's dependencies (cpack -G DEB)
  lintian             # checks the package
  librsvg2-bin        # rsvg-convert: packaging/make_icon.sh renders the icon sizes
  clang-tidy cppcheck # scripts/lint.sh
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
