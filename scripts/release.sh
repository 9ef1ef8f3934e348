#!/usr/bin/env bash
# Makes every release file into one folder, each named with the version, with their SHA-256
# sums: the Debian package, the Windows zip and the page's site as a zip.
#
#   scripts/release.sh [--from-builds] [--without-windows] [FOLDER]
#
# FOLDER: where the files go (build-release). Run alone, it builds what it needs through the
# usual build steps (only what changed is rebuilt). With --from-builds it builds nothing and
# takes what the build folders already hold, as the test command does after its own builds:
# ROTALYN_BUILD (build), ROTALYN_WEB_BUILD (build-web) and ROTALYN_WINDOWS_DIR
# (build-windows). --without-windows leaves out the Windows zip, for a machine without the
# Qt for Windows that scripts/build-windows.sh needs.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
cd "$src"
from_builds=false
windows=true
out="build-release"
for argument in "$@"; do
    case $argument in
        --from-builds) from_builds=true ;;
        --without-windows) windows=false ;;
        -*) echo "release.sh: unknown option $argument" >&2; exit 2 ;;
        *) out=$argument ;;
    esac
done
build=${ROTALYN_BUILD:-build}
web_build=${ROTALYN_WEB_BUILD:-build-web}
windows_dir=${ROTALYN_WINDOWS_DIR:-build-windows}

# The version the package, the program and the About window state: the project's first three
# numbers.
version=$(sed -n 's/^project(Rotalyn VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "release.sh: no version in CMakeLists.txt" >&2; exit 1; }
need() { [[ -e $1 ]] || { echo "release.sh: $1 is missing; $2" >&2; exit 1; }; }

if ! $from_builds; then
    scripts/install-deps.sh --release
    if [[ ! -f $build/CMakeCache.txt ]]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    fi
    cmake --build "$build"
    [[ $web_build == build-web ]] || { echo "release.sh: scripts/web.sh builds in build-web" >&2; exit 2; }
    scripts/web.sh --build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    if $windows; then
        ROTALYN_WINDOWS_DIR=$windows_dir scripts/build-windows.sh
    fi
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/rotalyn[-_]*
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Debian package, as the package test makes it (cpack leaves its work files where it runs).
need "$build/CPackConfig.cmake" "build the program first (scripts/run.sh or cmake --build)"
config=$(cd "$build" && pwd)/CPackConfig.cmake
(cd "$work" && cpack -G DEB --config "$config" > /dev/null)
deb=rotalyn_${version}_amd64.deb
need "$work/$deb" "cpack made $(cd "$work" && ls ./*.deb 2>/dev/null || echo nothing)"
[[ $(dpkg-deb -f "$work/$deb" Version) == "$version" ]] || { echo "release.sh: $deb is not $version" >&2; exit 1; }
cp "$work/$deb" "$out/"
files=("$deb")

# The Windows program, laid out and zipped by its build.
if $windows; then
    zip=rotalyn-$version-windows-x64.zip
    need "$windows_dir/$zip" "run scripts/build-windows.sh"
    cp "$windows_dir/$zip" "$out/"
    files+=("$zip")
fi

# The page's site, in one folder to copy to any static host.
need "$web_build/site/index.html" "run scripts/web.sh --build"
site=rotalyn-$version-web
cp -r "$web_build/site" "$work/$site"
(cd "$work" && cmake -E tar cf "$out/$site.zip" --format=zip "$site")
files+=("$site.zip")

sums=rotalyn-$version-SHA256SUMS
(cd "$out" && sha256sum "${files[@]}" > "$sums" && sha256sum --quiet -c "$sums")
echo "Release $version in $out:"
for f in "${files[@]}" "$sums"; do
    printf '  %-40s %8s KiB\n' "$f" "$(du -k "$out/$f" | cut -f1)"
done
