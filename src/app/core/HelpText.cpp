/*
 * Builds the manual as one HTML page: a fixed introduction, a table of every item in the
 * definitions passed in, and a fixed closing part. BuildHelpHtml appends the three in that order,
 * and the links of the introduction rely on anchors in all of them. The fixed parts go through
 * WithExtensions, which fills in file extensions, and the table rows through ReplacedText, which
 * notes names that a later definition has taken over. No state is kept between calls, so a page
 * shows the definitions as they are at the time of the call.
 */
#include "app/core/HelpText.h"

#include "sonotool/lists/FileKinds.h"
#include "sonotool/macros/Escape.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "text/TextHelpers.h"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace {
// A raw literal: quotation marks, backslashes and line breaks stand as typed, and only the closing
// delimiter ends it. The text goes into the page unescaped, so special characters must be written
// as entities here. The names in braces are filled in by WithExtensions; the braces of the JSON
// example match neither and stay. The examples must be recounted when edited: "Dancing Queen.mp3"
// has 17 characters, so centring in 21 leaves two stars on each side, and 231 seconds is 3 times
// 60 plus 51, hence 3:51.
const char* const kIntroduction = R"HTML(
<h1>Tracklore manual</h1>
<p>Tracklore turns a music collection into documents: song lists, HTML pages,
CSV files, playlists and catalogues. You build an input list, choose one or
more templates and press <b>Generate</b>; Tracklore reads every selected
input and writes one document per selected template.</p>
<ul>
<li><a href="#start">Getting started</a></li>
<li><a href="#input">The input list</a></li>
<li><a href="#formats">Audio formats</a></li>
<li><a href="#templates">Templates</a></li>
<li><a href="#styles">The style language</a></li>
<li><a href="#items">Every item</a></li>
<li><a href="#export">Export</a></li>
<li><a href="#setup">Setup and the settings file</a></li>
<li><a href="#keys">Keys</a></li>
</ul>

<h2><a name="start"></a>Getting started</h2>
<ol>
<li><b>Add a folder.</b> Drag a folder from your file manager onto the window,
or press <b>Add Dir</b>, and choose which kinds of files to take. Single files,
M3U and PLS playlists and {catalogues} catalogues can be added with
<b>Add File</b> or dropped the same way.</li>
<li><b>Select the inputs.</b> Click the entries to use (Ctrl+A selects all).
Only selected entries are read.</li>
<li><b>Choose templates.</b> Select one or more templates in the list on the
right. The output file name at the top follows the template that has the
focus: a template whose output is <code>.htm</code> changes the extension,
one whose output is <code>songs.csv</code> changes the file name.</li>
<li><b>Generate.</b> Press <b>Generate</b> (or double-click a template). One
document is written per selected template and opened in the text viewer when
the setup asks for it.</li>
<li><b>Write a first template.</b> Press <b>New</b>, give it a name and the
output <code>.txt</code>, and put this into its body style:
<pre>%No,R,4%. %Artist,T% - %Title,T% (%DurationForm,T%)</pre>
Every audio file then gives one line such as
<code>&nbsp;&nbsp;12. Abba - Waterloo (2:45)</code>.</li>
</ol>
<p>Without a window, <code>tracklore SETTINGS.ini /E</code> generates the
documents of the templates and inputs that were selected at the last exit and
ends; its exit status is 0 when every document was written. From a terminal
it shows its progress (<code>--quiet</code> hides it).
<code>tracklore --style '%A% - %T%' ~/Music</code> prints one line per song
of a folder without any settings file; <code>--template "HTML song list"</code>
takes a template instead (of the settings file, or a ready one),
<code>-o songs.html</code> writes the document to a file, and
<code>--export-to all.m3u</code> writes a playlist or catalogue
(<code>tracklore --help</code> lists every option).
<code>tracklore --add PATH...</code> adds files, folders, playlists and
catalogues to the input list of the running window, or of a new one; the file
manager's "Open With Tracklore" does the same.</p>

