/*
 * Converts a style between its stored line and the text of an edit box. Going to the editor, it
 * walks the style item by item, so that only whole items are replaced; going back, it looks at
 * line breaks alone. A "%SoftNewLine%" therefore returns as "%#%".
 */
#include "app/core/StyleEditorText.h"

#include "sonotool/macros/MacroDefinitions.h"
#include "text/TextHelpers.h"

std::string StyleToEditorText(std::string_view style)
{
    constexpr char delimiter = TMacroDefinitions::ItemDelimiter;
    std::string text;
    text.reserve(style.size());
    std::size_t pos = 0;
    while (pos < style.size()) {
        const std::size_t open = style.find(delimiter, pos);
        if (open == std::string_view::npos) {
            text.append(style.substr(pos));
            break;
        }
        text.append(style.substr(pos, open - pos));
        const std::size_t close = style.find(delimiter, open + 1);
        if (close == std::string_view::npos) {
            text.append(style.substr(open));
            break;
        }
        // Only the copy used for comparing is in upper case; other items are appended from the
        // style as written.
        const std::string inner = UpperCase(style.substr(open + 1, close - open - 1));
        if (inner == "#" || inner == "SOFTNEWLINE")
            text += "\r\n";
        else
            text.append(style.substr(open, close - open + 1));
        // Resuming after the closing delimiter keeps it from being taken for the opening of
        // another item.
        pos = close + 1;
    }
    return text;
}

std::string EditorTextToStyle(std::string_view text)
{
    std::string style;
    style.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            style += "%#%";
            // Skipping the LF makes CR LF one break; "a\r\nb" gives "a%#%b", not "a%#%%#%b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            style += text[i];
        }
    }
    return style;
}
