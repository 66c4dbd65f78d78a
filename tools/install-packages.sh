#!/usr/bin/env bash
# Installs the Debian packages Kestrune's build, tests and run need (with sudo when not
# root), plus any package names given as arguments, and the de_DE.UTF-8 locale the tests
# also run under. Shared by test.sh and run.sh.
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev qt6-multimedia-dev libtinyxml-dev
          libcurl4-openssl-dev libxcb1-dev libgtest-dev libgmock-dev libbenchmark-dev
          locales xvfb openbox xdotool x11-utils xauth trayer wmctrl xclip x11-xserver-utils
          pulseaudio pulseaudio-utils desktop-file-utils clang-format ccache
          qt6-qpa-plugins dbus-daemon xfwm4)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The tests also run under a German locale, whose decimal mark is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
