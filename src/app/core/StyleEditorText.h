// The two forms of a style: the stored form, one line in which "%#%" (the
// soft new line) marks where the author broke the line, and the editor form,
// in which those marks are real line breaks.
#pragma once

#include <string>
#include <string_view>

// Every soft new-line item written without options ("%#%", "%SoftNewLine%",
// any letter case) becomes CR LF; every other item and all text stay as they
// are. An unclosed item and what follows it are kept unchanged (the caller
// warns: CheckItemSyntax fails for exactly such a style).
std::string StyleToEditorText(std::string_view style);
// Every line break of the editor form (CR LF, and a lone LF or CR as a text
// box on this system gives them) becomes "%#%".
std::string EditorTextToStyle(std::string_view text);
