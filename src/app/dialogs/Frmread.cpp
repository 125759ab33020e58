#include "app/dialogs/Frmread.h"

#include "app/QtPlatform.h"
#include "app/dialogs/ProgressLook.h"

#include <QLabel>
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
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lblInputFileName);
    layout->addWidget(lblMp3FileName);
    layout->addWidget(Gauge);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    CentreOnScreen(*this);
    btnCancel->setFocus();
}

bool TfrmMp3Read::ReadProgress(const std::string& inputItem, const std::string& fileName, int position,
                               int maximum)
{
    if (shownPace_.Due()) {
        lblInputFileName->setText(FromLocal(inputItem));
        lblMp3FileName->setText(FromLocal(fileName));
        Gauge->setMaximum(maximum);
        Gauge->setValue(position);
    }
    KeepWindowsAlive();
    return !cancelled_;
}
