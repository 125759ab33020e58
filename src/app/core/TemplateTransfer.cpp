/*
 * Carries templates between settings and a file together with the user macros their styles need.
 * Exporting gathers the selected templates, follows item names through the macros and writes both
 * to one file. Importing adds the templates first, then sorts the file's macros into those the
 * user lacks and those that clash, and asks before adding any. Outcomes are told in message boxes,
 * so both directions need a user present.
 */
#include "app/core/TemplateTransfer.h"

#include "sonotool/Messages.h"
#include "text/TextHelpers.h"

#include <algorithm>

namespace {

// The item names of a style ("FN" for "%FN,T%"); "%%" names none.
void AddItemNames(std::string_view style, std::vector<std::string>& names)
{
    // ScanStyle wants a text to write to; only the items handed to the callback matter here.
    std::string ignored;
    ScanStyle(ignored, style, [&names](std::string_view item) {
        // The item arrives with both delimiters: "%FN,T%" has 6 characters, the inner 4 are
        // "FN,T", and the cut at the comma leaves "FN".
        const std::string_view inner = item.substr(1, item.size() - 2);
        const std::string name = TrimSpaces(inner.substr(0, inner.find(',')));
        if (!name.empty())
            names.emplace_back(name);
    });
}

bool Names(const TUserMacro& macro, std::string_view name)
{
    // The test for an empty long name keeps a macro without one from matching by it; such a macro
    // is found by its short name only.
    return SameText(macro.ShortName, name) || (!macro.LongName.empty() && SameText(macro.LongName, name));
}

bool HasShortName(const std::vector<TUserMacro>& macros, const std::string& name)
{
    return std::any_of(macros.begin(), macros.end(),
                       [&name](const TUserMacro& m) { return SameText(m.ShortName, name); });
}

std::string MacroLine(const TUserMacro& macro)
{
    return "%" + macro.ShortName + "%" + (macro.LongName.empty() ? "" : "  (%" + macro.LongName + "%)");
}

} // namespace

std::vector<TUserMacro> UserMacrosUsedBy(const std::vector<const TemplateRecord*>& templates,
                                         const std::vector<TUserMacro>& macros)
{
    // Names still to be looked up; names that belong to no user macro, such as those of built-in
    // items, simply drop out.
    std::vector<std::string> pending;
    for (const TemplateRecord* t : templates)
        for (const std::string* style : {&t->HeaderStyle, &t->GroupHeaderStyle, &t->BodyStyle, &t->GroupFooterStyle,
                                         &t->FooterStyle, &t->SortDataStyle, &t->GroupDataStyle, &t->ProgramStyle})
            AddItemNames(*style, pending);
    std::vector<bool> used(macros.size(), false);
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        for (std::size_t i = 0; i < macros.size(); ++i) {
            if (!used[i] && Names(macros[i], name)) {
                // Marking before the contents are queued lets each macro be expanded once, so
                // macros that name each other come to an end: with A holding "%B%" and B holding
                // "%A%", the second "A" finds nothing unused.
                used[i] = true;
                AddItemNames(macros[i].Contents, pending);
            }
        }
    }
    std::vector<TUserMacro> result;
    // Copying by index keeps the order of macros, whatever order the names were found in.
    for (std::size_t i = 0; i < macros.size(); ++i)
        if (used[i])
            result.push_back(macros[i]);
    return result;
}

bool ExportTemplatesWithMacros(TBINIFile& settings, const std::string& fileName, const TTemplateListModel& model)
{
    // These point into the model, so its templates must stay put until the message text is built.
    std::vector<const TemplateRecord*> selected;
    for (int row = 0; row < model.Count(); ++row)
        if (model.Selected(row))
            selected.push_back(&model.Template(row));
    const std::vector<TUserMacro> macros = UserMacrosUsedBy(selected, ReadUserMacros(settings));
    // The callback puts the macros into the same file as the templates, which is where
    // ImportTemplatesWithMacros looks for them.
    const bool written = ExportTemplates(settings, fileName, model,
                                         [&macros](TBINIFile& file) { WriteUserMacros(file, macros); });
    // A failed export returns without a message from here.
    if (!written)
        return false;
    std::string text = "Exported " + std::to_string(selected.size()) +
                       (selected.size() == 1 ? " template" : " templates") + " to\r\n\"" + fileName + "\":";
    for (const TemplateRecord* t : selected)
        text += "\r\n    " + t->Name;
    if (!macros.empty()) {
        text += "\r\n\r\nwith the user macros they use:";
        for (const TUserMacro& m : macros)
            text += "\r\n    " + MacroLine(m);
    }
    ShowMessage(TMsgKind::Information, TMsgButtons::OK, text);
    return true;
}

TTemplateImport ImportTemplatesWithMacros(TBINIFile& settings, const std::string& fileName,
                                          TTemplateListModel& model, TMacroDefinitions& definitions)
{
    // The templates are in the model before any question is asked, so a later "No" refuses the
    // macros only.
    TTemplateImport import = ImportTemplates(settings, fileName, model);
    if (!import.Read)
        return import;
    std::string text = ImportSummaryText(fileName, import);
    // With no template added there is nothing that would need the file's macros, so they are not
    // even read.
    if (import.Added.empty()) {
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK, text);
        return import;
    }
    const std::vector<TUserMacro> own = ReadUserMacros(settings);
    std::vector<TUserMacro> missing;
    std::vector<std::string> kept;
    for (const TUserMacro& carried : ReadUserMacros(TBINIFile(fileName))) {
        // Three outcomes: an unknown short name goes to missing, a known one with a different
        // macro goes to kept, and an identical macro is passed over silently. If the user has X as
        // "a" and the file carries X as "b" and Y, then X is kept and Y is missing.
        if (!HasShortName(own, carried.ShortName))
            missing.push_back(carried);
        else if (std::find(own.begin(), own.end(), carried) == own.end())
            kept.push_back(carried.ShortName);
    }
    if (!kept.empty()) {
        text += "\r\n\r\nThe file's user macros of these names differ from yours; yours are kept:";
        for (const std::string& name : kept)
            text += "\r\n    %" + name + "%";
    }
    // Clashes alone need no decision, so they are reported without a question.
    if (missing.empty()) {
        ShowMessage(TMsgKind::Information, TMsgButtons::OK, text);
        return import;
    }
    text += "\r\n\r\nThe templates use user macros that you do not have:";
    for (const TUserMacro& m : missing)
        text += "\r\n    " + MacroLine(m);
    text += "\r\n\r\nDo you want to add them to your user macros?";
    if (ShowMessage(TMsgKind::Confirmation, TMsgButtons::YesNo, text) == TMsgAnswer::Yes) {
        // The user's own macros come first and the missing ones follow, because ApplyUserMacros is
        // handed the full list and not just the additions.
        std::vector<TUserMacro> all = own;
        all.insert(all.end(), missing.begin(), missing.end());
        ApplyUserMacros(settings, all, definitions);
    }
    return import;
}
