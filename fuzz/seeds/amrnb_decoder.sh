byte() { printf "\\x$(printf %02x "$1")"; }
# A storage frame of type $1 with $2 bytes after its header.
frame() { byte $(($1 * 8 + 4)); printf 'Any bits at all make a valid frame' | head -c "$2"; }

for type in 0:12 1:13 2:15 3:17 4:19 5:20 6:26 7:31 8:5; do
    { byte 0; frame "${type%:*}" "${type#*:}"; frame 15 0; frame "${type%:*}" "${type#*:}"; } >"type-${type%:*}"
done
{ byte 0; frame 8 5; for _ in {1..60}; do frame 15 0; done; frame 0 12; } >muting
{ byte 1; head -c 1000 /dev/zero; } >serial
