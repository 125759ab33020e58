// Filling a record's tag fields from an ID3v1 tag, an ID3v2 tag or both, as
// the record's read options choose.
#pragma once

#include "sonotool/audio/ID3v2.h"
#include "sonotool/audio/MPEGAudio.h"

// Fills TagId ("TAG"), Title, Artist, Album, Year, Comment, Track and Genre of
// d, and whole, from the tags the file has (either may be missing, not both).
// Each field comes from the preferred tag when that tag gives it (a text that
// is not empty, a year, a track above 0, a genre), else from the other tag.
// ID3v2 texts longer than a field keep their whole value in whole.
void ChooseTags(const TMPEGAudioData* id3v1, const TID3v2Values* id3v2, bool preferID3v2, TMPEGAudioData& d,
                TWholeTexts& whole);
