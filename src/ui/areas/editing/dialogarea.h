#pragma once

#include <QObject>

class JobItem;
class ListJobs;
class QDialog;
class QWidget;
class RowGate;
class SkinButton;
struct AppContext;
class TtrimFrm;
class TCropFrm;
class TEffectFrm;

// The buttons that open the row dialogs.
struct EditingControls {
    SkinButton *trimBtn = nullptr;
    SkinButton *CropBtn = nullptr;
    SkinButton *effectBtn = nullptr;
};

// Opens the Trim, Crop and Effect dialogs on the selected row and stores
// what they give back. Each dialog is made on its first use and kept.
class DialogArea : public QObject {
    Q_OBJECT
public:
    DialogArea(const EditingControls &controls, ListJobs &jobs, const AppContext &context,
               RowGate &gate, QWidget *window);

    // The dialogs made so far (nullptr before their first use).
    TtrimFrm *trimDialog() const { return m_trim; }
    TCropFrm *cropDialog() const { return m_crop; }
    TEffectFrm *effectDialog() const { return m_effect; }

signals:
    // The Trim dialog is about to play the row: one player at a time.
    void trimPlayerStarting();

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

    ListJobs &m_jobs;
    const AppContext &m_context;
    RowGate &m_gate;
    QWidget *m_window;
    TtrimFrm *m_trim = nullptr;
    TCropFrm *m_crop = nullptr;
    TEffectFrm *m_effect = nullptr;
};
