#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping those already present.
set -euo pipefail
packages=(g++ cmake ninja-build pkgconf ccache lld
          qt6-base-dev libqt6opengl6-dev qt6-serialport-dev qt6-charts-dev libqrcodegencpp-dev
          libgtest-dev libgmock-dev fonts-dejavu-core ca-certificates
          qt6-translations-l10n
          ffmpeg libavcodec-extra)   # voice messages: WAV to AMR-NB (libavcodec-extra has the encoder)
if [ "${1:-}" = "--test" ]; then
  packages+=(xvfb xauth socat openssl clang libclang-rt-14-dev)
  packages+=(python3)   # reads the event list's CSV back with its csv module
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
