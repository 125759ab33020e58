// Generate: reads the selected input entries once and writes one document per
// selected template, in template-list order.
#pragma once

#include "templates/GenerateHost.h"
#include "templates/TemplateStore.h"

#include <string>
#include <string_view>
#include <vector>

// What the generation window's file line says while the text viewer shows
// the finished document (the run waits for it to close).
inline constexpr std::string_view WaitingForViewerText = "Waiting for the viewer...";

// Who started the run: the user (a button, menu item, double click or drop) or start-up.
enum class TGenerateSender { User, StartUp };

struct TGenerateResult {
    bool Started = false;                  // false: no focused template row or Generate disabled
    int Selected = 0;                      // selected template rows when the run started
    std::vector<std::string> Written;      // documents written, in order
    bool Aborted = false;                  // reading failed, Cancel, or a write error
};

// The run of btnConvertClick. Does nothing unless the template list has a
// focused row and Generate is enabled. Prompts go through ShowMessage.
TGenerateResult RunGenerate(TGenerateHost& host, TGenerateSender sender);

// A batch run (/E): generates with the present selections, starts no text
// viewer, and returns the exit status: 0 when every selected template's
// document was written, 1 when something failed or was cancelled, 2 when
// nothing could be generated (no input entry or no template selected).
int BatchGenerateRun(TGenerateHost& host);

class TFieldRequest;
// Adds the tag fields beyond the record's own that the template's styles
// read (its header, group, body, footer, sort, group key and program styles).
void AddFieldsUsedByTemplate(const TemplateRecord& tmplt, TFieldRequest& request);
