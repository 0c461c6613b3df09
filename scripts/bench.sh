#!/usr/bin/env bash
# Usage: bench.sh [--build-only | NAME...]
# Runs bench/NAME_bench.cpp (all of them by default) and prints each ratio to its peer beside its target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh build test photos bench

build_only=false
[[ ${1:-} != --build-only ]] || { build_only=true; shift; }
names=("$@")
((${#names[@]} > 0)) || mapfile -t names < <(basename -s _bench.cpp bench/*_bench.cpp)

cmake --preset bench >/dev/null
cmake --build --preset bench --target "${names[@]/%/_bench}"
$build_only && exit

printf '%-44s %12s %12s %8s %8s\n' comparison ours peer ratio target
for name in "${names[@]}"; do
    "build/bench/bin/${name}_bench"
done
