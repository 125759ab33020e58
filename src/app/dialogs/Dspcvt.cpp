/*
 * Shows the output file, a gauge and the current song of a conversion, with a button to cancel it.
 * Position and song name are only stored when set; ShowAskedFor moves them into the widgets, at
 * once from Show and otherwise when shownPace_ allows it. A run that reports very often therefore
 * does not update the widgets each time.
 */
#include "app/dialogs/Dspcvt.h"

#include "app/LocalText.h"
#include "app/QtPlatform.h"
#include "app/dialogs/ProgressLook.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDisplayCvt::TfrmDisplayCvt(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDisplayCvt");
    SetUpProgressWindow(*this, "Tracklore Converting");

    Label2 = new QLabel("Output file:", this);
    Label2->setObjectName("Label2");
    lblOutputfileName = MakePlainLabel(*this, "lblOutputfileName", true);
    Gauge = MakeGauge(*this);
    lblMp3FileName = MakePlainLabel(*this, "lblMp3FileName", false);
    lblMp3FileName->setAlignment(Qt::AlignCenter);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setDefault(true);
    // Passing this as the context ends the connection together with the dialog.
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(lblOutputfileName);
    layout->addWidget(Gauge);
    layout->addWidget(lblMp3FileName);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    CentreOnScreen(*this);
    btnCancel->setFocus();
}

void TfrmDisplayCvt::SetCaption(const std::string& caption) { setWindowTitle(FromLocal(caption)); }

void TfrmDisplayCvt::SetOutputFile(const std::string& fileName) { lblOutputfileName->setText(FromLocal(fileName)); }

void TfrmDisplayCvt::SetMaximum(int maximum) { Gauge->setMaximum(maximum); }

void TfrmDisplayCvt::SetPosition(int position)
{
    position_ = position;
    asked_ = true;
}

void TfrmDisplayCvt::SetFileText(const std::string& fileName)
{
    fileText_ = fileName;
    asked_ = true;
}

void TfrmDisplayCvt::ShowAskedFor()
{
    // asked_ tells whether anything was set since the last update; without it the widgets would be
    // given the same values again.
    if (!asked_)
        return;
    asked_ = false;
    Gauge->setValue(position_);
    lblMp3FileName->setText(FromLocal(fileText_));
}

void TfrmDisplayCvt::Show()
{
    // Show does not ask the pace, so the window never opens with values older than the last ones
    // set.
    ShowAskedFor();
    show();
}

void TfrmDisplayCvt::Repaint()
{
    // When it is too soon the values stay pending, as asked_ remains true, and a later call shows
    // the newest ones.
    if (!shownPace_.Due())
        return;
    ShowAskedFor();
    repaint();
}

bool TfrmDisplayCvt::SaveProgress(const std::string& fileName, int position)
{
    SetPosition(position);
    SetFileText(fileName);
    if (shownPace_.Due())
        ShowAskedFor();
    KeepWindowsAlive();
    // Read after KeepWindowsAlive, so a cancel that arrives during that call already counts in
    // this result.
    return !cancelled_;
}
