#!/usr/bin/env bash
# Validates the desktop files, installs to a prefix, builds the Debian package and checks
# its contents. As root (as in CI) it also installs the package and starts the installed
# program headless, long enough to see that it comes up.
set -euo pipefail
build_dir=$1
source_dir=$2
preview=${3:-OFF}
app_id=example.tolvern.Rotalyn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

desktop-file-validate "$source_dir/resources/platform/linux/$app_id.desktop"
# A file manager offers the program for Game Boy images and hands it the file.
grep -qx 'Exec=rotalyn %f' "$source_dir/resources/platform/linux/$app_id.desktop"
grep -qx 'MimeType=application/x-gameboy-rom;application/x-gameboy-color-rom;' \
    "$source_dir/resources/platform/linux/$app_id.desktop"
for type in application/x-gameboy-rom application/x-gameboy-color-rom; do
    grep -q "<mediatype>$type</mediatype>" "$source_dir/resources/platform/linux/$app_id.metainfo.xml"
done
appstreamcli validate --no-net "$source_dir/resources/platform/linux/$app_id.metainfo.xml"

expected=(
    bin/rotalyn
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/man/man1/rotalyn.1.gz
    share/doc/rotalyn/changelog.gz
    share/doc/rotalyn/copyright
)
for size in 16 24 32 48 64 128 256 512; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
for f in "${expected[@]}"; do
    [[ -f "$work/prefix/$f" ]] || { echo "install lacks $f"; exit 1; }
done

(cd "$work" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" >/dev/null)
deb=$(ls "$work"/rotalyn_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in "${expected[@]}"; do
    grep -q "\./usr/$f\$" <<<"$contents" || { echo "package lacks /usr/$f"; exit 1; }
done
[[ $(dpkg-deb -f "$deb" Package) == rotalyn ]]
[[ $(dpkg-deb -f "$deb" Version) == 1.1.0 ]]
# The software centre tells the same version as the package manager.
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" \
    "$source_dir/resources/platform/linux/$app_id.metainfo.xml" ||
    { echo "AppStream names another release than the package"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "package does not depend on Qt"; exit 1; }
# The preview's library, which the program loads by name: the package that holds the one
# built with, at its version or a later one, as any release of its series will do.
depends=$(dpkg-deb -f "$deb" Depends)
if [[ $preview == ON ]]; then
    library=$(readlink -f "$(dpkg -L libmgba-dev | grep '/libmgba\.so$')")
    package=$(dpkg-query -S "$library" | cut -d: -f1)
    upstream=$(dpkg-query -W -f='${Version}' "$package" | sed 's/^[0-9]*://; s/[+~-].*//')
    [[ ", $depends," == *", $package (>= $upstream),"* ]] ||
        { echo "package depends on \"$depends\", not on $package (>= $upstream)"; exit 1; }
elif [[ $depends == *libmgba* ]]; then
    echo "package without the preview depends on libmgba: $depends"
    exit 1
fi
[[ $(dpkg-deb -f "$deb" Section) == utils ]]
# Debian's own checks: any error or warning fails.
if ! findings=$(lintian --fail-on error,warning "$deb" 2>&1); then
    echo "lintian reports errors or warnings:"
    echo "$findings"
    exit 1
fi
# The manual page renders without a warning.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$source_dir/resources/platform/linux/rotalyn.1" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "the manual page has warnings: $warnings"; exit 1; }

if [[ $(id -u) -ne 0 ]]; then
    echo "not root: the package was built and checked, not installed"
    exit 0
fi
# Another program may be installing packages: wait for the package system's lock (apt-get
# does; dpkg alone would fail at once) rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -qq)
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "$deb" >/dev/null
[[ $(dpkg-query -W -f='${Status}' rotalyn) == "install ok installed" ]] ||
    { echo "the package did not install"; exit 1; }
listed=$(dpkg -L rotalyn)
for f in "${expected[@]}"; do
    grep -qx "/usr/$f" <<<"$listed" || { echo "the installed package does not list /usr/$f"; exit 1; }
done
status=0
QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/rotalyn >"$work/out.txt" 2>&1 || status=$?
DEBIAN_FRONTEND=noninteractive "${apt[@]}" remove rotalyn >/dev/null
left=$(dpkg-query -W -f='${Status}' rotalyn 2>/dev/null || true)
[[ -z $left || $left == *" not-installed" ]] || { echo "the package was not removed: $left"; exit 1; }
for f in "${expected[@]}"; do
    [[ ! -e /usr/$f ]] || { echo "removing the package left /usr/$f"; exit 1; }
done
if [[ $status -ne 124 ]]; then
    echo "the installed program ended by itself with status $status:"
    cat "$work/out.txt"
    exit 1
fi
echo "package built, installed, started and removed"
