#!/usr/bin/env bash
# Usage: install-packages.sh GROUP...
# Installs whatever is missing of the named groups of packages.txt. Uses sudo only when something is.
set -euo pipefail

# Without an architecture a name means the machine's own, or a package for all of them.
installed() {
    local architecture=${1#*:} states
    [[ $1 == *:* ]] || architecture="$(dpkg --print-architecture)|all"
    states=$(dpkg-query -W -f '${Architecture} ${db:Status-Status}\n' "$1" 2>/dev/null) || return 1
    grep -qxE "($architecture) installed" <<<"$states"
}

missing=()
unpacked=()
while read -r group packages; do
    [[ " $* " == *" $group "* ]] || continue
    for package in $packages; do
        [[ $package != @* ]] || { unpacked+=("${package#@}"); continue; }
        installed "$package" || missing+=("$package")
    done
done <"$(dirname "$0")/packages.txt"
for package in "${unpacked[@]}"; do "$(dirname "$0")/unpack-package.sh" "$package"; done
((${#missing[@]} > 0)) || exit 0

echo "Installing ${missing[*]}"
as_root=()
((EUID == 0)) || as_root=(sudo)
# A package named <package>:<architecture> installs beside the machine's own (Debian's multiarch) once dpkg knows
# that architecture; the update below then fetches its lists.
for package in "${missing[@]}"; do
    [[ $package == *:* ]] || continue
    architecture=${package#*:}
    known=$(dpkg --print-architecture; dpkg --print-foreign-architectures)
    grep -qx "$architecture" <<<"$known" || "${as_root[@]}" dpkg --add-architecture "$architecture"
done
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
