/*
 * Runs the Trim, Crop and Effect dialogs modally on the job list's target row. Each handler builds
 * its dialog on first use and keeps it for later, loads it from the row's record, places it and
 * writes back only after OK. Cancelling therefore leaves the record as it was.
 */
#include "dialogarea.h"

#include "Trimwindow.h"
#include "crop.h"
#include "effect.h"
#include "jobitem.h"
#include "mainfrm.h"
#include "platformfactory.h"
#include "previewarea.h"
#include "previewplayer.h"
#include "prompter.h"
#include "skinbutton.h"

DialogArea::DialogArea(TForm1 &form) : QObject(&form), m_form(form) {
    connect(form.trimBtn, &SkinButton::clicked, this, &DialogArea::trimBtnClick);
    connect(form.CropBtn, &SkinButton::clicked, this, &DialogArea::CropBtnClick);
    connect(form.effectBtn, &SkinButton::clicked, this, &DialogArea::effectBtnClick);
}

// Tells the user when no row is selected and returns null, so callers just return without a
// message of their own.
JobItem *DialogArea::rowToEdit() {
    JobItem *row = m_form.jobs().targetRow();
    if (!row)
        m_form.context().prompter->inform(&m_form,
                                          QStringLiteral("First select a file in the filelist!"));
    return row;
}

void DialogArea::place(QDialog &dialog) const {
    dialog.move(m_form.dialogTopLeft(dialog.frameGeometry().size()));
}

void DialogArea::trimBtnClick() {
    if (!m_trim) {
        const vidlark::StartupValues &values = m_form.context().values;
        m_trim = new TtrimFrm(*m_form.context().prompter,
                              vidlark::CreatePreviewPlayer(values.ProgramDir), values.ProgramDir,
                              values.AccessToken, &m_form);
    }
    JobItem *row = rowToEdit();
    if (!row)
        return;
    // One player at a time: the dialog's own replaces the main window's.
    if (m_form.stopBtn->isEnabled())
        m_form.previewArea().stopBtnClick();
    // Must come before exec(): the dialog fills its boxes from the loaded row when its window
    // becomes active.
    m_trim->load(vidlark::TrimValuesOf(row->record));
    place(*m_trim);
    if (m_trim->exec() != QDialog::Accepted)
        return;
    // Even after OK there may be no result, when the row's own times could not be read; the record
    // then keeps its old trim.
    if (const auto result = m_trim->trimResult())
        vidlark::ApplyTrim(row->record, *result);
}

void DialogArea::CropBtnClick() {
    if (!m_crop)
        m_crop = new TCropFrm(&m_form);
    JobItem *row = rowToEdit();
    if (!row)
        return;
    m_crop->load(vidlark::CropValuesOf(row->record));
    place(*m_crop);
    if (m_crop->exec() == QDialog::Accepted)
        vidlark::ApplyCrop(row->record, m_crop->values());
}

void DialogArea::effectBtnClick() {
    if (!m_effect)
        m_effect = new TEffectFrm(&m_form);
    JobItem *row = rowToEdit();
    if (!row)
        return;
    m_effect->load(row->record.Volume);
    place(*m_effect);
    if (m_effect->exec() == QDialog::Accepted)
        row->record.Volume = m_effect->volume();
}
