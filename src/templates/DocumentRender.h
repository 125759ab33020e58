// The text of a template's document over an audio list that has been read:
// header file and style, the body sorted and grouped with its group headers
// and footers, footer style and file. Generate writes it to the document
// file; the template editor's preview renders it into a string.
#pragma once

#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/ListMacros.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TemplateRecord;
class TMPEGAudio;
class TMPEGAudioList;

// Where the lines of a document go.
class TDocumentLines {
public:
    virtual ~TDocumentLines() = default;
    // The line being made: append its text here, then call EndLine.
    virtual std::string& Line() = 0;
    // Ends the line (with CR LF).
    virtual void EndLine() = 0;
    void AddLine(std::string_view line)
    {
        Line().append(line);
        EndLine();
    }
};

// The document as one string, each line ending with CR LF.
class TStringLines : public TDocumentLines {
public:
    std::string Text;
    std::string& Line() override { return Text; }
    void EndLine() override { Text.append("\r\n"); }
};

// The list-level values of context for the list in its present order: files,
// artists (a record whose artist differs from the one before starts another),
// the whole duration and size; CurrentFile the first record.
void SetListTotals(const TMPEGAudioList& list, TListMacroContext& context);

// One document of a template over list. The list-level values of context
// must be set (SetListTotals); Prepare sets the document's own.
class TDocumentRenderer {
public:
    // Sorts the list by its sort style (Generate shows the sorting window
    // meanwhile); without one, list.Sort().
    std::function<void(TMPEGAudioList& list)> SortList;
    // Called before each record of the body with its position from 0; false
    // abandons the document.
    std::function<bool(int position, const TMPEGAudio& record)> OnRecord;
    // Reads a header or footer file ("header" or "footer" is kind) into
    // lines; false abandons the document. Without one, a file that cannot be
    // read adds nothing.
    std::function<bool(const std::string& path, const char* kind, std::vector<std::string>& lines)> ReadFile;
    // Folder (with its trailing '/') where bare header and footer names are looked up.
    std::string ProgramFolder;

    TDocumentRenderer(const TemplateRecord& tmplt, TMPEGAudioList& list, TListMacroContext& context)
        : tmplt_(tmplt), list_(list), context_(context)
    {
    }

    // Sorts the list as the template says (a template without sorting keeps
    // the list's order), finds the group keys and counts the groups, and
    // resets the document's values of the context: CurrentFile is the first
    // record and TemplateName the template's. The caller sets OutputDoc next.
    void Prepare();
    // Writes the document into out; false when a hook abandoned it.
    bool Write(TDocumentLines& out);

private:
    std::string_view Key(int i) const;
    bool BodyPass(TDocumentLines& out);
    void LookAhead(int j);
    void AppendStyle(TDocumentLines& out, const std::string& style);
    void AppendStyle(TDocumentLines& out, TCompiledStyle& style);
    bool AppendFile(TDocumentLines& out, const std::string& path, const char* kind);
    std::string WrapperPath(const std::string& file) const;

    const TemplateRecord& tmplt_;
    TMPEGAudioList& list_;
    TListMacroContext& context_;
    // The group keys of the document in list order, one after the other,
    // and where each ends.
    std::string keyText_;
    std::vector<std::size_t> keyEnds_;
    // The styles written for every record or group, resolved once per
    // document (user macros and rebinds may change the registry between runs).
    TCompiledStyle groupHeader_;
    TCompiledStyle body_;
    TCompiledStyle groupFooter_;
    char escape_ = 'N';  // the template's escape of item values
};

// Where a rendered document is going.
struct TRenderOptions {
    // The output file field: expanded into the document's full path (the
    // %OutputDoc% item) as Generate does.
    std::string OutputFileName;
    std::string ProgramFolder;
    // Header and footer files that could not be read, when given.
    std::vector<std::string>* UnreadFiles = nullptr;
};

// The document Generate would write for tmplt over list when it is the
// first template of the run, as text with CR LF line ends. The list is
// sorted in place as the template says.
std::string RenderDocument(const TemplateRecord& tmplt, TMPEGAudioList& list, const TRenderOptions& options);

// The full path of name as Generate writes documents to it.
std::string DocumentPathOf(const std::string& name);
