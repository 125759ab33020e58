// The templates a first start offers: a new user adds a folder and generates
// at once. They need no file outside the settings file (no header or footer
// file) and are ordinary templates, to be edited or deleted like any other.
#pragma once

#include "templates/TemplateListModel.h"

#include <string>
#include <vector>

// An HTML song list, a text table, a CSV file and an extended M3U playlist,
// in that order.
std::vector<TemplateRecord> ReadyTemplates();

// True when settingsFileName names no file yet (a first start). A name that
// cannot be examined counts as existing, so its file is never touched.
bool IsFirstStart(const std::string& settingsFileName);

// Adds the ready templates to model, sorts and refreshes it, selects and
// focuses the HTML song list and runs cbTemplatesChange(). The settings file
// receives them with the next SaveTemplates().
void OfferReadyTemplates(TTemplateListModel& model);
