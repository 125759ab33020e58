/*
 * Shows how far the reading of input entries has come and tells the reader whether to go on. Each
 * ReadProgress call may refresh the names and the gauge, then lets the windows respond, and
 * returns false once Cancel has been pressed. ClearCancel has to be called before the window is
 * used for another run, or the old flag would stop it.
 */
#include "app/dialogs/Frmread.h"

#include "app/LocalText.h"
#include "app/QtPlatform.h"
#include "app/dialogs/ProgressLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMp3Read::TfrmMp3Read(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmMp3Read");
    SetUpProgressWindow(*this, "Tracklore Reading Tag Info");

    Label1 = new QLabel("Input list:", this);
    Label1->setObjectName("Label1");
    lblInputFileName = MakePlainLabel(*this, "lblInputFileName", true);
    lblMp3FileName = MakePlainLabel(*this, "lblMp3FileName", true);
    lblMp3FileName->setAlignment(Qt::AlignCenter);
    Gauge = MakeGauge(*this);
    lblEntry = new QLabel(this);
    lblEntry->setObjectName("lblEntry");
    lblEntry->setTextFormat(Qt::PlainText);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lblInputFileName);
    layout->addWidget(lblMp3FileName);
    auto* gaugeRow = new QHBoxLayout;
    gaugeRow->addWidget(Gauge, 1);
    gaugeRow->addWidget(lblEntry);
    layout->addLayout(gaugeRow);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    CentreOnScreen(*this);
    btnCancel->setFocus();
}

void TfrmMp3Read::SetEntry(int number, int count)
{
    const QLocale locale;
    lblEntry->setText(QString("File %1 of %2").arg(locale.toString(number), locale.toString(count)));
}

bool TfrmMp3Read::ReadProgress(const std::string& inputItem, const std::string& fileName, int position,
                               int maximum)
{
    // A second report of the record on show passes without asking the pace: after "a.mp3" is
    // shown, another "a.mp3" is shown at once, while "b.mp3" waits until the pace is due. The
    // empty test keeps a nameless report from matching the initial state.
    if ((!shownFile_.empty() && fileName == shownFile_) || shownPace_.Due()) {
        shownFile_ = fileName;
        lblInputFileName->setText(FromLocal(inputItem));
        lblMp3FileName->setText(FromLocal(fileName));
        // The maximum goes first because QProgressBar ignores values out of range: 150 would be
        // lost against an old maximum of 100.
        Gauge->setMaximum(maximum);
        Gauge->setValue(position);
    }
    // Stays outside the condition so that Cancel also works during reports that are not shown.
    KeepWindowsAlive();
    return !cancelled_;
}
