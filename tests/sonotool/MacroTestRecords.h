// Records and settings shared by the style expansion tests.
#pragma once

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "text/Formatting.h"
#include "text/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// A record as the reader leaves it for a file with an ID3v1 tag.
inline TMPEGAudio TaggedRecord(std::string_view fileName, std::string_view artist, std::string_view title)
{
    TMPEGAudio audio;
    audio.Clear();
    audio.SetFileName(fileName);
    audio.Data.TagId = "TAG";
    audio.Data.Artist = artist;
    audio.Data.Title = title;
    audio.Data.Album = "";
    audio.Data.Comment = "";
    audio.Data.Year = "";
    return audio;
}

// A record as the reader leaves it for a file without tag: the file name
// (without folder) stands in Title.
inline TMPEGAudio UntaggedRecord(std::string_view fileName)
{
    TMPEGAudio audio;
    audio.Clear();
    audio.SetFileName(fileName);
    audio.Data.Title = FileNamePart(fileName);
    return audio;
}

// A registry holding the built-in catalogue, and the formatting conventions
// the examples assume ("." decimals, "," thousands, ":" time), restored after.
class MacroTest : public ::testing::Test {
protected:
    MacroTest() : saved_(FormatConventions)
    {
        RegisterBuiltInMacros(defs);
        FormatConventions.DecimalSeparator = ".";
        FormatConventions.ThousandSeparator = ",";
        FormatConventions.TimeSeparator = ":";
        FormatConventions.ShortDateFormat = "dd.mm.yyyy";
        FormatConventions.LongTimeFormat = "hh:nn:ss";
    }
    ~MacroTest() override { FormatConventions = saved_; }

    TMacroDefinitions defs;

private:
    TFormatConventions saved_;
};

// One row of an example table: a style and the text it must give.
struct StyleCase {
    const char* name;
    std::string style;
    std::string expected;
};

inline std::string PrintStyleCase(const ::testing::TestParamInfo<StyleCase>& info) { return info.param.name; }
