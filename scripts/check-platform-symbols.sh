#!/usr/bin/env bash
# Usage: check-platform-symbols.sh [BUILD-FOLDER] [--update]
# Checks that libNuvorel.so, as built in BUILD-FOLDER (build/arm by default), leaves open exactly what a device's
# platform layer supplies: the names in platform-symbols.txt. Whatever else it uses must come from a library that it
# links itself. --update rewrites the list.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/arm}
library=$build/lib/libNuvorel.so
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
compiler=$(grep -m 1 -o '"command": "[^ ]*' "$build/compile_commands.json" | cut -d '"' -f 4)
nm=$(setting CMAKE_NM)
readelf=$(setting CMAKE_READELF)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Weak references, which the start files make, may stay open.
"$nm" --dynamic --demangle --undefined-only "$library" | sed -n 's/^ *U //p' | sed 's/@.*//' |
    LC_ALL=C sort -u >"$work/undefined.txt"

# The libraries that it links, as the compiler finds them, except the platform layer that a device replaces.
for name in $("$readelf" --dynamic "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [[ $name != libNuvorelHost.so ]] || continue
    path=$("$compiler" -print-file-name="$name")
    [[ $path == /* ]] || { echo "$name is not where the compiler looks"; exit 1; }
    "$nm" --dynamic --demangle --defined-only --format=just-symbols "$path"
done | sed 's/@.*//' | LC_ALL=C sort -u >"$work/linked.txt"

LC_ALL=C comm -23 "$work/undefined.txt" "$work/linked.txt" >"$work/open.txt"
[[ ${2:-} != --update ]] || cp "$work/open.txt" scripts/platform-symbols.txt
if ! diff -u scripts/platform-symbols.txt "$work/open.txt"; then
    echo "$library leaves open more or less than the platform supplies (+ open now, - the platform's list)."
    exit 1
fi
echo "$library leaves open only the platform's $(wc -l <"$work/open.txt") symbols."
