#pragma once

#include <QDialog>
#include <QTemporaryDir>

#include "record/cropvalues.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class CropPicture;

namespace vidlark {
struct EncoderTool;
class ToolProcess;
}

// The Crop dialog: the pixels cut from each edge of one row's picture and
// how the picture is fitted into the output size.
class TCropFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCropFrm(QWidget *parent);

    void load(const vidlark::CropValues &values);
    vidlark::CropValues values() const;
    // Shows a frame of the row's source at a tenth of its length (the
    // start when the length is unknown), taken by the encoder tool while
    // the dialog is open.
    void showFrameOf(const vidlark::EncoderTool &tool, const QString &sourcePath,
                     const QString &durationText);

    QComboBox *zoomCombox = nullptr;
    QPushButton *suiButton1 = nullptr;
    QGroupBox *cropGroup = nullptr;
    QSpinBox *Upedit = nullptr;
    QSpinBox *leftedit = nullptr;
    QSpinBox *rightedit = nullptr;
    QSpinBox *downedit = nullptr;
    QPushButton *suiButton2 = nullptr;
    QPushButton *suiButton3 = nullptr;
    CropPicture *cropPicture = nullptr;

public slots:
    void suiButton1Click();

private:
    void createControls();
    void showMargins();
    void frameTaken(const QString &path);

    QTemporaryDir m_frames;
    vidlark::ToolProcess *m_frameRun = nullptr;
};
