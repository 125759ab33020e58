#include "templates/DocumentRender.h"

#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/Escape.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "templates/DocumentFile.h"
#include "templates/TemplateStore.h"

#include <filesystem>
#include <optional>

namespace {
bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
} // namespace

std::string DocumentPathOf(const std::string& name)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(std::filesystem::path(name), error);
    if (error)
        return name;
    return absolute.lexically_normal().string();
}

void SetListTotals(const TMPEGAudioList& list, TListMacroContext& context)
{
    const int count = list.Count();
    context.FileCount = count;
    context.ArtistCount = 0;
    context.DurationSum = 0;
    context.LengthSum = 0;
    std::string_view previousArtist = "   ";  // the artist before the first record
    for (int i = 0; i < count; ++i) {
        const TMPEGAudio& record = list.Items(i);
        const std::string_view artist = ArtistView(record);
        if (artist != previousArtist)
            ++context.ArtistCount;
        previousArtist = artist;
        context.DurationSum += record.Data.Duration;
        context.LengthSum += record.Data.FileSize;
    }
    context.CurrentFile = count > 0 ? &list.Items(0) : nullptr;
}

void TDocumentRenderer::Prepare()
{
    context_.FileNo = 0;
    context_.GroupNo = 0;
    context_.GroupFileNo = 0;
    context_.GroupFileCount = 0;
    context_.GroupDuration = 0;
    context_.GroupLength = 0;
    context_.TemplateName = tmplt_.Name;

    list_.SortStyle = tmplt_.SortDataStyle;
    list_.SortDescending = tmplt_.SortDescending;
    if (!tmplt_.SortData || tmplt_.SortDataStyle.empty()) {
        // The list keeps its order, perhaps one an earlier template sorted it into.
        list_.SortMode = 0;
    } else {
        list_.SortMode = 1;
        if (SortList)
            SortList(list_);
        else
            list_.Sort();
    }

    // Counts the groups the way the program always has: a record whose key is
    // empty counts as a group but leaves the previous key as it was, so the
    // count can exceed the groups written.
    const int count = list_.Count();
    TCompiledStyle style = TCompiledStyle::ForRecord(tmplt_.GroupDataStyle);
    keyText_.clear();
    keyEnds_.clear();
    keyEnds_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        style.AppendText(keyText_, list_.Items(i));
        keyEnds_.push_back(keyText_.size());
    }
    context_.GroupCount = 0;
    std::optional<std::string_view> previous;  // none before the first record
    for (int i = 0; i < count; ++i) {
        const std::string_view key = Key(i);
        if (!previous || key != *previous) {
            ++context_.GroupCount;
            if (!key.empty())
                previous = key;
        }
    }
    if (count > 0)
        context_.CurrentFile = &list_.Items(0);
}

std::string_view TDocumentRenderer::Key(int i) const
{
    const std::size_t start = i == 0 ? 0 : keyEnds_[static_cast<std::size_t>(i - 1)];
    return std::string_view(keyText_).substr(start, keyEnds_[static_cast<std::size_t>(i)] - start);
}

bool TDocumentRenderer::Write(TDocumentLines& out)
{
    // The template's escape applies to the styles that write the document;
    // the group and sort keys and the file names stay as the tags hold them.
    escape_ = TemplateEscapeLetter(tmplt_.ValueEscaping);
    groupHeader_ = TCompiledStyle::ForRun(tmplt_.GroupHeaderStyle, MacroDefinitions, escape_);
    body_ = TCompiledStyle::ForRun(tmplt_.BodyStyle, MacroDefinitions, escape_);
    groupFooter_ = TCompiledStyle::ForRun(tmplt_.GroupFooterStyle, MacroDefinitions, escape_);
    const std::string headerPath = WrapperPath(tmplt_.HeaderFile);
    const std::string footerPath = WrapperPath(tmplt_.FooterFile);

    if (tmplt_.IncludeHeaderAndFooter) {
        if (!AppendFile(out, headerPath, "header"))
            return false;
        AppendStyle(out, tmplt_.HeaderStyle);
    }
    if (!BodyPass(out))
        return false;
    if (tmplt_.GroupData)
        AppendStyle(out, groupFooter_);
    if (tmplt_.IncludeHeaderAndFooter) {
        AppendStyle(out, tmplt_.FooterStyle);
        if (!AppendFile(out, footerPath, "footer"))
            return false;
    }
    return true;
}

