// What the three progress windows share: a fixed dialog without title-bar
// buttons, centred on the screen, and a navy gauge that shows its percentage.
#pragma once

#include <QString>

class QDialog;
class QLabel;
class QProgressBar;

void SetUpProgressWindow(QDialog& dialog, const QString& caption);
// Centres the dialog on the primary screen at its present size.
void CentreOnScreen(QDialog& dialog);
QProgressBar* MakeGauge(QDialog& dialog);
// A label that shows its text as it stands ("&" included).
QLabel* MakePlainLabel(QDialog& dialog, const char* objectName, bool bold);
