#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in the normal
# build, then the page in a browser, then in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, which also runs the fuzz corpus once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

# The README and docs/: links and pictures that resolve, the manual page's rendering current.
python3 scripts/check-docs.py
# The translations: every marked text in the template, every catalogue complete, and each
# one as gettext's own check reads it.
python3 scripts/translations.py check
for catalogue in po/*.po; do msgfmt --check --output-file=/dev/null "$catalogue"; done

# Warnings are errors in both builds, so that a new one cannot pass unseen.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure

# The page in the browser: the library built as WebAssembly, then the page's tests, all of
# them in Debian's chromium, which compare what the page saves with what the program just
# built writes for the same choices.
scripts/web.sh --build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
npm ci --prefix web/tests --no-audit --no-fund
node --test web/tests/
# What must hold in every engine, in the two others: Firefox through WebDriver BiDi, and
# WebKit (Safari's engine), which needs a display.
ROTALYN_ENGINE=firefox node --test web/tests/engines.test.mjs
xvfb-run -a env ROTALYN_ENGINE=webkit node --test web/tests/engines.test.mjs

CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DROTALYN_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake --build build-sanitize
# The packaging checks are not about memory errors and ran above.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -E '^(linux_package|windows_resources)$'

# The Windows program: cross-built with MinGW-w64 and proven under Wine, where the Qt for
# Windows beside the repository (or at $ROTALYN_QT_ARCHIVE) is at hand.
qt_windows=${ROTALYN_QT_ARCHIVE:-$(cd .. && pwd)/shared/windows/qt6.4.2-mingw64.tar.xz}
if [[ -f $qt_windows ]]; then
    scripts/build-windows.sh --test
else
    echo "Windows: not built or tested, no Qt for Windows at $qt_windows"
fi

# Every release file into build-release/, taken from the builds above, not built again.
if [[ -f $qt_windows ]]; then
    scripts/release.sh --from-builds
else
    scripts/release.sh --from-builds --without-windows
fi