bool TDocumentRenderer::BodyPass(TDocumentLines& out)
{
    const int count = list_.Count();
    // None before the first record and after an empty key, so any key (even
    // one of blanks) opens a group then.
    std::optional<std::string_view> previous;
    bool groupOpen = false;
    for (int j = 0; j < count; ++j) {
        TMPEGAudio& record = list_.Items(j);
        if (OnRecord && !OnRecord(j, record))
            return false;
        context_.CurrentFile = &record;

        if (tmplt_.GroupData) {
            const std::string_view key = Key(j);
            if (!previous || key != *previous) {
                // CurrentFile is already the new group's first record while the
                // group values are still those of the group that ends.
                if (groupOpen)
                    AppendStyle(out, groupFooter_);
                groupOpen = true;
                previous = key;
                ++context_.GroupNo;
                context_.GroupFileNo = 0;
                LookAhead(j);
                AppendStyle(out, groupHeader_);
            }
            if (key.empty())
                previous.reset();
        }

        ++context_.FileNo;
        ++context_.GroupFileNo;
        AppendStyle(out, body_);
    }
    return true;
}

// Finds the size of the group that starts at record j: the records from j on
// whose key equals j's. An empty key makes a group of one record.
void TDocumentRenderer::LookAhead(int j)
{
    const std::string_view key = Key(j);
    context_.GroupFileCount = 0;
    context_.GroupDuration = 0;
    context_.GroupLength = 0;
    const int count = list_.Count();
    while (j + context_.GroupFileCount < count) {
        const int next = j + context_.GroupFileCount;
        if (Key(next) != key)
            break;
        const TMPEGAudio& record = list_.Items(next);
        context_.GroupDuration += record.Data.Duration;
        context_.GroupLength += record.Data.FileSize;
        ++context_.GroupFileCount;
        if (key.empty())
            break;
    }
}

// Each style gives one line of the document.
void TDocumentRenderer::AppendStyle(TDocumentLines& out, const std::string& style)
{
    if (style.empty())
        return;
    TCompiledStyle::ForRun(style, MacroDefinitions, escape_).AppendRunText(out.Line(), context_);
    out.EndLine();
}

void TDocumentRenderer::AppendStyle(TDocumentLines& out, TCompiledStyle& style)
{
    if (style.Empty())
        return;
    style.AppendRunText(out.Line(), context_);
    out.EndLine();
}

std::string TDocumentRenderer::WrapperPath(const std::string& file) const
{
    std::string path = ExpandRunText(file, context_);
    if (path.find_first_of("/\\") == std::string::npos && !IsBlank(path))
        path = ProgramFolder + path;
    return path;
}

bool TDocumentRenderer::AppendFile(TDocumentLines& out, const std::string& path, const char* kind)
{
    if (IsBlank(path))
        return true;
    std::vector<std::string> lines;
    if (ReadFile) {
        if (!ReadFile(path, kind, lines))
            return false;
    } else {
        ReadTextLines(path, lines);
    }
    for (const std::string& line : lines)
        out.AddLine(line);
    return true;
}

std::string RenderDocument(const TemplateRecord& tmplt, TMPEGAudioList& list, const TRenderOptions& options)
{
    TListMacroContext context;
    SetListTotals(list, context);
    TDocumentRenderer renderer(tmplt, list, context);
    renderer.ProgramFolder = options.ProgramFolder;
    if (options.UnreadFiles) {
        renderer.ReadFile = [&options](const std::string& path, const char*, std::vector<std::string>& lines) {
            if (!ReadTextLines(path, lines))
                options.UnreadFiles->push_back(path);
            return true;
        };
    }
    renderer.Prepare();
    context.OutputDoc = DocumentPathOf(ExpandRunText(options.OutputFileName, context));
    TStringLines out;
    renderer.Write(out);
    return std::move(out.Text);
}