<h2><a name="input"></a>The input list</h2>
<p>Each entry is a name: an audio file (see <a href="#formats">Audio
formats</a>), a playlist ({playlists}) or a
Tracklore catalogue ({catalogues}). Playlists and catalogues are read
entry by entry. Files that cannot be read are reported with
<b>Cancel</b>, <b>Retry</b> and <b>Ignore</b>, unless the setup says to ignore
errors. <b>Remove</b> takes the selected entries off the list (no file is
deleted); <b>Select All</b>, <b>Remove Sel</b> and <b>Invert</b> change the
selection. A double click puts the output file beside the clicked input file.
Dragging an input entry onto the template list, or a template onto the input
list or the Generate button, starts Generate.</p>

<h2><a name="formats"></a>Audio formats</h2>
<p>Tracklore knows an audio file by its first bytes, not by its name: a file
of any format below is read as that format, and only a file that is none of
them is searched for MPEG audio frames.</p>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>format</th><th><code>%Codec%</code></th><th>tags</th></tr>
<tr><td>MPEG audio (MPEG-1, 2 and 2.5, Layers III, II and I)</td><td>MP3, MP2, MP1</td><td>ID3v1 and ID3v2, as <i>Setup &rarr; Tags read</i> says</td></tr>
<tr><td>FLAC</td><td>FLAC</td><td>Vorbis comments</td></tr>
<tr><td>Ogg Vorbis</td><td>Vorbis</td><td>Vorbis comments</td></tr>
<tr><td>Opus</td><td>Opus</td><td>Vorbis comments</td></tr>
<tr><td>Speex</td><td>Speex</td><td>Vorbis comments</td></tr>
<tr><td>AAC in MP4</td><td>AAC</td><td>MP4 items</td></tr>
<tr><td>ALAC in MP4</td><td>ALAC</td><td>MP4 items</td></tr>
<tr><td>WAV</td><td>PCM</td><td>ID3v2 and RIFF INFO</td></tr>
<tr><td>AIFF</td><td>PCM</td><td>ID3v2</td></tr>
<tr><td>WMA</td><td>WMA</td><td>ASF attributes</td></tr>
<tr><td>WavPack</td><td>WavPack</td><td>APE and ID3v1</td></tr>
<tr><td>TrueAudio</td><td>TrueAudio</td><td>ID3v2 and ID3v1</td></tr>
<tr><td>APE (Monkey's Audio)</td><td>APE</td><td>APE and ID3v1</td></tr>
<tr><td>Musepack</td><td>Musepack</td><td>APE and ID3v1</td></tr>
</table>
<p>An MPEG file gives its duration, bit rate, sample rate and channel mode
from its first frame header and, for a variable bit rate, from the Xing or
VBRI header (the bit rate is then <code>VBR</code>). Every other format gives them
from its own stream header: the duration in whole seconds, the average bit
rate in kbit/s, the sample rate, the number of channels and, for lossless and
PCM audio, the bits per sample. <code>%Channels%</code> of an MPEG file is 1
in single-channel mode, else 2; <code>%BitsPerSample%</code> is 0 for MPEG and
the other lossy codecs; <code>%Stereo%</code> is Mono for one channel, else
Stereo. The items of the MPEG frame header (<code>%Version%</code>,
<code>%Layer%</code>, <code>%LayerNr%</code>, <code>%Mode%</code>,
<code>%ErrorProt%</code>, <code>%Copyright%</code>, <code>%Original%</code>)
give Unknown, 0, an empty text or No for every other format. A catalogue
keeps the format of each song with the rest of its record.</p>

<h3>Tag fields</h3>
<p>The song's own fields come from its tags: for MPEG files title <code>TIT2</code>, artist
<code>TPE1</code>, album <code>TALB</code>, year <code>TDRC</code> (<code>TYER</code> in 2.3 tags), track
<code>TRCK</code>, genre <code>TCON</code> and comment <code>COMM</code> of the ID3v2 tag, or the ID3v1 tag, as
the tag choice says; other formats give them from their own tags. The comment is the comment without a
description: a described one, such as iTunes' <code>iTunNORM</code>, is another program's data, never the
comment.</p>
<p>Any other field can be listed: <code>%AlbumArtist%</code> (<code>%AA%</code>), <code>%Composer%</code>
(<code>%CMP%</code>), <code>%Disc%</code> (<code>%DN%</code>, 0 when none), <code>%DiscTotal%</code>
(<code>%DT%</code>), <code>%TrackTotal%</code> (<code>%TT%</code>) and <code>%Tag:NAME%</code> for the field of
that name as TagLib names fields in every format (<code>BPM</code>, <code>ISRC</code>,
<code>REPLAYGAIN_TRACK_GAIN</code>, <code>MUSICBRAINZ_TRACKID</code>, &hellip;; for ID3v2 a <code>TXXX</code>
description or a raw frame name such as <code>TPE2</code>), empty when the file has none. Every item option
applies. A field with several values gives its first. These fields come from the ID3v2 tag of an MPEG file
whatever the tag choice, and are read only when a style of the run uses them. Sort a multi-disc album with
<code>%Disc,R,3,0%%Track,R,3,0%</code>. A version 2.0 catalogue keeps every text field of each file (up to
1 MB per file); a 1.2 catalogue keeps none. In the item list, pick
<i>Tag field by name</i> and choose or type the field's name under <i>Field</i>.</p>

<h2><a name="templates"></a>Templates</h2>
<p>A template says how one document is made. The document is written in this
order:</p>
<ol>
<li>the <b>header file</b> (a text file copied as it stands) and the
<b>header style</b>, when <i>Include header and footer</i> is on;</li>
<li>for each audio file: when grouping is on and the <b>group style</b> gives a
new key, the <b>group footer</b> of the group before and the <b>group
header</b> of the new one; then the <b>body style</b>;</li>
<li>the last group footer, the <b>footer style</b> and the <b>footer
file</b>.</li>
</ol>
<p>The list can be sorted first by a <b>sort style</b> (ascending or
descending): <code>%Artist%%Title%</code> sorts by artist, then title;
<code>%Year%%Album%%Track,R,3,0%</code> by year, album and track number. The
template's <b>output</b> is an extension such as <code>.htm</code>, a file
name such as <code>index.html</code>, or a full path. A template can also
start a program on the finished document.</p>
<h3>The preview</h3>
<p>Below the template editor's pages, the <b>preview</b> shows the document
the template writes: header, groups with their headers and footers, the sorted
body, footer and totals. It is made for the selected entries of the input
list, or for the whole list when none is selected; with an empty list it shows
a few sample records and says so. The inputs are read once, in the
background, when the editor opens (<i>Stop reading</i> keeps the records read
so far); after that the preview follows every change a moment after you stop
typing. A style with an item that is not closed is named with the column of
its percent sign, and the error text it writes is marked in the document.
<i>Show as web page (HTML)</i> switches an HTML document between the page and
its source; the page loads no pictures and follows no links. The style editor,
opened from the template editor, shows the same preview with the style being
edited. The preview writes no file and starts no program; header and footer
files are read as Generate reads them.</p>

<h2><a name="styles"></a>The style language</h2>
<p>A style is text in which items between percent signs stand for values:
<code>%Artist%</code>, <code>%FN,T%</code>, <code>%D,R,5,0%</code>. Every item
has a long and a short name (<code>%Duration%</code> or <code>%D%</code>),
letter case does not matter, and up to five options follow the name,
separated by commas:</p>
<pre>%name,alignment,length,pad,capitalisation,escape%</pre>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>option</th><th>values</th></tr>
<tr><td>alignment</td><td><code>L</code> left, <code>R</code> right,
<code>C</code> centred, <code>T</code> trimmed (no padding). Without an
alignment the item's default alignment and length apply.</td></tr>
<tr><td>length</td><td>the width in characters (a UTF-8 value counts its
characters, not its bytes, and is never cut inside one): shorter values are
padded, longer ones cut;
<code>0</code> means the item's default width; none means no padding.</td></tr>
<tr><td>pad</td><td>the padding character (a blank when empty).</td></tr>
<tr><td>capitalisation</td><td><code>N</code> as it is, <code>U</code> upper
case, <code>L</code> lower case, <code>C</code> Capitalised Words,
<code>F</code> first letter only.</td></tr>
<tr><td>escape</td><td>makes the value safe in the document it lands in,
after alignment, length and padding: <code>N</code> none, <code>H</code>
HTML text (<code>&amp;</code> <code>&lt;</code> <code>&gt;</code>
<code>"</code> <code>'</code> as entities), <code>C</code> one CSV field
(enclosed in quotation marks, each doubled, when the value holds a comma, a
quotation mark or a line break), <code>Q</code> quotation marks doubled (the
style writes the enclosing ones), <code>U</code> a URL path (blanks and other
characters as <code>%20</code> and so on), <code>J</code> the content of a JSON
string (<code>"</code>, <code>\</code> and control characters escaped, UTF-8 kept, a byte
that is no UTF-8 written as its Windows-1252 character). Without it the template's
"Escape values" applies (none, HTML, CSV field or JSON). New lines, tabs, character
codes and the text between items are never escaped.</td></tr>
</table>
<p>Examples of the escape for the title <code>Rock &amp; Roll "Live"</code>,
artist <code>Crosby, Stills &amp; Nash</code> and file
<code>/music/Rock &amp; Roll.mp3</code>:</p>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>item</th><th>gives</th></tr>
<tr><td><code>&lt;td&gt;%T,T,,,,H%&lt;/td&gt;</code></td><td><code>&lt;td&gt;Rock &amp;amp; Roll &amp;quot;Live&amp;quot;&lt;/td&gt;</code></td></tr>
<tr><td><code>%A,T,,,,C%,%T,T,,,,C%</code></td><td><code>"Crosby, Stills &amp; Nash","Rock &amp; Roll ""Live"""</code></td></tr>
<tr><td><code>"%T,T,,,,Q%"</code></td><td><code>"Rock &amp; Roll ""Live"""</code></td></tr>
<tr><td><code>&lt;a href="%FP,T,,,,U%%FN,T,,,,U%"&gt;</code></td><td><code>&lt;a href="/music/Rock%20%26%20Roll.mp3"&gt;</code></td></tr>
</table>
<p>Examples for a file "Dancing Queen.mp3" of 231 seconds titled
"dancing queen (live)":</p>
<table border="1" cellpadding="3" cellspacing="0">
<tr><th>item</th><th>gives</th></tr>
<tr><td><code>%FN,T%</code></td><td><code>Dancing Queen.mp3</code></td></tr>
<tr><td><code>%FN,L,7%</code></td><td><code>Dancing</code></td></tr>
<tr><td><code>%FN,C,21,*%</code></td><td><code>**Dancing Queen.mp3**</code></td></tr>
<tr><td><code>%D,R,5,0%</code></td><td><code>00231</code></td></tr>
<tr><td><code>%T,T,,,C%</code></td><td><code>Dancing Queen (Live)</code></td></tr>
<tr><td><code>%T,T,,,U%</code></td><td><code>DANCING QUEEN (LIVE)</code></td></tr>
</table>
<p>Special items: <code>%NL%</code> a new line (CR LF), <code>%TB%</code> a
tab, <code>%65%</code> the character with that code (here "A"),
<code>%%</code> a percent sign, <code>%#%</code> nothing (a line break of the
style editor). An item without a closing percent sign ends the text with
"&lt;&lt;&lt;ERROR!!! No end of item definition!&gt;&gt;&gt;"; an unknown item
stays as written.</p>
<p>List items (category List) count and sum over the whole list or the current
group: <code>%GroupCount%</code>, <code>%GroupDurationForm%</code>,
<code>%FileCount%</code>, <code>%No%</code> and more, see the table below. A
count followed by <code>|one|more</code> adds the right word:
<code>%FC|song|songs,T%</code> writes "1 song" or "12 songs".
<code>%DurationForm%</code> writes 3:51, and from an hour on 1:02:05.</p>
<h3>JSON</h3>
<p>A JSON array needs a comma between its elements and none after the last:
<code>%Separator%</code> gives a comma unless the song is the last of the
document, <code>%GroupSeparator%</code> unless it is the last of its group (in a
group footer, <code>%Separator%</code> separates the groups). With "Escape
values" set to JSON, this template writes a valid JSON array:</p>
<pre>header:  [
body:    {"artist": "%GA,T%", "title": "%GT,T%", "seconds": %D,T%}%Separator%
footer:  ]</pre>
<p>The ready templates "JSON list" and "JSON Lines" write the main fields of
every song, numbers as numbers.</p>
)HTML";

