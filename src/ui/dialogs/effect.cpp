#include "dialogs/effect.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "dialogs/dialogcontrols.h"
#include "record/volumereadout.h"

namespace {

const int kSliderLeft = 6;
const int kSliderWidth = 400;

}  // namespace

TEffectFrm::TEffectFrm(QWidget *parent) : QDialog(parent, DialogFrameFlags())
{
    SetUpDialogWindow(this, "TEffectFrm", QStringLiteral("Effect"), QSize(413, 176));
    createControls();
    connect(TrackBar1, &QSlider::valueChanged, this, &TEffectFrm::TrackBar1Change);
    TrackBar1->installEventFilter(this);
    connect(suiButton4, &QPushButton::clicked, this, &TEffectFrm::suiButton4Click);
    connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(suiButton3, &QPushButton::clicked, this, &QDialog::reject);
}

void TEffectFrm::createControls()
{
    // The group's left edge is the dialog's: the readout's place is
    // reckoned in its coordinates.
    volumeGroup =
        Named(new QGroupBox(QStringLiteral("Volume"), this), "GroupBox1", QStringLiteral("Volume"));
    volumeGroup->setGeometry(0, 4, 413, 116);

    const QStringList marks{QStringLiteral("0%"), QStringLiteral("100%"), QStringLiteral("200%"),
                            QStringLiteral("300%"), QStringLiteral("400%")};
    for (int i = 0; i < marks.size(); ++i) {
        auto *mark = new QLabel(marks.at(i), volumeGroup);
        mark->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        mark->setAccessibleName(marks.at(i));
        mark->adjustSize();
        // Evenly spread: the first flush left, the last flush right.
        const int centre = kSliderLeft + 8 + i * (kSliderWidth - 16) / (marks.size() - 1);
        const int x = qBound(kSliderLeft, centre - mark->width() / 2,
                             kSliderLeft + kSliderWidth - mark->width());
        mark->move(x, 24);
    }

    TrackBar1 =
        Named(new QSlider(Qt::Horizontal, volumeGroup), "TrackBar1", QStringLiteral("Volume"));
    TrackBar1->setGeometry(kSliderLeft, 44, kSliderWidth, 24);
    TrackBar1->setRange(0, 400);
    TrackBar1->setValue(100);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(2);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TrackBar1->setCursor(Qt::PointingHandCursor);

    vsize = Named(new QLabel(QStringLiteral("100"), volumeGroup), "vsize",
                  QStringLiteral("Volume value"));
    vsize->setFrameShape(QFrame::Box);
    vsize->setAlignment(Qt::AlignCenter);
    vsize->setAutoFillBackground(true);
    QPalette look = vsize->palette();
    look.setColor(QPalette::Window, QColor(0xff, 0xfb, 0xde));
    look.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x80));
    vsize->setPalette(look);
    QFont bold = vsize->font();
    bold.setBold(true);
    vsize->setFont(bold);
    vsize->setGeometry(vidlark::VolumeReadoutLeft(100), 74, 24, 18);
    vsize->hide();

    suiButton4 = TextButton(this, "suiButton4", QStringLiteral("Reset"), QRect(10, 134, 80, 28));
    okBtn = TextButton(this, "okBtn", QStringLiteral("OK"), QRect(232, 134, 80, 28));
    suiButton3 = TextButton(this, "suiButton3", QStringLiteral("Cancel"), QRect(322, 134, 80, 28));
}

void TEffectFrm::load(int volume)
{
    TrackBar1->setValue(volume);
}

int TEffectFrm::volume() const
{
    return TrackBar1->value();
}

void TEffectFrm::TrackBar1Change(int position)
{
    vsize->setText(QString::number(position));
    vsize->move(vidlark::VolumeReadoutLeft(position), vsize->y());
    vsize->show();
}

void TEffectFrm::TrackBar1Exit()
{
    vsize->hide();
}

void TEffectFrm::suiButton4Click()
{
    TrackBar1->setValue(100);
}

bool TEffectFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TrackBar1 && event->type() == QEvent::FocusOut)
        TrackBar1Exit();
    return QDialog::eventFilter(watched, event);
}
