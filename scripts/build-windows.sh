#!/usr/bin/env bash
# Cross-builds Rotalyn for 64-bit Windows with Debian's MinGW-w64 and the Qt for Windows kept
# in shared/windows, lays the program out beside its DLLs and zips it. With --test it also
# runs the test suite, the command line and the window under Wine (on Xvfb: no display needed).
# Installs from Debian's packages whatever is missing. Usage:
#   scripts/build-windows.sh [--test]
# ROTALYN_WINDOWS_DIR: where the build, Qt, the Wine prefix and the zip go (build-windows).
# ROTALYN_QT_ARCHIVE, ROTALYN_MGBA_ARCHIVE, ROTALYN_TOOLCHAIN: Qt and libmgba for Windows and
# the CMake toolchain file (../shared/windows beside the repository).
# ROTALYN_LINUX_BUILD: the Linux build whose preview the Windows one must match (build).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=${ROTALYN_WINDOWS_DIR:-$src/build-windows}
shared=$(cd "$src/.." && pwd)/shared/windows
qt_archive=${ROTALYN_QT_ARCHIVE:-$shared/qt6.4.2-mingw64.tar.xz}
mgba_archive=${ROTALYN_MGBA_ARCHIVE:-$shared/mgba-0.10.1-mingw64.tar.xz}
toolchain=${ROTALYN_TOOLCHAIN:-$shared/mingw-w64-x86_64-posix.cmake}
test=false
[[ "${1:-}" == "--test" ]] && test=true
step() { echo "== $* (at ${SECONDS}s)"; }

# MinGW-w64 compiles; Debian's own Qt gives the host tools (moc, rcc, uic); Wine runs the
# build's picture converter and, with --test, the tests.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev
          qt6-base-dev-tools wine64 xz-utils)
if $test; then
    packages+=(xvfb xauth x11-utils fonts-dejavu-core fonts-crosextra-carlito python3-pefile
               xdotool imagemagick libmgba-dev)
