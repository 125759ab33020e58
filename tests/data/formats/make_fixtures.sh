#!/usr/bin/env bash
# Writes the small audio files of every format that the tests read, with
# ffmpeg (Debian's ffmpeg 5.1), each tagged with values of its own. The files
# are committed; run this only to make them anew (the encoders' bytes may
# change with their versions, the values the tests check do not).
#
#   tests/data/formats/make_fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
command -v ffmpeg >/dev/null || { echo "needs ffmpeg (apt-get install ffmpeg)" >&2; exit 1; }

# A tone of SECONDS at RATE Hz in CHANNELS channels.
tone() { echo "sine=frequency=440:sample_rate=$1:duration=$2"; }

make() { # NAME SECONDS RATE CHANNELS ENCODER-ARGS...
  local name=$1 seconds=$2 rate=$3 channels=$4
  shift 4
  local stem=${name%.*}
  ffmpeg -v error -y -f lavfi -i "$(tone "$rate" "$seconds")" -ac "$channels" \
    -metadata title="Title of $stem" -metadata artist="Artist of $stem" \
    -metadata album="Album of $stem" -metadata date=2021 -metadata track=7 \
    -metadata genre=Jazz -metadata comment="Comment of $stem" \
    -map_metadata -1 "$@" "$name"
}

make flac16.flac 2 8000 1 -c:a flac -sample_fmt s16
make flac24.flac 1 8000 2 -c:a flac -sample_fmt s32 -bits_per_raw_sample 24
make vorbis.ogg 2 8000 1 -c:a libvorbis -q:a 0
make opus.opus 2 48000 1 -c:a libopus -b:a 8k
make speex.spx 2 8000 1 -c:a libspeex
make aac.m4a 2 8000 1 -c:a aac -b:a 16k
make alac.m4a 1 8000 1 -c:a alac -sample_fmt s16p
make pcm16.wav 1 8000 1 -c:a pcm_s16le
make pcm24.wav 1 8000 1 -c:a pcm_s24le
make pcm16.aiff 1 8000 1 -c:a pcm_s16be -write_id3v2 1
make wma.wma 2 22050 1 -c:a wmav2 -b:a 32k
make wavpack.wv 2 8000 1 -c:a wavpack
make trueaudio.tta 1 8000 1 -c:a tta
make lame.mp3 2 8000 1 -c:a libmp3lame -b:a 8k -id3v2_version 3
# Its MPEG frames in a Matroska container.
ffmpeg -v error -y -i lame.mp3 -c copy mp3.mka
# The FLAC file again: with a 40-character title whose 30th character takes
# two bytes, and with no tag at all.
ffmpeg -v error -y -i flac16.flac -c copy -metadata title="$(printf 'a%.0s' {1..29})é$(printf 'b%.0s' {1..10})" \
  flac-long-title.flac
ffmpeg -v error -y -i flac16.flac -c copy -map_metadata -1 flac-untagged.flac
# Album artist, composer, disc and track with their totals, as ffmpeg maps
# them into each format's own tag (Vorbis comments, MP4 atoms, ID3v2.4).
for name in fields.flac fields.ogg fields.opus fields.m4a fields.mp3; do
  case $name in
    *.flac) codec=(-c:a flac) ;;
    *.ogg) codec=(-c:a libvorbis -q:a 0) ;;
    *.opus) codec=(-c:a libopus -b:a 8k) ;;
    *.m4a) codec=(-c:a aac -b:a 16k) ;;
    *.mp3) codec=(-c:a libmp3lame -b:a 8k) ;;
  esac
  ffmpeg -v error -y -f lavfi -i "$(tone 8000 1)" -ac 1 -map_metadata -1 \
    -metadata title="Fields" -metadata album_artist="Various Ärtists" -metadata composer="Dvořák" \
    -metadata disc=2/3 -metadata track=7/14 "${codec[@]}" "$name"
done
ls -l
