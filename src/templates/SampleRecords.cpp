/*
 * Fills an audio list with a fixed set of songs without reading any audio file. Each table row
 * supplies the tags, length and path of one record; the loop gives all of them the same audio
 * format and works out a file size to match.
 */
#include "templates/SampleRecords.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/lists/MPEGAudioList.h"

namespace {

struct TSample {
    const char* Artist;
    const char* Title;
    const char* Album;
    const char* Year;
    int Track;
    int Genre;
    int Seconds;
    const char* File;
};

// Rows beyond SampleRecordCount would not compile; missing ones would be zeroed, leaving a null
// File that the loop does not check.
constexpr TSample Samples[SampleRecordCount] = {
    {"The Lanterns", "Harbour Lights", "Night Ferry", "2004", 2, 13, 214, "/music/The Lanterns/02 Harbour Lights.mp3"},
    {"Mara Quist", "Slow River", "Paper Boats", "1998", 1, 8, 3725, "/music/Mara Quist/01 Slow River.mp3"},
    {"The Lanterns", "Northbound", "Night Ferry", "2004", 1, 13, 187, "/music/The Lanterns/01 Northbound.mp3"},
    {"Ostrava Brass", "Polka for Two", "Village Feast", "2011", 5, 0, 149, "/music/Ostrava Brass/05 Polka for Two.mp3"},
    {"Mara Quist", "Paper Boats", "Paper Boats", "1998", 2, 8, 262, "/music/Mara Quist/02 Paper Boats.mp3"},
    {nullptr, nullptr, nullptr, nullptr, 0, 255, 95, "/music/Unsorted/recording.mp3"},
};

} // namespace

void AddSampleRecords(TMPEGAudioList& list)
{
    for (const TSample& sample : Samples) {
        TMPEGAudioData data;
        // Artist alone decides whether the row has a tag, so a row with an Artist needs the other
        // texts too.
        if (sample.Artist) {
            data.TagId = "TAG";
            data.Artist = sample.Artist;
            data.Title = sample.Title;
            data.Album = sample.Album;
            data.Year = sample.Year;
        } else {
            data.TagId = "BAD";
        }
        data.Track = static_cast<std::uint8_t>(sample.Track);
        data.Genre = static_cast<std::uint8_t>(sample.Genre);
        data.Duration = static_cast<std::uint16_t>(sample.Seconds);
        data.Version = 1;
        data.Layer = 3;
        data.SampleRate = 44100;
        data.BitRate = 192;
        // Kilobits per second to bytes: 214 seconds give 5136000. The longest row, 3725 seconds,
        // reaches 715200000 before the division, which still fits a 32-bit int.
        data.FileSize = sample.Seconds * 192 * 1000 / 8;
        data.FileDate = 0x5A2C6000;  // 2025-01-12 12:00
        data.FileName = sample.File;
        list.AddRecord(data);
    }
}
