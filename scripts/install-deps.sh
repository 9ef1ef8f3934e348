#!/usr/bin/env bash
# Installs from Debian's packages whatever the build (and, with --test, the test suite;
# with --web, the page in the browser alone; with --release, the Debian package too) needs
# and the machine lacks. Asks apt only when something is missing.
set -euo pipefail

# python3 compiles the translations in po/ into the build; Qt's own translations give its
# file dialogs the user's language.
desktop=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
         qt6-qpa-plugins fonts-dejavu-core fonts-crosextra-carlito xdg-utils
         libxdamage-dev libmgba-dev python3 qt6-translations-l10n)
# The library as WebAssembly: Debian's emscripten brings its own clang and prebuilt
# system libraries, so nothing is fetched while building.
web=(cmake ninja-build emscripten python3)
case "${1:-}" in
    --web)
        packages=("${web[@]}")
        ;;
    --release)
        # cpack's Debian package reads the libraries' dependencies with dpkg-shlibdeps.
        packages=("${desktop[@]}" dpkg-dev file)
        ;;
    --test)
        # The browser tests drive Debian's chromium, firefox-esr and WebKitGTK's MiniBrowser
        # (through WebKitWebDriver, on a virtual display).
        packages=("${desktop[@]}" "${web[@]}" xauth binutils-mingw-w64-x86-64 python3-pefile
                  desktop-file-utils appstream dpkg-dev file clang libclang-rt-14-dev lintian
                  man-db chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb gettext)
        ;;
    *)
        packages=("${desktop[@]}")
        ;;
esac
# The page's server and its tests run on Node.js. A machine that has its own build of it,
# with its npm, keeps it: Debian's nodejs package would replace it.
if [[ "${1:-}" == --web || "${1:-}" == --test ]] && ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
# Another install may hold the package system's lock: wait for it rather than fail.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
