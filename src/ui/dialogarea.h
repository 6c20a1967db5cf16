#pragma once

#include <QObject>

class TForm1;

// Opens the Trim, Crop and Effect dialogs on the selected row and stores
// what they give back.
class DialogArea : public QObject {
    Q_OBJECT
public:
    explicit DialogArea(TForm1 &form);

public slots:
    void trimBtnClick();
    void CropBtnClick();
    void effectBtnClick();

private:
    TForm1 &m_form;
};
