// The stored and the editor form of a style.

#include "app/core/StyleEditorText.h"

#include <gtest/gtest.h>

namespace {

struct FormCase {
    const char* name;
    const char* style;
    const char* editor;
};

class StyleToEditor : public ::testing::TestWithParam<FormCase> {};

TEST_P(StyleToEditor, ShowsSoftNewLinesAsLineBreaks)
{
    EXPECT_EQ(StyleToEditorText(GetParam().style), GetParam().editor);
}

// A soft new line is converted only when nothing but its name stands between the signs: options
// (%#,L%) or blanks (% # %) leave it as it is. An item without its closing sign is kept as text,
// and a %#% before it is still converted.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleToEditor,
    ::testing::Values(FormCase{"Short", "%A%%#%%T%", "%A%\r\n%T%"},
                      FormCase{"Long", "%A%%SoftNewLine%%T%", "%A%\r\n%T%"},
                      FormCase{"AnyCase", "a%softnewline%b%#%", "a\r\nb\r\n"},
                      FormCase{"WithOptionsStays", "%#,L%x% # %", "%#,L%x% # %"},
                      FormCase{"OtherItemsStay", "<tr>%FN,L,30,.%%%%NL%", "<tr>%FN,L,30,.%%%%NL%"},
                      FormCase{"UnclosedItemKept", "abc %#%x %FN", "abc \r\nx %FN"},
                      FormCase{"UnclosedAtStart", "%FN abc", "%FN abc"},
                      FormCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<FormCase>& row) { return row.param.name; });

TEST(EditorToStyle, EveryLineBreakBecomesASoftNewLine)
{
    EXPECT_EQ(EditorTextToStyle("<tr>\r\n<td>"), "<tr>%#%<td>");
    // CR, LF and the pair CR LF each count as one break, so the two pairs before "d" give two
    // items and not four.
    EXPECT_EQ(EditorTextToStyle("a\nb\rc\r\n\r\nd"), "a%#%b%#%c%#%%#%d");
    EXPECT_EQ(EditorTextToStyle("no breaks"), "no breaks");
}

TEST(StyleForms, RoundTripStoresSoftNewLinesInShortForm)
{
    // In "100%% %#%%#%" the doubled sign is a literal one; pairing its second half with the next
    // item's sign would shift all items after it.
    for (const char* style : {"%A%%#%%T%", "<tr>%#%<td>%FN%</td>%#%</tr>", "100%% %#%%#%", "plain"})
        EXPECT_EQ(EditorTextToStyle(StyleToEditorText(style)), style) << style;
    // The long form does not come back as it was typed: both forms show the same line break, and
    // the way back knows only the short one.
    EXPECT_EQ(EditorTextToStyle(StyleToEditorText("%A%%SoftNewLine%%T%")), "%A%%#%%T%");
}

} // namespace
