signal="aevalsrc='0.3*sin(2000*t)+(random(0)-0.5)*exp(-200*mod(t,0.07))|0.2*sin(2000*t)':d=0.15"
encode() { ffmpeg -v error -nostdin -f lavfi -i "$signal" -bitexact "$@" -; }

{ printf '\x00'; encode -ar 44100 -b:a 48k -f adts; } >stereo
{ printf '\x03'; encode -ar 8000 -ac 1 -b:a 40k -f adts; } >mono
{ printf '\x00\x12\x10'; encode -ar 44100 -b:a 96k -aac_ms 1 -map 0 -c:a aac -f data; } >raw
printf '\x00ADIF\x10\x00\x00\x00\x0b\x62\x00\x00\x00\x00\x00\x00\xc8\x14\x03\xe9\x1c' >adif
printf '\x01\x8d\x89\x00\x06\x40\xa0\x1f\x48' >resilient
