# Few frames each, since the synthesis of every frame is most of a run's time. The lock needs five.
signal="aevalsrc='0.3*sin(2000*t)+(random(0)-0.5)*exp(-200*mod(t,0.07))|0.2*sin(2000*t)':d=0.3"
encode() { ffmpeg -v error -nostdin -f lavfi -i "$signal" -bitexact -frames:a "$@" -; }

{ printf '\x00'; encode 5 -ar 44100 -b:a 48k -metadata title=Song -write_id3v1 1 -f mp3; } >tagged
{ printf '\x29'; encode 5 -ar 22050 -ac 1 -q:a 8 -metadata album=Songs -f mp3; } >seek
{ printf '\x42'; encode 5 -ar 8000 -ac 1 -b:a 16k -id3v2_version 0 -f mp3; } >low-rate
{ printf '\x01'; encode 5 -ar 48000 -ac 1 -b:a 32k -f mp2; } >layer2
{
    printf '\x02'
    for _ in 1 2 3 4 5; do printf '\xff\xff\x24\x40%060d' 0; done
} >layer1
{ printf '\x00\xff\xfb\x10\x00%032dInfo%064d' 0 0; encode 4 -ar 44100 -b:a 32k -id3v2_version 0 -write_xing 0 -f mp3; } >info
# Another rate and layer behind the stream, without junk between.
{ printf '\x00'; encode 5 -ar 22050 -ac 1 -b:a 32k -id3v2_version 0 -f mp3; encode 3 -ar 48000 -b:a 64k -f mp2; } >joined
# A stream of 1440-byte frames behind another, in pieces that grow to a window: the header is held to be confirmed.
{
    printf '\x70'
    encode 5 -ar 44100 -b:a 128k -id3v2_version 0 -write_xing 0 -f mp3
    encode 3 -ar 32000 -ac 1 -b:a 320k -id3v2_version 0 -write_xing 0 -f mp3
} >window-frames
# Single frames of joint stereo with both extensions: MPEG-1, and the low rates.
printf '\x02\xff\xfb\x50\x70\x00\x00\x00\x10\x04\x16\x9a%0200d' 0 >intensity
printf '\x02\xff\xe3\x38\x70\x00\x04\x01\x05\xa6%0210d' 0 >low-rate-intensity
# Junk of more than a window between two frames.
printf '\x00\xff\xfb\x10\xc0%03000d\xff\xfb\x10\xc0%0200d' 0 0 >junk
# A stream that changes into free format at another rate: each frame ends where the next header stands.
{
    printf '\x00'
    encode 5 -ar 44100 -b:a 32k -id3v2_version 0 -write_xing 0 -f mp3
    for _ in 1 2 3; do printf '\xff\xfb\x04\x00' && head -c 188 /dev/zero; done
} >free-format
