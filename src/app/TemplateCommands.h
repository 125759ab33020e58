// The Templates menu's exchange commands and the user macro editor, as the
// main window's handlers call them.
#pragma once

class QWidget;
class TBINIFile;
class TTemplateListModel;
struct TFileDialogSpec;

// The export and import dialogs as the commands show them.
TFileDialogSpec ExportDialogSpec();
TFileDialogSpec ImportDialogSpec();

// "E&xport": the selected templates into a chosen exchange file.
void miTmpltExportClick(QWidget* parent, TBINIFile& settings, const TTemplateListModel& templates);
// "I&mport": every template of a chosen exchange file into the store.
void miTmpltImportClick(QWidget* parent, TBINIFile& settings, TTemplateListModel& templates);
