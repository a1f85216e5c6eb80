#!/usr/bin/env bash
# Sets up, builds and starts a program on the demo game folder: ./run.sh [tessel|ostra] [file]
# Without a display it runs under xvfb-run and saves a screenshot to build/screenshots/.
set -euo pipefail
caller_dir="$PWD"
cd "$(dirname "$0")"
program="${1:-tessel}"
[ $# -gt 0 ] && shift
case "$program" in
  tessel|ostra) ;;
  *) echo "usage: ./run.sh [tessel|ostra] [file]" >&2; exit 2 ;;
esac
args=()
if [ $# -gt 0 ]; then
  # The program starts in its own folder, so a relative file name is made absolute first.
  case "$1" in /*) args=("$1") ;; *) args=("$caller_dir/$1") ;; esac
fi

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGT_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"

# The demo installation is laid out once; later runs only refresh the programs and tools,
# so what the programs changed in it stays.
repo="$PWD"
demo="$repo/build/demo"
demo_args=("$demo" --stand-in build/tools/stand_in --program build/tessel/tessel --program build/ostra/ostra
           --program build/tools/ID2000.dll)
if [ -d "$demo/Tesselkit" ]; then
  build/tools/demo_game "${demo_args[@]}" --programs-only
else
  build/tools/demo_game "${demo_args[@]}"
fi

cd "$demo/Tesselkit"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "./$program" "${args[@]}"
fi

mkdir -p "$repo/build/screenshots"
shot="$repo/build/screenshots/$program.png"
unset QT_QPA_PLATFORM
# tessel's first start on a fresh demo shows the set-up's boxes before its window.
[ "$program" = tessel ] && export SCREENSHOT_MAIN_TITLE=TESSEL
xvfb-run -a -s "-screen 0 1280x1024x24" "$repo/scripts/screenshot.sh" "$shot" "./$program" "${args[@]}"
echo "No display: $program ran under Xvfb. Screenshot: $shot"