// The sections that follow the item table, kept apart from the introduction because the table is
// built from the definitions and has to go between them. The anchors export, setup and keys are
// the targets of the contents list at the top of the introduction, so renaming one here breaks its
// link there. The same rules hold for the text: raw, already HTML, with the catalogue extensions
// filled in by WithExtensions.
const char* const kClosing = R"HTML(
<h2><a name="export"></a>Export</h2>
<p><b>Export</b> writes the selected inputs as a Tracklore catalogue
({catalogues}), an M3U or a PLS playlist, sorted or not, with names
relative to the exported file or absolute, all files or valid ones only.
A catalogue carries a title, and a volume label typed here is given to every
song: the label of the CD you are about to burn, so that the catalogue finds
the songs on that CD later. <code>tracklore SETTINGS.ini --export</code> (or
<code>/X</code>) runs the same export without a window, with the options
the dialog used last.</p>
<p>A catalogue is written in version 2.0 unless <i>Compatible with older programs (1.2)</i> is checked
(<code>--catalogue-version 1.2</code> with <code>--export-to</code>). Version 2.0 keeps for each song the
fixed record of 1.2 and then its whole title, artist, album, comment and genre name, its whole file name and
every text field of its tags, so a document made from it is the one made from the files (but for
<code>%FNS%</code>, the short name, which asks the file system). Version 1.2 keeps the fixed record only:
texts cut to 30 bytes, names to 255, no tag fields; older programs read it. Tracklore reads 1.0, 1.1, 1.2 and
2.0; programs that know only 1.x refuse 2.0 by its version number. Records appended to a catalogue take its
version.</p>

