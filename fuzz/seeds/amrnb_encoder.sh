# Full scale, with another mode in each frame.
printf '\x00\x08\xc0\xd0' >noise
printf '\x02\x08\x50\xd0' >square
printf '\x01\x07\xf0\xff\x34\x80' >pause
