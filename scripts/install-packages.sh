#!/usr/bin/env bash
# Usage: install-packages.sh GROUP...
# Installs whatever is missing of the named groups of packages.txt. Uses sudo only when something is.
set -euo pipefail

missing=()
unpacked=()
while read -r group packages; do
    [[ " $* " == *" $group "* ]] || continue
    for package in $packages; do
        [[ $package != @* ]] || { unpacked+=("${package#@}"); continue; }
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
done <"$(dirname "$0")/packages.txt"
for package in "${unpacked[@]}"; do "$(dirname "$0")/unpack-package.sh" "$package"; done
((${#missing[@]} > 0)) || exit 0

echo "Installing ${missing[*]}"
as_root=()
((EUID == 0)) || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