<h2><a name="setup"></a>Setup and the settings file</h2>
<p>Everything Tracklore keeps lives in one file, <code>Tracklor.ini</code>:
beside the program only for a portable copy (the file is there already, or
the program runs from a writable folder outside <code>/usr</code> and
<code>/opt</code>), otherwise in <code>$XDG_CONFIG_HOME/tracklore/</code>
(<code>~/.config/tracklore/</code> when that variable is not set to an absolute
path). A settings file named on the command line is used instead when its folder
exists; a relative name is taken in the current folder. The setup sets the
text viewer, whether errors are ignored, the texts for unknown artists and titles, the number, date and time
formats written into documents, which tags are read (<i>Tags read</i>, key <code>TagSource</code>) and the
character set of ID3v1 texts (<i>ID3v1 character set</i>, key <code>ID3v1Encoding</code>).</p>
<p>ID3v1 tags name no character set. ID3v1 texts that are not valid UTF-8 are read in the one chosen
(Windows-1252, ISO-8859-1, ISO-8859-2, ISO-8859-15, Windows-1250, Windows-1251 or KOI8-R), so that documents
show their letters; texts in UTF-8 stay as they are. A new settings file starts with Windows-1252; "As stored",
or a settings file without the key, keeps the bytes as they stand, so documents stay as earlier versions
wrote them. A catalogue keeps its values as they were read into it.</p>

