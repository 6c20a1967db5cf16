#include "dialogs/crop.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "dialogs/dialogcontrols.h"

namespace {

// A margin box whose value changes only by its arrows (buttons or keys),
// 2 pixels a step, never by typing.
class MarginSpinBox : public QSpinBox {
public:
    explicit MarginSpinBox(QWidget *parent) : QSpinBox(parent)
    {
        setRange(0, 100);
        setSingleStep(2);
        setValue(0);
        lineEdit()->setReadOnly(true);
        setContextMenuPolicy(Qt::NoContextMenu);
    }
};

QSpinBox *margin(QWidget *parent, const char *name, const QString &label, int x, int y)
{
    auto *caption = new QLabel(label, parent);
    caption->setObjectName(QStringLiteral("Label") + label);
    caption->setAccessibleName(label);
    caption->move(x, y + 3);
    caption->adjustSize();
    auto *box = Named(new MarginSpinBox(parent), name, label);
    box->setGeometry(x + 50, y, 64, 24);
    caption->setBuddy(box);
    return box;
}

}  // namespace

TCropFrm::TCropFrm(QWidget *parent) : QDialog(parent, DialogFrameFlags())
{
    SetUpDialogWindow(this, "TCropFrm", QStringLiteral("Crop"), QSize(351, 274));
    createControls();
    connect(suiButton1, &QPushButton::clicked, this, &TCropFrm::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(suiButton3, &QPushButton::clicked, this, &QDialog::reject);
}

void TCropFrm::createControls()
{
    auto *zoomLabel =
        Named(new QLabel(QStringLiteral("Zoom:"), this), "Label1", QStringLiteral("Zoom:"));
    zoomLabel->move(20, 21);
    zoomLabel->adjustSize();
    zoomCombox = Named(new QComboBox(this), "zoomCombox", QStringLiteral("Zoom:"));
    zoomCombox->addItems({QStringLiteral("Full Screen"), QStringLiteral("Keep Original"),
                          QStringLiteral("16:9"), QStringLiteral("4:3")});
    zoomCombox->setCurrentIndex(vidlark::ZoomKeepOriginal);
    zoomCombox->setGeometry(70, 16, 150, 24);
    zoomLabel->setBuddy(zoomCombox);

    cropGroup =
        Named(new QGroupBox(QStringLiteral("Crop"), this), "GroupBox1", QStringLiteral("Crop"));
    cropGroup->setGeometry(20, 54, 311, 150);
    // Laid out like the picture: top above, bottom below, sides left and right.
    Upedit = margin(cropGroup, "Upedit", QStringLiteral("Top"), 98, 26);
    leftedit = margin(cropGroup, "leftedit", QStringLiteral("Left"), 14, 66);
    rightedit = margin(cropGroup, "rightedit", QStringLiteral("Right"), 182, 66);
    downedit = margin(cropGroup, "downedit", QStringLiteral("Bottom"), 98, 106);

    suiButton1 = TextButton(this, "suiButton1", QStringLiteral("Reset"), QRect(20, 226, 80, 28));
    suiButton2 = TextButton(this, "suiButton2", QStringLiteral("OK"), QRect(164, 226, 80, 28));
    suiButton3 = TextButton(this, "suiButton3", QStringLiteral("Cancel"), QRect(251, 226, 80, 28));
    suiButton2->setDefault(true);
}

void TCropFrm::load(const vidlark::CropValues &values)
{
    zoomCombox->setCurrentIndex(values.zoomMode);
    Upedit->setValue(values.top);
    leftedit->setValue(values.left);
    rightedit->setValue(values.right);
    downedit->setValue(values.bottom);
}

vidlark::CropValues TCropFrm::values() const
{
    vidlark::CropValues values;
    values.zoomMode = zoomCombox->currentIndex();
    values.top = Upedit->value();
    values.left = leftedit->value();
    values.right = rightedit->value();
    values.bottom = downedit->value();
    return values;
}

void TCropFrm::suiButton1Click()
{
    Upedit->setValue(0);
    leftedit->setValue(0);
    rightedit->setValue(0);
    downedit->setValue(0);
    zoomCombox->setCurrentIndex(vidlark::ZoomKeepOriginal);
}
