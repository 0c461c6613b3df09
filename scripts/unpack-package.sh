#!/usr/bin/env bash
# Usage: unpack-package.sh PACKAGE
# Unpacks the files of a package below build/unpacked/PACKAGE without installing it, unless they are there: a Debian
# package by its name, an npm package as npm:NAME@VERSION. Files listed in unpacked.sha256 must have their digests.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=build/unpacked/${1#npm:}
[[ ! -e $folder/.complete ]] || exit 0

echo "Unpacking $1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
as_root=()
((EUID == 0)) || as_root=(sudo)
if [[ $1 == npm:* ]]; then
    # Any npm will do; Debian's only where the machine has none, since another Node.js may own the command.
    if ! command -v npm >/dev/null; then
        "${as_root[@]}" apt-get update -qq
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
    fi
    (cd "$scratch" && npm pack --silent "${1#npm:}" >/dev/null)
    mkdir "$scratch/files"
    tar -xzf "$scratch"/*.tgz -C "$scratch/files"
else
    if ! (cd "$scratch" && apt-get download -qq "$1" 2>/dev/null); then
        # A machine that has never fetched the package lists knows no package yet.
        "${as_root[@]}" apt-get update -qq
        (cd "$scratch" && apt-get download -qq "$1")
    fi
    dpkg-deb -x "$scratch"/*.deb "$scratch/files"
fi
# The digests name their files below build/unpacked.
digests=$(grep -F "  ${folder#build/unpacked/}/" scripts/unpacked.sha256 || true)
if [[ -n $digests ]]; then
    (cd "$scratch/files" && sed "s|  ${folder#build/unpacked/}/|  |" <<<"$digests" | sha256sum --check --quiet --strict)
fi
rm -rf "$folder"
mkdir -p "$(dirname "$folder")"
mv "$scratch/files" "$folder"
touch "$folder/.complete"