<h2><a name="keys"></a>Keys</h2>
<p>Every button of the main window has an Alt key of its own, and no button
shares a letter with a menu:</p>
<table>
<tr><td>Alt+A</td><td>Add File</td><td>Alt+N</td><td>New template</td></tr>
<tr><td>Alt+D</td><td>Add Dir</td><td>Alt+Y</td><td>Copy template</td></tr>
<tr><td>Alt+V</td><td>Remove</td><td>Alt+E</td><td>Edit template</td></tr>
<tr><td>Alt+C</td><td>Select All</td><td>Alt+L</td><td>Delete template</td></tr>
<tr><td>Alt+M</td><td>Remove Sel</td><td>Alt+S</td><td>Setup</td></tr>
<tr><td>Alt+I</td><td>Invert</td><td>Alt+O</td><td>Export</td></tr>
<tr><td>Alt+P</td><td>the input list</td><td>Alt+G</td><td>Generate</td></tr>
<tr><td>Alt+B</td><td>About</td><td>F1</td><td>this help</td></tr>
<tr><td>Alt+X, Ctrl+Q</td><td>Exit</td><td></td><td></td></tr>
</table>
<p>The menus open with Alt+F (File), Alt+U (Input files), Alt+T (Templates),
Alt+R (Run) and Alt+H (Help).</p>
)HTML";

