#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in the normal
# build, then in a build with AddressSanitizer and UndefinedBehaviorSanitizer, which also
# runs the fuzz corpus once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure

# Warnings are errors here, so that a new one cannot pass unseen.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DROTALYN_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake --build build-sanitize
# The packaging checks are not about memory errors and ran above.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -E '^(linux_package|windows_resources)$'
