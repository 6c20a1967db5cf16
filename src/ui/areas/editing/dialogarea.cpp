/*
 * Opens the trim, crop and effect dialogs on one row of the list and writes an accepted result
 * back to that row's record. The three click handlers follow the same path: create the dialog on
 * first use, find the row, load its values, place the window, hold the gate, run the dialog
 * modally and change the row through m_jobs. Because a dialog is reused for later rows, its load()
 * has to come before exec().
 */
#include "areas/editing/dialogarea.h"

#include "dialogs/Trimwindow.h"
#include "dialogs/crop.h"
#include "dialogs/effect.h"
#include "model/jobitem.h"
#include "model/rowgate.h"
#include "platformfactory.h"
#include "previewplayer.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "services/windowplacement.h"
#include "skin/skinbutton.h"
#include "tools/encodertool.h"

DialogArea::DialogArea(const EditingControls &controls, ListJobs &jobs, const AppContext &context,
                       RowGate &gate, QWidget *window)
    : QObject(window), m_jobs(jobs), m_context(context), m_gate(gate), m_window(window) {
    connect(controls.trimBtn, &SkinButton::clicked, this, &DialogArea::trimBtnClick);
    connect(controls.CropBtn, &SkinButton::clicked, this, &DialogArea::CropBtnClick);
    connect(controls.effectBtn, &SkinButton::clicked, this, &DialogArea::effectBtnClick);
}

// Null means the user has already been told to select a file, so callers just return.
JobItem *DialogArea::rowToEdit() {
    JobItem *row = m_jobs.targetRow();
    if (!row)
        m_context.prompter->inform(m_window, QStringLiteral("First select a file in the filelist!"));
    return row;
}

void DialogArea::place(QDialog &dialog) const {
    // Worked out again at each opening, so a reused dialog follows a main window that has moved.
    dialog.move(DialogTopLeft(*m_window, dialog.frameGeometry().size()));
}

void DialogArea::trimBtnClick() {
    if (!m_trim) {
        const vidlark::StartupValues &values = m_context.values;
        // The preview player is created together with the dialog, so later clicks reuse both.
        m_trim = new TtrimFrm(*m_context.prompter, vidlark::CreatePreviewPlayer(values.ProgramDir),
                              values.ProgramDir, values.AccessToken, m_window);
    }
    JobItem *row = rowToEdit();
    if (!row)
        return;
    // One player at a time: the dialog's own replaces the main window's.
    emit trimPlayerStarting();
    m_trim->load(vidlark::TrimValuesOf(row->record()));
    place(*m_trim);
    // The hold lives until the handler returns, covering both exec() and the write through the row
    // pointer taken before the dialog opened.
    const RowGate::Hold hold(m_gate);
    if (m_trim->exec() != QDialog::Accepted)
        return;
    // An accepted dialog may still give no trim result; the row then keeps its old values.
    if (const auto result = m_trim->trimResult()) {
        m_jobs.change(
            row, [&](vidlark::TStartRecord &record) { vidlark::ApplyTrim(record, *result); });
    }
}

void DialogArea::CropBtnClick() {
    if (!m_crop)
        m_crop = new TCropFrm(m_window);
    JobItem *row = rowToEdit();
    if (!row)
        return;
    m_crop->load(vidlark::CropValuesOf(row->record()));
    m_crop->showFrameOf({m_context.values.ProgramDir, m_context.values.AccessToken},
                        row->record().SourceFile, row->record().Duration);
    place(*m_crop);
    const RowGate::Hold hold(m_gate);
    if (m_crop->exec() != QDialog::Accepted)
        return;
    const vidlark::CropValues values = m_crop->values();
    m_jobs.change(
        row, [&](vidlark::TStartRecord &record) { vidlark::ApplyCrop(record, values); });
}

void DialogArea::effectBtnClick() {
    if (!m_effect)
        m_effect = new TEffectFrm(m_window);
    JobItem *row = rowToEdit();
    if (!row)
        return;
    m_effect->load(row->record().Volume);
    place(*m_effect);
    const RowGate::Hold hold(m_gate);
    if (m_effect->exec() != QDialog::Accepted)
        return;
    // Volume is the one field this dialog changes; the rest of the record stays as it was.
    const int volume = m_effect->volume();
    m_jobs.change(row, [&](vidlark::TStartRecord &record) { record.Volume = volume; });
}
