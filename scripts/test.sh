#!/usr/bin/env bash
# Usage: test.sh [default|asan|tsan|arm] [CTEST-OPTION...]
# Installs what is missing, builds the preset below build/ and runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# NUVOREL_JOBS, when set, is how many jobs build, test and check at once; else as many as there are cores.
jobs=${NUVOREL_JOBS:-$(nproc)}
[[ -z ${NUVOREL_JOBS:-} ]] || export CMAKE_BUILD_PARALLEL_LEVEL=$NUVOREL_JOBS

preset=${1:-default}
groups=(build test photos)
[[ $preset != arm ]] || groups+=(arm)
scripts/install-packages.sh "${groups[@]}"

cmake --preset "$preset"
cmake --build --preset "$preset"
[[ $preset != arm ]] || scripts/check-platform-symbols.sh "build/$preset"
ctest --preset "$preset" --parallel "$jobs" "${@:2}"