// Gives the word for the align column of the item table. The letters are those the style language
// takes as its alignment option, so the column shows an item's default in the terms the manual
// explains.
const char* AlignText(char align)
{
    switch (align) {
    case 'L': return "left";
    case 'R': return "right";
    case 'C': return "centred";
    case 'T': return "trimmed";
    // An unknown letter gives an empty cell. The result must not be a null pointer, since
    // BuildHelpHtml adds it to a std::string.
    default: return "";
    }
}
// The name a style writes for a definition: its long name, else its short one.
const std::string& NameOf(const TMacro& m)
{
    // Returns a reference into the definition, without a copy, so it is valid only as long as the
    // definition is. With both names empty the result is empty too.
    return m.LongName.empty() ? m.ShortName : m.LongName;
}

// For a definition whose names a later one (a user macro) has taken over,
// the HTML that says so in place of its description; empty for one that
// keeps its names. The percent sign (no names) is recognised before any
// definition and is never taken over.
std::string ReplacedText(const TMacroDefinitions& definitions, int index)
{
    // Looks up each of the definition's own names and compares the index found with its own. Take
    // an item Title with the short name T, and a later macro MyTitle that also uses T. If the
    // lookup of T gives the macro's index, T is taken over, while Title still finds the item
    // itself. The result is then the item's description followed by a note in parentheses that %T%
    // now stands for %MyTitle%.
    const TMacro& m = definitions.Item(index);
    std::string taken;  // "%T% now stands for %MyTitle%", one per name taken over
    // Set when at least one name still leads to this definition; it decides between a note after
    // the description and the word "Replaced".
    bool reached = false;
    // Pointers avoid copying the names. The long name is looked up first, so it also comes first
    // in the note.
    for (const std::string* name : {&m.LongName, &m.ShortName}) {
        // An empty name cannot be typed as an item, so it is not looked up. A short name that
        // SameText finds equal to the long one is skipped, as the same takeover would otherwise be
        // listed twice. For the percent sign both names are empty, so both rounds end here and the
        // result is empty.
        if (name->empty() || (name == &m.ShortName && SameText(m.ShortName, m.LongName)))
            continue;
        const int found = definitions.FindMacro(*name);
        // The name still finds this very definition, so there is nothing to report for it, but the
        // other name may still be lost and the loop goes on.
        if (found == index) {
            reached = true;
            continue;
        }
        // A negative index means that no definition was found. The name then counts neither as
        // taken nor as reached, and the index must not be passed to Item below.
        if (found < 0)
            continue;
        // The first entry gets no comma; a second one is set off from it.
        taken += taken.empty() ? "" : ", ";
        // Names are escaped because they land in HTML, while the code tags around them are meant
        // as markup. The new owner is shown by NameOf, so a macro that took over a short name
        // appears under its long name when it has one.
        taken += "<code>%" + HtmlEscape(*name) + "%</code> now stands for <code>%" +
                 HtmlEscape(NameOf(definitions.Item(found))) + "%</code>";
    }
    // Empty tells BuildHelpHtml to use the plain description. This is also the way out when
    // neither name was found at all.
    if (taken.empty())
        return {};
    // One name is lost and the other still works, so the description stays in front. The
    // description is escaped here, but the note is not, because it already holds finished markup.
    if (reached)
        return HtmlEscape(m.Description) + " (" + taken + ")";
    // No name leads here any more, so the row opens with the replacement and the old description
    // only follows as a reminder. A definition with a single name ends up here as soon as that
    // name is taken.
    return "Replaced: " + taken + " (was: " + HtmlEscape(m.Description) + ")";
}

// The text with {playlists} and {catalogues} replaced by the extensions of
// those kinds of file, each as code.
std::string WithExtensions(std::string text)
{
    // Pairs each placeholder with the group of file kinds whose extensions replace it. Only these
    // exact spellings, braces included, are matched; a misspelt one would show up in the manual as
    // typed.
    const std::pair<std::string_view, TKindGroup> groups[] = {{"{playlists}", TKindGroup::Playlist},
                                                              {"{catalogues}", TKindGroup::Catalogue}};
    for (const auto& [placeholder, group] : groups) {
        // Built once for each group and used for every place it occurs. The two strings are passed
        // along so that each extension is set as code.
        const std::string extensions = GroupExtensions(group, "<code>", "</code>");
        // Replaces every occurrence, not just the first; the introduction names the catalogue
        // extensions twice. In "a {playlists} b" the placeholder is found at position 2 and its 11
        // characters are exchanged. The next search starts at the same position, which is now the
        // start of the inserted text, so the extensions must never contain the placeholder
        // themselves or the loop would not end.
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
            text.replace(at, placeholder.size(), extensions);
    }
    return text;
}

} // namespace

