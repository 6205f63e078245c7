#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine needs to build and test Morvane.
# Idempotent: packages already present are left alone, JUCE is unpacked only once.
set -euo pipefail

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build pkg-config git
  gemmi-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
  xvfb xauth fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# JUCE comes from Debian's source packages. A plain install pulls in a desktop stack the plug-in
# does not use (webkit, gtk, curl, alsa), so the two packages are unpacked in place instead; their
# CMake config refers to the /usr paths of a regular install.
JUCE_CONFIG=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5/JUCEConfig.cmake
if [ ! -f "$JUCE_CONFIG" ] || [ ! -x /usr/lib/x86_64-linux-gnu/juce/juceaide ]; then
  tmp=$(mktemp -d)
  chmod 755 "$tmp"
  [ "$(id -u)" = 0 ] && chown _apt "$tmp" 2>/dev/null || true
  trap 'rm -rf "$tmp"' EXIT
  if ! apt-cache policy juce-modules-source 2>/dev/null | grep -q 'Candidate: [0-9]'; then
    $SUDO apt-get update -qq
  fi
  (cd "$tmp" && apt-get download -qq juce-modules-source juce-modules-source-data)
  for deb in "$tmp"/*.deb; do $SUDO dpkg-deb -x "$deb" /; done
fi
echo "setup: dependencies are in place"
