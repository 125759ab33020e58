// Escaping item values for HTML, CSV and URLs: the escapes themselves, and
// where the expansion applies them.

#include "MacroTestRecords.h"

#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/Escape.h"
#include "sonotool/macros/ListMacros.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Values are checked against literal escaped text at three levels. A table drives AppendEscaped
// and its in-place counterpart EscapeTail for each escape letter, with JSON, unknown letters and
// the template setting tested separately. The later tests go through whole styles, where an item
// is fitted to its width first and escaped afterwards, by its own sixth field or else by the
// default given to ForRun. The last test holds compiled styles against the plain expansion.
struct EscapeCase {
    const char* name;
    std::string value;
    std::string html;
    std::string csv;
    std::string quotes;
    std::string url;
};

// Lets GoogleTest print a row by its name, so control characters and stray high bytes from the
// values do not end up in the test output.
std::ostream& operator<<(std::ostream& os, const EscapeCase& c) { return os << c.name; }

class EscapeTable : public ::testing::TestWithParam<EscapeCase> {};

// Starts from five characters already in place and cuts them off again, so an escape that adds an
// opening quote must put it where the value begins and not at the start of the string.
std::string Escaped(std::string_view value, char escape)
{
    std::string out = "kept:";
    AppendEscaped(out, value, escape);
    return out.substr(5);
}

// N copies the value. C and Q both double quotes, but C also wraps the value in quotes if it holds
// a comma, a quote, a carriage return or a line feed, so 5'9" becomes 5'9"" under Q and gains the
// outer pair under C.
TEST_P(EscapeTable, EachEscape)
{
    const EscapeCase& c = GetParam();
    EXPECT_EQ(Escaped(c.value, 'N'), c.value);
    EXPECT_EQ(Escaped(c.value, 'H'), c.html);
    EXPECT_EQ(Escaped(c.value, 'C'), c.csv);
    EXPECT_EQ(Escaped(c.value, 'Q'), c.quotes);
    EXPECT_EQ(Escaped(c.value, 'U'), c.url);
}

TEST_P(EscapeTable, TailInPlaceEqualsAppend)
{
    const EscapeCase& c = GetParam();
    // Shared by the turns of the loop, so what one escape leaves in it must not leak into the
    // next.
    std::string scratch;
    for (const char escape : {'N', 'H', 'C', 'Q', 'U', 'J'}) {
        // The four leading characters hold a comma, a quote and an angle bracket, which the
        // escapes would change or take as a reason for quoting. Starting at 4, EscapeTail must
        // neither alter nor consider them.
        std::string out = "a,\"<" + c.value;
        EscapeTail(out, 4, escape, scratch);
        EXPECT_EQ(out, "a,\"<" + Escaped(c.value, escape)) << escape;
    }
}

// The columns after the value are html, csv, quotes and url. For URLs, letters, digits and / - _ .
// ~ stay, and other bytes become % and two hex digits, one byte at a time. HTML turns control
// characters into the replacement character but keeps tabs and line ends. Literals such as "a\x01"
// "b" are split because the b would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Values, EscapeTable,
    ::testing::Values(
        EscapeCase{"Plain", "Abba", "Abba", "Abba", "Abba", "Abba"},
        EscapeCase{"Empty", "", "", "", "", ""},
        EscapeCase{"Quote", "Feel It (From \"Invincible\")", "Feel It (From &quot;Invincible&quot;)",
                   "\"Feel It (From \"\"Invincible\"\")\"", "Feel It (From \"\"Invincible\"\")",
                   "Feel%20It%20%28From%20%22Invincible%22%29"},
        EscapeCase{"QuoteAndApostrophe", "Royce Da 5'9\"", "Royce Da 5&#39;9&quot;", "\"Royce Da 5'9\"\"\"",
                   "Royce Da 5'9\"\"", "Royce%20Da%205%279%22"},
        EscapeCase{"Comma", "Crosby, Stills & Nash", "Crosby, Stills &amp; Nash", "\"Crosby, Stills & Nash\"",
                   "Crosby, Stills & Nash", "Crosby%2C%20Stills%20%26%20Nash"},
        EscapeCase{"AngleBrackets", "Rock & Roll <Live>", "Rock &amp; Roll &lt;Live&gt;", "Rock & Roll <Live>",
                   "Rock & Roll <Live>", "Rock%20%26%20Roll%20%3CLive%3E"},
        EscapeCase{"CarriageReturn", "a\rb", "a\rb", "\"a\rb\"", "a\rb", "a%0Db"},
        EscapeCase{"LineFeed", "a\nb", "a\nb", "\"a\nb\"", "a\nb", "a%0Ab"},
        EscapeCase{"Blank", " ", " ", " ", " ", "%20"},
        EscapeCase{"HighBytes", "Bj\xC3\xB6rk \xE9", "Bj\xC3\xB6rk \xE9", "Bj\xC3\xB6rk \xE9", "Bj\xC3\xB6rk \xE9",
                   "Bj%C3%B6rk%20%E9"},
        EscapeCase{"PathCharacters", "/music/A-Z_1.0~x.mp3", "/music/A-Z_1.0~x.mp3", "/music/A-Z_1.0~x.mp3",
                   "/music/A-Z_1.0~x.mp3", "/music/A-Z_1.0~x.mp3"},
        EscapeCase{"PercentAndHash", "100% #1?", "100% #1?", "100% #1?", "100% #1?", "100%25%20%231%3F"},
        EscapeCase{"OnlyQuote", "\"", "&quot;", "\"\"\"\"", "\"\"", "%22"},
        EscapeCase{"ControlCharacters", "a\x01" "b\tc\x1f", "a\xEF\xBF\xBD" "b\tc\xEF\xBF\xBD", "a\x01" "b\tc\x1f",
                   "a\x01" "b\tc\x1f", "a%01b%09c%1F"}),
    [](const auto& row) { return std::string(row.param.name); });

