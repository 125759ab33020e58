// A few made-up records that show what a template writes when there is
// nothing else to show it on (the template editor's preview of an empty input list).
#pragma once

class TMPEGAudioList;

inline constexpr int SampleRecordCount = 6;

// Appends the sample records: three artists, their albums, a song of over
// an hour and one without a tag, in no particular order.
void AddSampleRecords(TMPEGAudioList& list);
