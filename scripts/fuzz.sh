#!/usr/bin/env bash
# Usage: fuzz.sh [SECONDS|replay [TARGET...]]
# Runs the fuzz targets side by side, each from the seeds that fuzz/seeds/TARGET.sh makes. A replay, the default, is
# the corpus and a fixed series of mutations. Corpora, logs and failing inputs are kept in build/fuzz/runs/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
# NUVOREL_JOBS, when set, is how many jobs build, test and check at once; else as many as there are cores.
jobs=${NUVOREL_JOBS:-$(nproc)}
[[ -z ${NUVOREL_JOBS:-} ]] || export CMAKE_BUILD_PARALLEL_LEVEL=$NUVOREL_JOBS
scripts/install-packages.sh build fuzz

limit="-seed=1 -runs=2000"
[[ ${1:-replay} == replay ]] || limit=-max_total_time=$1
targets=("${@:2}")
((${#targets[@]} > 0)) || mapfile -t targets < <(basename -s _fuzzer.cpp fuzz/*_fuzzer.cpp)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/%/_fuzzer}"

fuzz() {
    local target=$2 run=$PWD/build/fuzz/runs/$2
    mkdir -p "$run/corpus"
    (cd "$run/corpus" && bash -eu "$OLDPWD/fuzz/seeds/$target.sh") || return 1
    if ! "build/fuzz/bin/${target}_fuzzer" $1 -timeout=25 -artifact_prefix="$run/" "$run/corpus" \
        >/dev/null 2>"$run/log"; then
        tail -n 60 "$run/log"
        echo "$target: FAILED"
        return 1
    fi
    echo "$target: $(tail -n 1 "$run/log")"
}
export -f fuzz
printf '%s\n' "${targets[@]}" | xargs -n 1 -P "$jobs" bash -c 'fuzz "$@"' - "$limit"
