ffmpeg -v error -y -f lavfi -i color=size=16x16:duration=0.1 -c:v mpeg4 -metadata title=seed plain.mp4
printf '\0\0\0\10ftyp\0\0\0\40moov\0\0\0\30udta\0\0\0\20kqrdTRUEBLUE' >recorded.mp4
printf '\0\0\0\10mdat\0\0\0\1moov\0\0\0\0\0\0\0\60\0\0\0\40udta\0\0\0\10free\0\0\0\20kqmeWYXTLKRS' >edited.mp4
