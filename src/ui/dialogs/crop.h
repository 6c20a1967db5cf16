#pragma once

#include <QDialog>

#include "record/cropvalues.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

// The Crop dialog: the pixels cut from each edge of one row's picture and
// how the picture is fitted into the output size.
class TCropFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCropFrm(QWidget *parent);

    void load(const vidlark::CropValues &values);
    vidlark::CropValues values() const;

    QComboBox *zoomCombox = nullptr;
    QPushButton *suiButton1 = nullptr;
    QGroupBox *cropGroup = nullptr;
    QSpinBox *Upedit = nullptr;
    QSpinBox *leftedit = nullptr;
    QSpinBox *rightedit = nullptr;
    QSpinBox *downedit = nullptr;
    QPushButton *suiButton2 = nullptr;
    QPushButton *suiButton3 = nullptr;

public slots:
    void suiButton1Click();

private:
    void createControls();
};
