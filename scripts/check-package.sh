#!/usr/bin/env bash
# Usage: check-package.sh [--update]
# Installs the library below build/ and checks it as its users meet it: the exported symbols are those of
# exported-symbols.txt (--update rewrites that list), it links no codec library, every header stands alone, and the
# example builds and runs against the installed files alone.
set -euo pipefail
cd "$(dirname "$0")/.."
# NUVOREL_JOBS, when set, is how many jobs build, test and check at once; else as many as there are cores.
jobs=${NUVOREL_JOBS:-$(nproc)}
[[ -z ${NUVOREL_JOBS:-} ]] || export CMAKE_BUILD_PARALLEL_LEVEL=$NUVOREL_JOBS
scripts/install-packages.sh build test

work=$PWD/build/package
rm -rf "$work"
cmake --preset default >/dev/null
cmake --build --preset default --target Nuvorel
cmake --install build/default --prefix "$work/prefix" >/dev/null
library=$(find "$work/prefix" -name libNuvorel.so)

nm --dynamic --defined-only --demangle --format=just-symbols "$library" | LC_ALL=C sort -u >"$work/symbols.txt"
[[ ${1:-} != --update ]] || cp "$work/symbols.txt" scripts/exported-symbols.txt
diff -u scripts/exported-symbols.txt "$work/symbols.txt"

if readelf --dynamic "$library" | grep -E 'NEEDED.*lib(av|sw|yuv|x264|opencv)'; then
    echo "The engine links a library that only the platform layer may."
    exit 1
fi

find "$work/prefix/include" -name '*.h' | sed 's/.*/#include "&"/' |
    xargs -d '\n' -n 1 -P "$jobs" bash -c \
        'g++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I "$0" -x c++ - <<<"$1"' "$work/prefix/include"

cmake -S examples -B "$work/example" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/example"
ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=320x240:d=2 -f lavfi -i sine=d=2 "$work/clip.mp4"
"$work/example/nuvorel-export" -o "$work/out.mp4" "$work/clip.mp4"
ffmpeg -v error -nostdin -xerror -i "$work/out.mp4" -f null -
echo "The package is sound: $(wc -l <"$work/symbols.txt") symbols."
