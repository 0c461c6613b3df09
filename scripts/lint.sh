#!/usr/bin/env bash
# Usage: lint.sh [FOLDER...]
# Checks the format of every source, and runs clang-tidy over the library, the host platform and the example.
set -euo pipefail
cd "$(dirname "$0")/.."
# NUVOREL_JOBS, when set, is how many jobs build, test and check at once; else as many as there are cores.
jobs=${NUVOREL_JOBS:-$(nproc)}
[[ -z ${NUVOREL_JOBS:-} ]] || export CMAKE_BUILD_PARALLEL_LEVEL=$NUVOREL_JOBS
scripts/install-packages.sh build test lint

sources() { git ls-files --cached --others --exclude-standard -- "${@:2}" | grep -E "$1"; }

sources '\.(cpp|h)$' "$@" | xargs -r clang-format --dry-run --Werror
cmake --preset default >/dev/null
sources '^(engine|porting|codecs|platform|examples)/.*\.cpp$' "$@" |
    xargs -r -n 4 -P "$jobs" clang-tidy -p build/default --quiet 2> >(grep -v ' generated\.$' >&2)
echo "Format and clang-tidy are clean."
