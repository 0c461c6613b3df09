# 160 samples of an expression in t.
samples() { ffmpeg -v error -nostdin -f lavfi -i "aevalsrc='$1':s=8000" -af atrim=end_sample=160 -f s16le -; }
byte() { printf "\\x$(printf %02x "$1")"; }

samples 'random(0)*2-1' >noise
samples 'sgn(sin(2*PI*100*t+0.01))' >square
samples '0.3*sin(2*PI*450*t)' >tone

{
    byte 0
    for size in 0:12 1:13 2:15 3:17 4:19 5:20 6:26 7:31 15:0 8:5 15:0; do
        byte $((${size%:*} * 8 + 4))
        head -c "${size#*:}" noise
    done
} >storage
{ byte 1; head -c 1000 /dev/zero; } >serial
for signal in noise square tone; do
    { byte 2; for mode in 0 1 2 3 4 5 6 7; do byte $mode; cat $signal; done; } >"switching-$signal"
done
{ byte 3; byte 55; cat tone; byte 247; head -c 320 /dev/zero; byte 8; cat noise; } >pause
rm noise square tone