// The content of a JSON string: what JSON requires escaped, valid UTF-8 as
// it stands, and a byte of an 8-bit text as its Windows-1252 character.
TEST(Escape, JsonStringContent)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Abba", "Abba"},
        {"Feel It (From \"Invincible\")", "Feel It (From \\\"Invincible\\\")"},
        {"C:\\Music\\a.mp3", "C:\\\\Music\\\\a.mp3"},
        {"tab\there\nline\r\b\f", "tab\\there\\nline\\r\\b\\f"},
        {std::string("nul\0x\x01\x1f\x7f", 8), "nul\\u0000x\\u0001\\u001f\x7f"},
        {"Bj\xC3\xB6rk \xF0\x9D\x84\x9E \xE2\x80\xA8", "Bj\xC3\xB6rk \xF0\x9D\x84\x9E \xE2\x80\xA8"},
        {"Caf\xE9 M\xFCller", "Caf\xC3\xA9 M\xC3\xBCller"},          // Latin-1 bytes
        {"\x80uro \x93q\x94 \x81", "\xE2\x82\xACuro \xE2\x80\x9Cq\xE2\x80\x9D \\u0081"},  // Windows-1252
        {"\xC3", "\xC3\x83"},                                              // a sequence cut off
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},            // a surrogate is no UTF-8
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                                // nor an overlong form
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(Escaped(value, 'J'), expected) << value;
    // The last quote sits at index 8 and is the only character in the tail. It gains a backslash,
    // while the four quotes before it stay as the syntax around the value.
    std::string out = "{\"a\": \"x\"";
    std::string scratch;
    EscapeTail(out, 8, 'J', scratch);
    EXPECT_EQ(out, "{\"a\": \"x\\\"");
}

TEST(Escape, UnknownLetterLeavesTheValue)
{
    EXPECT_EQ(Escaped("<a,\"b\">", 'X'), "<a,\"b\">");
    // The same rule in place: with an unknown letter the tail is left alone even when it is the
    // whole string.
    std::string out = "<a>";
    std::string scratch;
    EscapeTail(out, 0, 'X', scratch);
    EXPECT_EQ(out, "<a>");
    EscapeTail(out, 7, 'H', scratch);  // past the end: nothing to escape
    EXPECT_EQ(out, "<a>");
}

TEST(Escape, TemplateSettingNamesTheLetter)
{
    // Settings 0 to 3 choose N, H, C and J; 4 and -1 lie outside them and fall back to N, which
    // escapes nothing.
    EXPECT_EQ(TemplateEscapeLetter(0), 'N');
    EXPECT_EQ(TemplateEscapeLetter(1), 'H');
    EXPECT_EQ(TemplateEscapeLetter(2), 'C');
    EXPECT_EQ(TemplateEscapeLetter(3), 'J');
    EXPECT_EQ(TemplateEscapeLetter(4), 'N');
    EXPECT_EQ(TemplateEscapeLetter(-1), 'N');
}

class EscapeItemTest : public MacroTest {
protected:
    // The title has an ampersand and angle brackets for HTML, the artist a comma for CSV, and the
    // file name blanks and an ampersand for URLs, so each of these escapes has something to
    // change.
    TMPEGAudio record = TaggedRecord("/music/Rock & Roll.mp3", "Crosby, Stills & Nash", "Rock & Roll <Live>");
};

