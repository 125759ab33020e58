// The style expander: a fuzzed style with fuzzed user macros, expanded for a
// record (ExpandText) and in a run context (ExpandRunText), each plain and
// compiled; the compiled form must give the plain one byte for byte, and no
// expansion may pass the size bound.
//
// Input: the style, then up to eight user macros, each "NAME=CONTENTS" led
// by one byte that picks its alignment, capitalisation, length and pad.
#include "FuzzSupport.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/ListMacros.h"
#include "sonotool/macros/MacroDefinitions.h"

namespace {
constexpr std::size_t MaxUserMacros = 8;

// The built-in catalogue, with the clock items fixed so that the plain and
// the compiled expansion can be compared.
TMacroDefinitions& Definitions()
{
    static TMacroDefinitions* defs = [] {
        auto* d = new TMacroDefinitions;
        RegisterBuiltInMacros(*d);
        for (int i = 0; i < d->Count(); ++i)
            if (d->Item(i).Kind == mkSystem)
                d->Rebind(i, [](const TMPEGAudio&, std::string& v) { v.assign("12:34:56"); }, d->Item(i).Length);
        return d;
    }();
    return *defs;
}

const TMPEGAudio& Record()
{
    static const TMPEGAudio record = [] {
        TMPEGAudio audio;
        audio.Clear();
        audio.SetFileName("/music/Abba/Dancing Queen.mp3");
        audio.Data.TagId = "TAG";
        audio.Data.Artist = "ABBA";
        audio.Data.Title = "dancing queen (live)";
        audio.Data.Album = "%A%";
        audio.Data.Duration = 231;
        audio.Data.FileSize = 5000000;
        return audio;
    }();
    return record;
}

TMacro UserMacro(std::string_view part)
{
    const unsigned char options = part.empty() ? 0 : static_cast<unsigned char>(part.front());
    if (!part.empty())
        part.remove_prefix(1);
    const std::size_t equals = part.find('=');
    TMacro macro;
    macro.ShortName = std::string(part.substr(0, equals));
    macro.Contents = equals == std::string_view::npos ? std::string() : std::string(part.substr(equals + 1));
    macro.Align = "LRCT"[options & 3];
    macro.Capitalization = "NULCF"[(options >> 2) % 5];
    macro.Length = (options & 0xE0) == 0xE0 ? MaxItemWidth : (options >> 5) * 9;
    macro.Pad = (options & 0x10) ? '.' : ' ';
    macro.Category = "Custom";
    macro.Kind = mkComposite;
    return macro;
}

void CheckSize(const std::string& text)
{
    FuzzCheck(text.size() <= MaxExpansionSize, "an expansion stays within the size bound");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    const std::vector<std::string_view> parts = input.Parts(MaxUserMacros + 1);
    TMacroDefinitions& defs = Definitions();
    const int builtIn = defs.Count();
    for (std::size_t i = 1; i < parts.size(); ++i)
        defs.AddMacro(UserMacro(parts[i]));

    const std::string_view style = parts[0];
    const TMPEGAudio& record = Record();
    const std::string plain = defs.ExpandText(style, record);
    CheckSize(plain);
    std::string compiled;
    TCompiledStyle::ForRecord(style, defs).AppendText(compiled, record);
    FuzzCheck(compiled == plain, "the compiled file-level expansion gives the plain one");

    TListMacroContext context;
    context.CurrentFile = &record;
    context.FileNo = 3;
    context.FileCount = 12;
    context.GroupNo = 1;
    context.GroupFileNo = 3;
    context.DurationSum = 3600;
    context.LengthSum = 5e7;
    context.OutputDoc = "/home/user/list.htm";
    context.TemplateName = "Fuzz";
    const std::string run = ExpandRunText(style, context, defs);
    CheckSize(run);
    std::string compiledRun;
    TCompiledStyle::ForRun(style, defs).AppendRunText(compiledRun, context);
    FuzzCheck(compiledRun == run, "the compiled run-context expansion gives the plain one");

    defs.RemoveFrom(builtIn);
    return 0;
}
