# ffmpeg's headers with user data and a group of VOPs, plain headers, and a short video header.
ffmpeg -v error -nostdin -y -f lavfi -i color=s=32x32:d=0.04 -vf setsar=7/5 -c mpeg4 -f m4v ffmpeg.m4v
printf '\0\0\1\xb0\x03\0\0\1\xb5\x09\0\0\1\0\0\0\1\x20\x80\x84\x40\x03\xf1\x82\xc2\x09\x0a\x31' >plain.m4v
printf '\0\0\1\0\0\0\x80\x02\x08' >short.m4v