TEST_F(EscapeItemTest, SixthFieldEscapesTheFittedValue)
{
    struct Row {
        const char* style;
        std::string expected;
    };
    // The title has 18 characters, so a width of 20 adds two dots or blanks even though its HTML
    // form is much longer. The artist has 21, and the three blanks that fill 24 land inside the
    // CSV quotes. Cutting to 6 gives "Rock &" and only then the entity. In the row of characters,
    // %34% with C stays one quote and is neither doubled nor wrapped.
    const Row rows[] = {
        {"%T,T,,,,H%", "Rock &amp; Roll &lt;Live&gt;"},
        {"%T,T,,,,h%", "Rock &amp; Roll &lt;Live&gt;"},          // any letter case
        {"%T,T,,,, html %", "Rock &amp; Roll &lt;Live&gt;"},    // first letter, blanks trimmed
        {"%A,T,,,,C%", "\"Crosby, Stills & Nash\""},
        {"%A,T,,,U,C%", "\"CROSBY, STILLS & NASH\""},            // capitalised, then escaped
        {"%A,T,,,,Q%", "Crosby, Stills & Nash"},
        {"%T,T,,,,N%", "Rock & Roll <Live>"},
        {"%T,T,,,,%", "Rock & Roll <Live>"},                     // empty: none
        {"%T,T,,,,X%", "Rock & Roll <Live>"},                    // unknown: none
        {"%T,T,,,N%", "Rock & Roll <Live>"},                     // five fields as before
        {"%T,T,,,N,H,ignored,more%", "Rock &amp; Roll &lt;Live&gt;"},
        // Padded, then escaped: the width counts the value's own characters.
        {"%T,L,20,.,,H%", "Rock &amp; Roll &lt;Live&gt;.."},
        {"%T,R,20,,,C%", "  Rock & Roll <Live>"},
        {"%A,L,24,,,C%", "\"Crosby, Stills & Nash   \""},
        // Cut to the width first: no entity is cut in half.
        {"%T,L,6,,,H%", "Rock &amp;"},
        {"%FP,T,,,,U%%FN,T,,,,U%", "/music/Rock%20%26%20Roll.mp3"},
        // Characters, new lines and tabs stand for themselves.
        {"%34,,,,,C%%NL,,,,,H%%TB,,,,,U%%38,,,,,H%", "\"\r\n\t&"},
        {"%%", "%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        // These rows go through the plain file-level expansion; compiled styles are compared with
        // it in the last test.
        EXPECT_EQ(defs.ExpandText(row.style, record), row.expected);
    }
}

TEST_F(EscapeItemTest, TemplateDefaultAndOwnFieldTogether)
{
    // The angle brackets in the contents are literal text inside the macro but part of its value
    // outside, so escaping the whole composite changes them as well.
    defs.AddMacro({.ShortName = "AT", .LongName = "ArtistTitle", .Length = 50, .Category = "Custom",
                   .Kind = mkComposite, .Contents = "%A,T% <%T,T%>"});
    TListMacroContext context;
    context.CurrentFile = &record;
    context.TemplateName = "Songs & more";
    struct Row {
        const char* style;
        // Applies to items without a sixth field of their own. An own field replaces it, and an
        // explicit N switches escaping off for that item.
        char defaultEscape;
        std::string expected;
    };
    // Escaping inside the composite and again outside would turn & into &amp;amp; or nest CSV
    // quotes. With %TN,T,,,,C% under H the item's own C wins, and as the name has no comma or
    // quote it comes out unchanged.
    const Row rows[] = {
        // The literal text around items is never escaped.
        {"<td>%T,T%</td>", 'H', "<td>Rock &amp; Roll &lt;Live&gt;</td>"},
        {"<td>%T,T%</td>", 'N', "<td>Rock & Roll <Live></td>"},
        {"%T,T,,,,N%|%A,T,,,,C%|%T,T%", 'H', "Rock & Roll <Live>|\"Crosby, Stills & Nash\"|Rock &amp; Roll &lt;Live&gt;"},
        {"%A,T%,%T,T%", 'C', "\"Crosby, Stills & Nash\",Rock & Roll <Live>"},
        // List-level values take it as well.
        {"%TN,T%", 'H', "Songs &amp; more"},
        {"%TN,T,,,,C%", 'H', "Songs & more"},
        // A composite is escaped once, as a whole, not again inside.
        {"%AT,T%", 'H', "Crosby, Stills &amp; Nash &lt;Rock &amp; Roll &lt;Live&gt;&gt;"},
        {"%AT,T%", 'C', "\"Crosby, Stills & Nash <Rock & Roll <Live>>\""},
        {"%NL%%TB%%60%", 'H', "\r\n\t<"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        // The default escape is fixed at compilation, so a style needed with two defaults has to
        // be compiled twice.
        TCompiledStyle compiled = TCompiledStyle::ForRun(row.style, defs, row.defaultEscape);
        std::string out;
        compiled.AppendRunText(out, context);
        EXPECT_EQ(out, row.expected);
    }
}

TEST_F(EscapeItemTest, CompiledStyleEscapesLikeThePlainExpansion)
{
    TListMacroContext context;
    context.CurrentFile = &record;
    // Angle brackets in the template name make an H escape on this list-level value visible.
    context.TemplateName = "<T>";
    for (const char* style : {"%T,L,25,,,H%|%A,,,,,C%|%TN,,,,,H%|%FN,T,,,,U%", "%T%%A,,,,,Q%"}) {
        SCOPED_TRACE(style);
        std::string out;
        // No default escape is passed, so only the sixth fields in the style act, as in the plain
        // expansion it is compared with.
        TCompiledStyle::ForRun(style, defs).AppendRunText(out, context);
        EXPECT_EQ(out, ExpandRunText(style, context, defs));
        // AppendText adds to what is there, so the run text has to go before the file-level result
        // is compared.
        out.clear();
        TCompiledStyle::ForRecord(style, defs).AppendText(out, record);
        EXPECT_EQ(out, defs.ExpandText(style, record));
    }
}

} // namespace
