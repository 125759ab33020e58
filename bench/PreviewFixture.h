// The records and template of the preview benchmarks: 1,000 catalogue
// records of 50 artists, and a template with all five styles, sorted and
// grouped, as a user writes one for an HTML song list.
#pragma once

#include "sonotool/audio/MPEGAudio.h"
#include "templates/TemplateStore.h"

#include <string>

namespace bench {

constexpr int Records = 1000;

inline TMPEGAudioData CatalogueRecord(int i)
{
    TMPEGAudioData data;
    data.TagId = "TAG";
    data.Artist = "Artist " + std::to_string(i * 7 % 50);
    data.Title = "Song number " + std::to_string(i);
    data.Album = "Album " + std::to_string(i % 90);
    data.Year = "1999";
    data.Genre = static_cast<std::uint8_t>(i % 80);
    data.Track = static_cast<std::uint8_t>(i % 20 + 1);
    data.Duration = static_cast<std::uint16_t>(120 + i * 37 % 3700);
    data.FileSize = 2000000 + i;
    data.Version = 1;
    data.Layer = 3;
    data.SampleRate = 44100;
    data.BitRate = 192;
    data.FileDate = 0x2A2A0000;
    data.FileName = "/music/Artist " + std::to_string(i * 7 % 50) + "/song" + std::to_string(i) + ".mp3";
    return data;
}

inline TemplateRecord FiveStyles()
{
    TemplateRecord t;
    t.Name = "Songs";
    t.Extension = ".htm";
    t.ValueEscaping = EscapeHtml;
    t.IncludeHeaderAndFooter = true;
    t.HeaderStyle = "<html><body><h1>%FC|song|songs%, %AC,L% artists, %DSF,T%</h1><table>";
    t.SortData = true;
    t.SortDataStyle = "%Artist%%Album%%Track,R,3,0%";
    t.GroupData = true;
    t.GroupDataStyle = "%Artist%";
    t.GroupHeaderStyle = "<tr><th colspan=\"5\">%GN,L%. %Artist% (%GFC|song|songs%, %GDF%)</th></tr>";
    t.BodyStyle = "<tr><td>%N%</td><td>%Title%</td><td>%Album%</td><td>%DurationForm%</td>"
                  "<td>%BR% kbit/s</td></tr>";
    t.GroupFooterStyle = "<tr><td colspan=\"5\">%GLM% MB</td></tr>";
    t.FooterStyle = "</table><p>%LMS% MB in all</p></body></html>";
    return t;
}

} // namespace bench
