#include "templates/OutputNaming.h"

#include "sonotool/macros/BuiltInMacros.h"
#include "templates/TemplateStore.h"
#include "text/TextHelpers.h"

namespace {

// A specification that names the whole output file rather than a part of it.
bool IsFullPath(const std::string& spec)
{
    return IsPathSeparator(spec.front()) || HasDrivePrefix(spec);
}

bool AnySelected(int count, auto selected)
{
    for (int row = 0; row < count; ++row) {
        if (selected(row))
            return true;
    }
    return false;
}

} // namespace

std::string ChangeOutputExtension(const std::string& name, const std::string& extension)
{
    const std::size_t fileStart = FilePathPart(name).size();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot < fileStart)
        return name + extension;
    return name.substr(0, dot) + extension;
}

std::string AdaptOutputFileName(const std::string& outputFile, const std::string& spec,
                                const std::string* fallback)
{
    std::string name = outputFile;

    if (spec.empty()) {
        // An empty specification says nothing about the name: keep it.
    } else if (spec.front() == '.') {
        if (name.find_first_not_of(' ') != std::string::npos)
            name = ChangeOutputExtension(name, spec);
        else if (fallback)
            name = ChangeOutputExtension(*fallback, spec);
        else
            name.clear();
    } else if (IsFullPath(spec)) {
        name = spec;
    } else {
        name = std::string(FilePathPart(name)) + spec;
    }

    // A result that is a bare extension (".htm") names no file; a relative
    // path such as "./songs.txt" or "../out/songs.txt" does.
    if (!name.empty() && name.front() == '.' && name.find_first_of("/\\") == std::string::npos)
        name.clear();
    return name;
}

void OutputFileChange(TMainWindowState& window, int row, bool reset)
{
    window.SetGenerateEnabled(false);

    const bool inputs = AnySelected(window.InputCount(), [&](int r) { return window.InputSelected(r); });
    const bool templates =
        AnySelected(window.TemplateCount(), [&](int r) { return window.TemplateSelected(r); });

    std::string spec = ".out";
    if (templates && row >= 0 && row < window.TemplateCount())
        spec = window.TemplateAt(row).Extension;

    // Reset and the fallback to the input file need a focused input row.
    std::string focusedText;
    const int focused = window.InputFocused();
    const bool hasFocused = focused >= 0 && focused < window.InputCount();
    if (hasFocused)
        focusedText = window.InputText(focused);
    // The fallback takes the focused row only while some input row is selected.
    const std::string* fallback = hasFocused && inputs ? &focusedText : nullptr;

    std::string name = window.OutputFileName();
    if (reset && hasFocused)
        name = focusedText;
    // Without a focused input row nothing can take the place of a name of
    // blanks, so it stays as it was typed.
    const bool blankName = !name.empty() && name.find_first_not_of(' ') == std::string::npos;
    if (!(blankName && !hasFocused && spec.starts_with('.')))
        name = AdaptOutputFileName(name, spec, fallback);
    window.SetOutputFileName(name);

    const bool generate = inputs && templates;
    window.SetGenerateEnabled(generate);
    window.SetExportEnabled(inputs);
    window.SetRunMenuEnabled(generate || inputs);
}
