# Small files of each video codec with AAC, one with moov first, and AMR-NB long enough to refill the windows.
encode() { ffmpeg -v error -nostdin -y "$@"; }
sources=(-f lavfi -i color=s=128x96:r=5:d=1.2 -f lavfi -i anullsrc=r=8000:cl=mono -t 1.2 -c:a aac -g 2)
encode "${sources[@]}" -c:v libx264 -bf 0 -bsf:v filter_units=remove_types=6 h264.mp4
encode "${sources[@]}" -c:v mpeg4 -bsf:v dump_extra -movflags +faststart mpeg4.mp4
encode "${sources[@]}" -c:v h263 -g 1 h263.3gp
{
    printf '#!AMR\n'
    for _ in $(seq 120); do printf '\x04twelve bytes\x0cthirteen more'; done
} | ffmpeg -v error -y -f amr -i - -c copy amr.3gp
