#!/usr/bin/env bash
# Usage: demo.sh [ARGUMENT...]
# Installs what is missing, builds the example and exports two generated clips. Arguments go to the example instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Configuring the build looks for GoogleTest; the tests' photographs are not needed.
"$root/scripts/install-packages.sh" build test >&2

(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target nuvorel-export >&2)
example=$root/build/default/bin/nuvorel-export
(($# == 0)) || exec "$example" "$@"

demo=$root/build/demo
mkdir -p "$demo"
ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=4 -f lavfi -i sine=440:r=48000:d=4 \
    -ac 2 -preset ultrafast "$demo/first.mp4"
ffmpeg -v error -nostdin -y -f lavfi -i mandelbrot=s=640x480:r=24 -f lavfi -i sine=660:r=22050 \
    -t 5 -q:v 3 "$demo/second.avi"
"$example" -o "$demo/demo.mp4" "$demo/first.mp4" "$demo/second.avi@1000-4000"
