signal="aevalsrc='0.3*sin(2000*t)+(random(0)-0.5)*exp(-200*mod(t,0.07))|0.2*sin(2000*t)':d=0.2"
encode() { ffmpeg -v error -nostdin -f lavfi -i "$signal" -bitexact "$@" -; }

{ printf '\x00'; encode -ar 44100 -b:a 64k -metadata title=Song -write_id3v1 1 -f mp3; } >tagged
{ printf '\x29'; encode -ar 22050 -q:a 8 -metadata album=Songs -f mp3; } >seek
{ printf '\x42'; encode -ar 8000 -ac 1 -b:a 16k -id3v2_version 0 -f mp3; } >low-rate
{ printf '\x01'; encode -ar 48000 -b:a 64k -f mp2; } >layer2
{
    printf '\x02'
    for _ in 1 2 3 4 5 6; do printf '\xff\xff\x24\x40%060d' 0; done
} >layer1
{ printf '\x00\xff\xfb\x90\x00%032dInfo%0377d' 0 0; encode -ar 44100 -b:a 32k -id3v2_version 0 -f mp3; } >info
