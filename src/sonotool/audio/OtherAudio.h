// Reading audio files that are not MPEG audio (FLAC, Ogg, MP4, WAV, AIFF,
// ASF, WavPack, TrueAudio, APE, Musepack) with TagLib, each by the TagLib
// class of the container its signature names.
#pragma once

#include "sonotool/audio/AudioSignature.h"
#include "sonotool/audio/ByteSource.h"
#include "sonotool/audio/MPEGAudio.h"

// Fills audio's record from the bytes of a file whose signature is known:
// Codec, Channels, BitsPerSample (0 for lossy codecs), SampleRate, BitRate
// (the average in kbit/s), Duration (whole seconds), Mode (single channel
// for one channel, else stereo) and the tag fields from the format's own tag
// (long texts whole in audio.Whole). Version and Layer stay 0. A file without
// tag values gets its name as the title, as an MPEG file without tag does.
// The record holds the file's name and facts already. ReadDone; ReadFailed
// when TagLib cannot read the file's audio properties, the codec is not one
// a record names or the bytes cannot be read; the record is then unchanged.
int ReadOtherAudio(TByteSource& bytes, TAudioSignature signature, TMPEGAudio& audio);
