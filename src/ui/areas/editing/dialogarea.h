#pragma once

#include <QObject>

class TForm1;
class JobItem;
class QDialog;
class TtrimFrm;
class TCropFrm;
class TEffectFrm;

// Opens the Trim, Crop and Effect dialogs on the selected row and stores
// what they give back. Each dialog is made on its first use and kept.
class DialogArea : public QObject {
    Q_OBJECT
public:
    explicit DialogArea(TForm1 &form);

    // The dialogs made so far (nullptr before their first use).
    TtrimFrm *trimDialog() const { return m_trim; }
    TCropFrm *cropDialog() const { return m_crop; }
    TEffectFrm *effectDialog() const { return m_effect; }

public slots:
    void trimBtnClick();
    void CropBtnClick();
    void effectBtnClick();

private:
    // The first selected row (or the only row, selected now); otherwise
    // tells the user to select one and gives nullptr.
    JobItem *rowToEdit();
    // Centred over the main window, 94 pixels below its top.
    void place(QDialog &dialog) const;

    TForm1 &m_form;
    TtrimFrm *m_trim = nullptr;
    TCropFrm *m_crop = nullptr;
    TEffectFrm *m_effect = nullptr;
};
