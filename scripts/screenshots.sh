#!/usr/bin/env bash
# Takes the pictures in docs/ again from the programs as built: the main window, the preview
# window and the About window on a virtual X server, and the page in headless chromium (on a
# phone before and after an image is opened, and on a computer's screen with the preview
# playing). The images they show are made by the tests' own code, never a game.
#
#   scripts/screenshots.sh [FOLDER]              (docs)
#   scripts/screenshots.sh --languages [FOLDER]  (docs/languages): the main window with an
#                                                image open, its About window and the page
#                                                on a phone, in each language
#
# Needs the builds the test command makes: build/ (the program and write_gbprogram) and
# build-web/site/, and the browser tests' modules (npm ci --prefix web/tests).
set -euo pipefail
cd "$(dirname "$0")/.."
languages=()
folder=${1:-docs}
if [[ ${1:-} == --languages ]]; then
    languages=(fr de es it)
    folder=${2:-docs/languages}
    mkdir -p "$folder"
fi
out=$(cd "$folder" && pwd)
build=${ROTALYN_BUILD:-build}
for file in "$build/app/rotalyn" "$build/tests/write_gbprogram" build-web/site/index.html \
            web/tests/node_modules/playwright-core; do
    [[ -e $file ]] || { echo "screenshots.sh: $file is missing: run scripts/test.sh first" >&2; exit 1; }
done
packages=(xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core chromium)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    lock=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${lock[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node scripts/screenshots.mjs image "$work/example.gb"
"$build/tests/write_gbprogram" "$work/program.gb"

if [[ ${#languages[@]} -gt 0 ]]; then
    # shellcheck disable=SC2016 # expanded by the inner shell
    xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
        set -euo pipefail
        out=$1 program=$2 work=$3
        shift 3
        export QT_QPA_PLATFORM=xcb
        for language in "$@"; do
            LANG=${language}_$(echo "$language" | tr a-z A-Z).UTF-8 "$program" "$work/example.gb" \
                2>/dev/null & pid=$!
            main=
            for _ in $(seq 100); do
                main=$(xdotool search --onlyvisible --name "^Rotalyn\$" 2>/dev/null | head -n 1) || true
                [[ -n $main ]] && break
                sleep 0.2
            done
            xdotool windowmove --sync "$main" 0 0 || true
            sleep 2
            import -window "$main" "$out/main-window-$language.png"
            # The Help menu, by the letter its name marks in this language, then About.
            help=$(python3 -c "import re,sys; t=open(\"po/$language.po\").read(); \
print(re.search(r\"msgctxt .TfrmMain.\\nmsgid .&Help.\\nmsgstr \\\"[^&]*&(.)\", t).group(1).lower())")
            xdotool windowfocus --sync "$main" key "alt+$help" Return
            sleep 2
            about=$(xdotool search --onlyvisible --class rotalyn 2>/dev/null | grep -vx "$main" | tail -n 1)
            xdotool windowmove --sync "$about" 0 0 || true
            sleep 1
            import -window "$about" "$out/about-window-$language.png"
            kill "$pid"; wait "$pid" || true
            echo "Took the windows in $language"
        done
    ' bash "$out" "$(cd "$build/app" && pwd)/rotalyn" "$work" "${languages[@]}"
    for language in "${languages[@]}"; do
        node scripts/screenshots.mjs page-language "$out" "$work/example.gb" "$language"
    done
    echo "Pictures in $out: look at each before committing it."
    exit 0
fi

# The windows, each taken alone (no window manager draws a frame) once it has painted.
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
    set -euo pipefail
    out=$1 program=$2 work=$3
    export QT_QPA_PLATFORM=xcb
    window() {
        local id
        for _ in $(seq 100); do
            id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
            [[ -n $id ]] && { echo "$id"; return 0; }
            sleep 0.2
        done
        echo "no window titled \"$1\"" >&2
        return 1
    }
    # Placed where the screen holds the whole window (a box is centred on the main window).
    take() {
        xdotool windowmove --sync "$1" 0 0 || true
        sleep 2
        import -window "$1" "$2"
        echo "Took $2"
    }

    "$program" "$work/example.gb" 2>/dev/null & pid=$!
    main=$(window Rotalyn)
    take "$main" "$out/main-window.png"
    xdotool windowfocus --sync "$main" key alt+h Return
    take "$(window About)" "$out/about-window.png"
    kill "$pid"; wait "$pid" || true

    "$program" "$work/program.gb" 2>/dev/null & pid=$!
    main=$(window Rotalyn)
    xdotool windowfocus --sync "$main" key F5
    preview=$(window "Title Screen Preview")
    take "$preview" "$out/preview-window.png"
    kill "$pid"; wait "$pid" || true
' bash "$out" "$(cd "$build/app" && pwd)/rotalyn" "$work"

node scripts/screenshots.mjs page "$out" "$work/example.gb" "$work/program.gb"
echo "Pictures in $out: look at each before committing it."