fi
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    lock=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${lock[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"
fi

step "Qt and libmgba for Windows, fonts and the Wine prefix"
mkdir -p "$work"
work=$(cd "$work" && pwd)
qt=$work/qt6-mingw
if [[ ! -d $qt || $qt_archive -nt $qt ]]; then
    rm -rf "$qt"
    tar -xJf "$qt_archive" -C "$work"
    touch "$qt"
fi
[[ -f $mgba_archive ]] || { echo "No libmgba at $mgba_archive (ROTALYN_MGBA_ARCHIVE)"; exit 1; }
# The archive holds one folder (mgba-0.10.1-mingw64); the build asks the library in it its
# version.
mgba_folder=$(tar -tJf "$mgba_archive" | awk -F/ 'NR == 1 { print $1 }')
[[ -n $mgba_folder && $mgba_folder != . && $mgba_folder != .. ]] \
    || { echo "Unexpected libmgba archive: $mgba_archive"; exit 1; }
mgba=$work/$mgba_folder
if [[ ! -d $mgba || $mgba_archive -nt $mgba ]]; then
    rm -rf "$mgba"
    tar -xJf "$mgba_archive" -C "$work"
    touch "$mgba"
fi

# Wine runs Windows programs of the build: it finds the DLLs through WINEPATH, passes
# WINEQT_* on as QT_* (and drops the host's QT_*), and makes no menu entries.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
mingw_runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
mingw_lib=/usr/x86_64-w64-mingw32/lib
fonts=$work/fonts
mkdir -p "$fonts"
ln -sf /usr/share/fonts/truetype/dejavu/*.ttf "$fonts"/
[[ -d /usr/share/fonts/truetype/crosextra ]] && ln -sf /usr/share/fonts/truetype/crosextra/*.ttf "$fonts"/
cat > "$work/wine-run" <<EOF
#!/bin/sh
export WINEPREFIX='$work/wineprefix' WINEDEBUG=-all
export WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
export WINEPATH='$(winpath "$qt/bin");$(winpath "$mingw_runtime");$(winpath "$mingw_lib")'
export WINEQT_QPA_PLATFORM="\${WINEQT_QPA_PLATFORM:-offscreen}"
export WINEQT_QPA_FONTDIR='$(winpath "$fonts")' WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_LOGGING_RULES='qt.qpa.*=false'
exec /usr/lib/wine/wine64 "\$@"
EOF
chmod +x "$work/wine-run"
if [[ ! -f $work/wineprefix/system.reg ]]; then
    echo "Creating the Wine prefix"
    WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d' \
        /usr/lib/wine/wine64 wineboot -i
fi
# Ends this prefix's Wine server, and with it anything left running in the prefix.
trap 'WINEPREFIX=$work/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

step "Configuring and building"
build=$work/build
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$qt;$mgba" -DCMAKE_FIND_ROOT_PATH="$qt;$mgba" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$work/wine-run" -DBUILD_TESTING="$($test && echo ON || echo OFF)"
if $test; then
    cmake --build "$build" --parallel 2
else
    cmake --build "$build" --parallel 2 --target rotalyn rotalyn_console
fi

step "Laying out and zipping"
# The layout windeployqt would make, and the licences that come with the DLLs.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=\([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$build/CMakeCache.txt")
name=rotalyn-$version-windows-x64
stage=$work/stage/$name
rm -rf "$work/stage" && mkdir -p "$stage/platforms" "$stage/styles" "$stage/licenses/Qt" \
    "$stage/licenses/libmgba"
strip=x86_64-w64-mingw32-strip
$strip -o "$stage/rotalyn.exe" "$build/rotalyn.exe"
$strip -o "$stage/rotalyn.com" "$build/rotalyn.com"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$stage/"
for dll in "$mingw_runtime/libstdc++-6.dll" "$mingw_runtime/libgcc_s_seh-1.dll" \
           "$mingw_lib/libwinpthread-1.dll"; do
    $strip -o "$stage/$(basename "$dll")" "$dll"
done
cp "$mgba/bin/libmgba.dll" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$src/LICENSE" "$stage/LICENSE.txt"
cp "$qt"/LICENSES/*.txt "$stage/licenses/Qt/"
cat > "$stage/licenses/Qt/SOURCE.txt" <<'EOF'
The Qt libraries here (Qt6Core, Qt6Gui, Qt6Widgets and the two plugins) are Qt 6.4.2 under
the GNU LGPL version 3 (see LGPL-3.0-only.txt). They were built from Debian 12's source
package qt6-base 6.4.2+dfsg-10 (https://sources.debian.org/src/qt6-base/6.4.2+dfsg-10/)
with Debian's MinGW-w64 compilers, changed in one line: the windows platform plugin asks for
the DirectWrite font database only where Qt Gui was built with Direct2D. You may replace
these DLLs with your own build of the same Qt version.
EOF
# MPL-2.0 asks that the library's source be available: SOURCE.txt says where it is.
cp "$mgba/LICENSE" "$stage/licenses/libmgba/LICENSE.txt"
cp "$mgba/SOURCE.txt" "$stage/licenses/libmgba/SOURCE.txt"
cp "$mgba"/licenses/* "$stage/licenses/libmgba/"
# The recipe that SOURCE.txt points to, kept beside the archive.
recipe=$(dirname "$mgba_archive")/build-mgba.sh
[[ -f $recipe ]] && cp "$recipe" "$stage/licenses/libmgba/"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licenses/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64.txt"
zip=$work/$name.zip
rm -f "$zip"
(cd "$work/stage" && cmake -E tar cf "$zip" --format=zip "$name")
echo "Made $zip ($(du -k "$zip" | cut -f1) KiB)"

# A window program, and its console twin that a command prompt waits for.
[[ $(x86_64-w64-mingw32-objdump -p "$stage/rotalyn.exe") == *"(Windows GUI)"* ]]
[[ $(x86_64-w64-mingw32-objdump -p "$stage/rotalyn.com") == *"(Windows CUI)"* ]]
$test || exit 0

step "The tests under Wine"
# The tests under Wine, with offscreen windows.
# Wine now and then fails to start a process on a loaded machine; a test that fails twice
# fails.
ctest --test-dir "$build" --output-on-failure --timeout 300 --repeat until-pass:2

step "The laid-out program under Wine"
# The laid-out program, finding nothing but what lies beside it.
run_laid_out() {
    env -u WINEPATH WINEPREFIX="$work/wineprefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d' /usr/lib/wine/wine64 "$@"
}
checks=$work/checks
rm -rf "$checks" && mkdir -p "$checks"
# The image that tests/romfixture.h builds by default: a pattern, "R" and the title-screen data.
python3 - "$checks/fixture.gb" <<'EOF'
import sys
data = bytearray((i * 7 + 3) & 0xFF for i in range(0x8000))
data[0x13C] = ord("R")
data[0x4399] = 0x99
data[0x4588:0x4597] = bytes([0xB0, 0xB1, 0x54, 0x15, 0x83, 0x01, 0x2A, 0x40, 0x0F, 0x03, 0xBE,
                             0x85, 0x16, 0x13, 0x4C])
checksum = 0
for b in data[0x134:0x14D]:
    checksum = (checksum - b - 1) & 0xFF
data[0x14D] = (checksum + 1) & 0xFF
open(sys.argv[1], "wb").write(data)
EOF
cp "$checks/fixture.gb" "$checks/Pokémon łódź ポケモン.gb"
cd "$checks"
for program in rotalyn.exe rotalyn.com; do
    [[ $(run_laid_out "$stage/$program" --version) == "rotalyn $version" ]]
    [[ $(run_laid_out "$stage/$program" --show "Pokémon łódź ポケモン.gb") == *$'\nfirst: Bulbasaur\n'* ]]
    status=0
    run_laid_out "$stage/$program" --show missing.gb 2>/dev/null || status=$?
    [[ $status -eq 1 ]]
    # A patch on standard output arrives byte for byte (0x0A is Exeggutor's byte).
    run_laid_out "$stage/$program" --set first=exeggutor --patch - fixture.gb > patch.ips
    [[ $(od -An -tx1 patch.ips | tr -d ' \n') == 504154434800439900010a454f46 ]]
done
echo "Command line under Wine: output, exit status and a patch on standard output as on Linux"

# The preview: the tests' own program's title screen, pixel for pixel as the Linux program
# draws it with the same version of the library.
linux_build=${ROTALYN_LINUX_BUILD:-$src/build}
if [[ ! -f $linux_build/CMakeCache.txt ]]; then
    cmake -S "$src" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$linux_build" --parallel 2 --target rotalyn write_gbprogram
"$linux_build/tests/write_gbprogram" program.gb
"$linux_build/app/rotalyn" --set first=mew --preview linux.png program.gb > /dev/null
same_pixels() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }
for program in rotalyn.com rotalyn.exe; do
    run_laid_out "$stage/$program" --set first=mew --preview - program.gb > windows.png
    same_pixels linux.png windows.png || { echo "$program: not the Linux preview"; exit 1; }
done
# The library is taken from the program's folder alone: one of another version in the
# current folder and on PATH is never loaded, whether the program has its own or not.
mkdir -p elsewhere
cp "$build/libmgba_standin.dll" elsewhere/libmgba.dll
cp -r "$stage" without-library
rm without-library/libmgba.dll
cd elsewhere
with_path() { WINEPATH=$(winpath "$checks/elsewhere") run_laid_out "$@"; }
with_path "$stage/rotalyn.com" --set first=mew --preview - ../program.gb > windows.png
same_pixels ../linux.png windows.png || { echo "the preview used another library"; exit 1; }
status=0
message=$(with_path "$checks/without-library/rotalyn.com" --preview - ../program.gb \
          2>&1 > /dev/null) || status=$?
[[ $status -eq 1 && $message == *"emulation library"*"libmgba.dll) is missing."* ]] \
    || { echo "without its library: $status $message"; exit 1; }
cd "$checks"
echo "Preview under Wine: the title screen as on Linux, the library from the program's folder only"

# The window on a virtual X server, with the Windows platform plugin from the layout, asked
# for at a prompt: rotalyn.com hands the file to rotalyn.exe and returns at once. Its boxes
# and windows are found by the titles the program gives them. The prefix's Wine server
# and desktop began without a display: they are ended first.
python3 -c 'import sys; open(sys.argv[1], "wb").write(bytes(0x13C) + b"X" + bytes(0x7EC3))' \
    invalid.gb
cp program.gb "Pokémon łódź ポケモン program.gb"
# Whether a picture of the screen (a PPM on standard input) shows the program's title
# screen: its 160 pixels drawn three times as wide, all black and white, in eight bars of 16
# that spell one of the species the program shows (Mew first, then its table).
cat > bars.py <<'END'
import re, sys
shown = {0x15, 0xB0, 0xB1, 0x54, 0x83, 0x01, 0x2A, 0x40, 0x0F, 0x03, 0xBE, 0x85, 0x16, 0x13,
         0x4C, 0x99}
data = sys.stdin.buffer.read()
header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
width, height = int(header[1]), int(header[2])
pixels = data[header.end():]
for y in range(height):
    row = [pixels[i:i + 3] for i in range(y * width * 3, (y + 1) * width * 3, 3)]
    x = 0
    while x < width:
        start = x
        while x < width and row[x] in (b"\0\0\0", b"\xff\xff\xff"):
            x += 1
        if x - start == 480:
            bars = [set(row[start + 48 * bit:start + 48 * (bit + 1)]) for bit in range(8)]
            if all(len(bar) == 1 for bar in bars):
                byte = sum(128 >> bit for bit in range(8) if bars[bit] == {b"\0\0\0"})
                if byte in shown:
                    sys.exit(0)
        x += 1
sys.exit(1)
END
WINEPREFIX=$work/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null || true
# shellcheck disable=SC2016 # expanded by the inner shell
WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d' \
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
    wine=$0 program=$1 screenshot=${2:-preview-under-wine.png}
    window() {
        for _ in $(seq 60); do
            xwininfo -root -tree | grep -q "\"$1\"" && return 0
            sleep 1
        done
        echo "no window titled \"$1\""
        return 1
    }
    # A refused file: its warning box.
    timeout 60 "$wine" "$program" invalid.gb || { echo "rotalyn.com did not return"; exit 1; }
    window Warning || exit 1
    /usr/lib/wine/wineserver -k
    # The test program, and on F5 the preview with its title screen drawn.
    timeout 60 "$wine" "$program" "Pokémon łódź ポケモン program.gb" || exit 1
    window Rotalyn || exit 1
    xdotool search --name "^Rotalyn\$" windowfocus --sync key F5
    window "Title Screen Preview" || exit 1
    # The screen as a whole: Wine keeps hidden windows of the same title beside the shown one.
    drawn=false
    for _ in $(seq 60); do
        if import -window root -depth 8 ppm:- | python3 bars.py; then drawn=true; break; fi
        sleep 1
    done
    import -window root "$screenshot"
    $drawn || { echo "the preview window shows no title screen"; exit 1; }
    /usr/lib/wine/wineserver -k' /usr/lib/wine/wine64 "$stage/rotalyn.com" "${ROTALYN_SCREENSHOT:-}" \
    2>/dev/null
echo "Window under Wine on Xvfb: a box and two windows by their own titles, the preview drawn"
step "Done"
