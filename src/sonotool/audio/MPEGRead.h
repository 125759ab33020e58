// Reading an audio record from the bytes of its file.
#pragma once

#include "sonotool/audio/ByteSource.h"
#include "sonotool/audio/MPEGAudio.h"

// Fills audio's record from the bytes of its file: the header fields from the
// first confirmed frame (as its second header gives them), the Xing header's
// BitRate (-1), Duration and FrameLength, and the ID3v1 tag (without one,
// Title becomes the last component of FileName). The record holds the file's
// name and facts already, with FileSize the size of the bytes held in 32 bits.
// ReadDone; ReadFailed when no frame is confirmed, the Xing header is unusable
// or the bytes cannot be read. Each candidate that was not confirmed clears the
// record but for its name and facts, so a failed read leaves it that way.
int ReadAudioBytes(TByteSource& bytes, TMPEGAudio& audio);
