still() { ffmpeg -v error -nostdin -y -f lavfi -i "testsrc=s=$1" -frames:v 1 "${@:2}"; }

still 16x16 -pix_fmt yuvj420p even.jpg
still 17x9 -pix_fmt yuvj444p odd.jpg
still 2x64 -pix_fmt yuvj422p thin.jpg
for format in rgb24 rgba rgb48be rgba64be gray ya8 monob pal8; do
    still 9x7 -pix_fmt $format $format.png
done
still 12x8 -flags +ildct interlaced.png

# The first again, with an Exif orientation.
{
    printf '\xFF\xD8\xFF\xE1\x00\x22Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0'
    tail -c +3 even.jpg
} >turned.jpg
