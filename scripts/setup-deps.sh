#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those missing.
# With --test also those the tests need beyond the build (make test); with
# --fuzz also clang and its runtimes (libFuzzer, the sanitizers) for make fuzz;
# with --deb what a Debian package is made with (make deb).
set -euo pipefail
# fonts-wine: a Tahoma with Tahoma's metrics, the font the windows are laid out in.
packages=(cmake ninja-build g++ make pkg-config ccache
          qt6-base-dev qt6-translations-l10n libsqlite3-dev libsodium-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core fonts-liberation2 fonts-wine poppler-utils
          openssl  # openssl: the HTTPS tests make their certificate with it
          libcups2-dev  # the print service: whether a queue takes jobs
          zlib1g-dev)  # the network readers' tests make compressed replies with it
# Only for the tests: a print service of their own with a PDF printer, a
# PostScript printer and printers of wide edges, refusing jobs or on Letter;
# an X server of their own for the windows that must paint on a real display
# (Qt's X11 platform comes with libqt6gui6), and a window manager on it
# (openbox) for the windows that must be placed and framed as on a desktop.
# The installed tree's desktop entry and AppStream file are checked with
# their validators, the Debian package with lintian (cpack makes it with
# dpkg-shlibdeps and file), and the library and the fuzz targets are
# compiled with make fuzz's clang too (syntax only), and read by the checks of the
# syntax tree through clang's Python bindings (python3-clang-14).
# faketime: the tests run again under clocks set to other days; openbox: the
# window manager the windows are placed and painted under.
test_packages=(cups cups-client printer-driver-cups-pdf xvfb openbox desktop-file-utils appstream
               lintian dpkg-dev file clang faketime python3-clang-14)
# Only for make fuzz: clang, and the runtimes its -fsanitize=fuzzer and
# address/undefined link (only recommended by clang's packages, so not pulled
# in by --no-install-recommends).
fuzz_packages=(clang libclang-rt-dev)
# Only for make deb: dpkg-shlibdeps and the file command CPack reads the
# executable with.
deb_packages=(dpkg-dev file)
case "${1:-}" in
  --test) packages+=("${test_packages[@]}") ;;
  --fuzz) packages+=("${fuzz_packages[@]}") ;;
  --deb) packages+=("${deb_packages[@]}") ;;
esac
# Optional: a faster linker, installed along with a first set-up. The build
# takes it when present and links with the system's linker otherwise, so
# its absence only costs speed (and is no reason to run apt again).
optional=(mold)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  installed "$p" || missing_optional+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
echo "Installing: ${missing[*]}"
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
if [ ${#missing_optional[@]} -gt 0 ]; then
  echo "Installing (optional): ${missing_optional[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" ||
    echo "Not installed (the build goes on without): ${missing_optional[*]}"
fi
