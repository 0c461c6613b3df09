#!/usr/bin/env bash
# Usage: unpack-package.sh PACKAGE
# Unpacks the files of a Debian package below build/unpacked/PACKAGE without installing it, unless they are there.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=build/unpacked/$1
[[ ! -e $folder/.complete ]] || exit 0

echo "Unpacking $1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! (cd "$scratch" && apt-get download -qq "$1" 2>/dev/null); then
    # A machine that has never fetched the package lists knows no package yet.
    as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    (cd "$scratch" && apt-get download -qq "$1")
fi
dpkg-deb -x "$scratch"/*.deb "$scratch/files"
rm -rf "$folder"
mkdir -p "$(dirname "$folder")"
mv "$scratch/files" "$folder"
touch "$folder/.complete"
