#!/usr/bin/env bash
# Builds the page in the browser into one folder, build-web/site/, and serves it on this
# machine to try it. Installs what the build needs from Debian's packages, as the other
# scripts do.
#
#   scripts/web.sh                    build, then serve at http://127.0.0.1:8080/ (PORT=...)
#   scripts/web.sh --build [ARGS...]  build only; ARGS go to CMake
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web

build_only=false
if [[ "${1:-}" == --build ]]; then
    build_only=true
    shift
fi
# Debian's emcc runs its JavaScript tools on the machine's Node.js, with Debian's modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel "$@"
cmake --build build-web --parallel 2
echo "The site is in build-web/site/"
$build_only && exit 0
exec node web/serve.mjs build-web/site "${PORT:-8080}"
