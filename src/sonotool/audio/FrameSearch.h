// The search for the first MPEG audio frame of a file: a frame header that a
// second header exactly one frame later, of the same version, layer and
// sample rate, confirms. The reader and the file
// kind test share it; they differ only where TFrameSearchRules says.
#pragma once

#include "sonotool/audio/ByteSource.h"

#include <cstdint>
#include <optional>

struct TFrameSearchRules {
    // A valid header whose frame reaches the end of the bytes (no byte would
    // follow it): true ends the search without a frame; false goes on behind
    // the header's four bytes.
    bool FrameReachingTheEndEndsSearch = false;
    // A confirming header that would lie past the end of the bytes: true ends
    // the search without a frame; false goes on at the candidate's next byte.
    bool SecondHeaderPastTheEndEndsSearch = true;
};

// The rules of the reader (TMPEGAudio::Read) and of the file kind test.
inline constexpr TFrameSearchRules ReaderSearchRules{.FrameReachingTheEndEndsSearch = false,
                                                     .SecondHeaderPastTheEndEndsSearch = true};
inline constexpr TFrameSearchRules KindSearchRules{.FrameReachingTheEndEndsSearch = true,
                                                   .SecondHeaderPastTheEndEndsSearch = false};

struct TConfirmedFrame {
    std::int64_t Offset = 0;         // where the first frame begins
    std::uint32_t SecondHeader = 0;  // the header word that confirmed it
    int FalseCandidates = 0;         // candidates before it that were not confirmed
};

// Searches the bytes from offset from on (their start by default), trying candidates in file order (a
// candidate is a header word that ParseHeader takes for a record of the
// source's size). Calls ProcessMessages each time a multiple of 300 bytes is
// passed. No frame when none is confirmed; throws TByteReadError when the
// source cannot be read.
std::optional<TConfirmedFrame> FindConfirmedFrame(TByteSource& bytes, const TFrameSearchRules& rules,
                                                  std::int64_t from = 0);
