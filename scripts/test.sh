#!/usr/bin/env bash
# Usage: test.sh [default|asan|tsan|arm] [CTEST-OPTION...]
# Installs what is missing, builds the preset below build/ and runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-default}
groups=(build test photos)
[[ $preset != arm ]] || groups+=(arm)
scripts/install-packages.sh "${groups[@]}"

cmake --preset "$preset"
cmake --build --preset "$preset"
[[ $preset != arm ]] || scripts/check-platform-symbols.sh "build/$preset"
ctest --preset "$preset" --parallel "${NUVOREL_JOBS:-$(nproc)}" "${@:2}"
