/*
 * Edits the zoom mode and the four crop margins of one row, with a picture of the source that
 * shows the effect. load() fills the controls and values() reads them back, so the widgets
 * themselves hold the state. Each margin change is passed on to the picture. showFrameOf() has the
 * encoder write a single frame to a temporary folder without blocking the dialog; m_frameRun marks
 * the one run whose answer still counts.
 */
#include "dialogs/crop.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "dialogs/dialogcontrols.h"
#include "probe/encodercommands.h"
#include "record/timetext.h"
#include "skin/croppicture.h"
#include "tools/encodertool.h"
#include "tools/toolprocess.h"

namespace {

// A margin box in pixels: its arrows (buttons or keys) step by 2, and a
// number can be typed as well.
class MarginSpinBox : public QSpinBox {
public:
    explicit MarginSpinBox(QWidget *parent) : QSpinBox(parent)
    {
        // QSpinBox clamps to this range, so a stored margin of 150 would appear, and be read back,
        // as 100.
        setRange(0, 100);
        setSingleStep(2);
        setValue(0);
        setSuffix(QStringLiteral(" px"));
    }
};

// Makes a caption and its margin box 50 pixels to the right. The label text also forms the
// caption's object name, such as "LabelTop", so it must differ between margins.
QSpinBox *margin(QWidget *parent, const char *name, const QString &label, int x, int y)
{
    auto *caption = new QLabel(label, parent);
    caption->setObjectName(QStringLiteral("Label") + label);
    caption->setAccessibleName(label);
    caption->move(x, y + 3);
    caption->adjustSize();
    auto *box = Named(new MarginSpinBox(parent), name, label);
    box->setGeometry(x + 50, y, 70, 24);
    caption->setBuddy(box);
    return box;
}

}  // namespace

TCropFrm::TCropFrm(QWidget *parent) : QDialog(parent, DialogFrameFlags())
{
    // Wider than the controls alone: the picture stands beside them.
    SetUpDialogWindow(this, "TCropFrm", QStringLiteral("Crop"), QSize(551, 274));
    createControls();
    for (QSpinBox *box : {Upedit, leftedit, rightedit, downedit})
        connect(box, &QSpinBox::valueChanged, this, &TCropFrm::showMargins);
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
    // The index in this list is stored as the row's zoomMode, so the order must stay in step with
    // the zoom constants.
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

    cropPicture = Named(new CropPicture(this), "cropPicture", QStringLiteral("Picture"));
    cropPicture->setGeometry(345, 60, 190, 143);
}

// QMargins takes left, top, right, bottom, which is not the order of the controls on screen.
void TCropFrm::showMargins()
{
    cropPicture->setMargins(
        QMargins(leftedit->value(), Upedit->value(), rightedit->value(), downedit->value()));
}

// Takes the frame a tenth of the way into the file: a duration of 00:05:00 is 300 seconds and
// gives second 30. Durations under 10 seconds, or ones that cannot be read, give 0. The result
// arrives later through the signals connected below.
void TCropFrm::showFrameOf(const vidlark::EncoderTool &tool, const QString &sourcePath,
                           const QString &durationText)
{
    // Past the first second, where many films are still black.
    const int seconds = vidlark::TimeTextToSeconds(durationText).value_or(0) / 10;
    // A run still under way for another row is not wanted any more.
    delete m_frameRun;
    m_frameRun = nullptr;
    // Clears the previous row's picture at once, so it is not taken for this file's while the
    // encoder works.
    cropPicture->setFrame(QImage(), QStringLiteral("Taking a picture of the file\u2026"));
    if (!m_frames.isValid()) {
        cropPicture->setFrame(QImage(), QStringLiteral("No picture: no room for it."));
        return;
    }
    const QString folder = m_frames.path() + QLatin1Char('/');
    const QString path = vidlark::SnapshotPath(sourcePath, folder, seconds);
    // Removes a snapshot left at this path, which frameTaken() would otherwise show as the new one
    // if the run wrote nothing.
    QFile::remove(path);
    auto *run = m_frameRun = new vidlark::ToolProcess(this);
    connect(run, &vidlark::ToolProcess::ended, this, [this, run, path] {
        if (run != m_frameRun)
            return;
        // Cleared first, so a further signal from this run fails the check above. The run is
        // deleted later because this code is called from its own signal.
        m_frameRun = nullptr;
        run->deleteLater();
        frameTaken(path);
    });
    connect(run, &vidlark::ToolProcess::failedToStart, this, [this, run] {
        if (run != m_frameRun)
            return;
        m_frameRun = nullptr;
        run->deleteLater();
        cropPicture->setFrame(QImage(), QStringLiteral("No picture: the encoder did not start."));
    });
    run->start(vidlark::BuildSnapshotCommand(tool, sourcePath, folder, seconds));
}

void TCropFrm::frameTaken(const QString &path)
{
    // The image is read into memory here, so the file can go straight away. A missing or
    // unreadable file gives a null image, which is how a failed run ends up as a message instead
    // of a picture.
    const QImage frame(path);
    QFile::remove(path);
    cropPicture->setFrame(frame, frame.isNull() ? QStringLiteral("No picture of this file.")
                                                : QString());
    showMargins();
}

// Setting a box to a new value emits valueChanged, which updates the picture; a value that is
// already there emits nothing.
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

// Returns to the state of a newly built dialog. The row changes only if the user then presses OK.
void TCropFrm::suiButton1Click()
{
    Upedit->setValue(0);
    leftedit->setValue(0);
    rightedit->setValue(0);
    downedit->setValue(0);
    zoomCombox->setCurrentIndex(vidlark::ZoomKeepOriginal);
}