// Appends the page piece by piece to one string, so the order of the statements is the order of
// the page. The definitions are only read; a user macro among them gets a row like any other item.
std::string BuildHelpHtml(const TMacroDefinitions& definitions)
{
    std::string html = "<html><head><title>Tracklore manual</title></head><body>";
    html += "<a name=\"contents\"></a>";
    html += WithExtensions(kIntroduction);
    // This anchor is the target of "Every item" in the contents list of the introduction. It has
    // to be written here, since the heading belongs to the table that follows and not to either
    // fixed text.
    html += "<h2><a name=\"items\"></a>Every item</h2>\n";
    html += "<p>The items Tracklore knows, by category, with their default width and alignment.</p>\n";
    // Added directly, without WithExtensions, so a placeholder in braces would not be filled in
    // here. The link to the formats section leads back into the introduction and needs its anchor
    // there.
    html += "<p>Title, Artist, Album, Year, Comment, Track, Genre, GenreNr and the guessed title and artist "
            "come from the file's tags. For an MPEG file <i>Setup &rarr; Tags read</i> says which: the "
            "ID3v1 tag only, or each value from the ID3v2 tag (versions 2.2 to 2.4) when it has one, else "
            "from the ID3v1 tag, or the other way round; every other format gives the values of its own "
            "tags (see <a href=\"#formats\">Audio formats</a>). Texts are whole and in UTF-8; a version 2.0 "
            "catalogue keeps them whole, a 1.2 catalogue their first 30 bytes. Every other item comes from the audio stream or the file "
            "itself.</p>\n";

    // Categories in the order of their first item; items in registry order.
    std::vector<std::string> order;
    // The map sorts its keys by name, which is not the order wanted for the page. It therefore
    // serves only to collect the items, and the vector above it remembers when each category first
    // appeared.
    std::map<std::string, std::vector<int>> byCategory;
    // Indexes are collected rather than the definitions themselves, because ReplacedText needs the
    // index to tell whether a name still finds its own item.
    for (int i = 0; i < definitions.Count(); ++i) {
        const TMacro& m = definitions.Item(i);
        // The test must come before the line that adds the index, since the map's operator[]
        // creates a missing key; in the other order no category would ever look new and the page
        // would have no tables. Items of the categories List, Song and List give the order List,
        // Song, with the indexes 0 and 2 under List and 1 under Song.
        if (!byCategory.count(m.Category))
            order.push_back(m.Category);
        byCategory[m.Category].push_back(i);
    }
    for (const std::string& category : order) {
        // Items without a category are gathered under the heading "Other". The key itself stays
        // empty, so the lookup below still finds them, and a category really named "Other" would
        // get a heading of its own.
        html += "<h3>" + HtmlEscape(category.empty() ? "Other" : category) + "</h3>\n";
        // Five headings, matching the five cells written for each item below; a new column needs
        // both.
        html += "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">"
                "<tr><th>item</th><th>short</th><th>width</th><th>align</th><th>description</th></tr>\n";
        // Each category in the list has an entry in the map, so this lookup adds nothing. Its
        // indexes are in rising order, which keeps the items in registry order.
        for (int i : byCategory[category]) {
            const TMacro& m = definitions.Item(i);
            // Either empty or finished HTML. The row below escapes the plain description only in
            // the empty case; escaping the other text again would show its code tags as letters.
            // An item with no names at all comes out as two percent signs in both name columns,
            // which is just how a style writes a percent sign.
            const std::string description = ReplacedText(definitions, i);
            // nowrap: an item name is typed as one word and must read as one.
            // An item without a long name is written by its short one.
            html += "<tr><td nowrap><code>%" + HtmlEscape(NameOf(m)) + "%</code></td><td nowrap><code>%" +
                    HtmlEscape(m.ShortName) + "%</code></td><td>" + std::to_string(m.Length) + "</td><td>" +
                    AlignText(m.Align) + "</td><td>" +
                    (description.empty() ? HtmlEscape(m.Description) : description) + "</td></tr>\n";
        }
        html += "</table>\n";
    }
    // Comes after the last table, so that the page keeps the order of the contents list: items,
    // export, setup, keys.
    html += WithExtensions(kClosing);
    html += "</body></html>";
    return html;
}
