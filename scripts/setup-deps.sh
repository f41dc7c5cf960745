#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those missing.
set -euo pipefail
# fonts-wine: a Tahoma with Tahoma's metrics, the font the windows are laid out in.
packages=(cmake ninja-build g++ make pkg-config ccache
          qt6-base-dev qt6-translations-l10n libsqlite3-dev libsodium-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core fonts-liberation2 fonts-wine poppler-utils
          openssl)  # openssl: the HTTPS tests make their certificate with it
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
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
