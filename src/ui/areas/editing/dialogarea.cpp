#include "areas/editing/dialogarea.h"

#include "dialogs/Trimwindow.h"
#include "convert/convertqueue.h"
#include "areas/convert/convertarea.h"
#include "dialogs/crop.h"
#include "dialogs/effect.h"
#include "model/jobitem.h"
#include "mainwindow/mainfrm.h"
#include "platformfactory.h"
#include "areas/preview/previewarea.h"
#include "previewplayer.h"
#include "services/prompter.h"
#include "skin/skinbutton.h"

DialogArea::DialogArea(TForm1 &form) : QObject(&form), m_form(form) {
    connect(form.trimBtn, &SkinButton::clicked, this, &DialogArea::trimBtnClick);
    connect(form.CropBtn, &SkinButton::clicked, this, &DialogArea::CropBtnClick);
    connect(form.effectBtn, &SkinButton::clicked, this, &DialogArea::effectBtnClick);
}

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
    if (m_form.stopBtn->isEnabled() || m_form.previewArea().hasPlayerOrIsLooking())
        m_form.previewArea().stopBtnClick();
    m_trim->load(vidlark::TrimValuesOf(row->record()));
    place(*m_trim);
    const vidlark::ConvertQueue::NextRowHold hold(m_form.convertArea().queue());
    if (m_trim->exec() != QDialog::Accepted)
        return;
    if (const auto result = m_trim->trimResult()) {
        m_form.jobs().change(
            row, [&](vidlark::TStartRecord &record) { vidlark::ApplyTrim(record, *result); });
    }
}

void DialogArea::CropBtnClick() {
    if (!m_crop)
        m_crop = new TCropFrm(&m_form);
    JobItem *row = rowToEdit();
    if (!row)
        return;
    m_crop->load(vidlark::CropValuesOf(row->record()));
    place(*m_crop);
    const vidlark::ConvertQueue::NextRowHold hold(m_form.convertArea().queue());
    if (m_crop->exec() != QDialog::Accepted)
        return;
    const vidlark::CropValues values = m_crop->values();
    m_form.jobs().change(
        row, [&](vidlark::TStartRecord &record) { vidlark::ApplyCrop(record, values); });
}

void DialogArea::effectBtnClick() {
    if (!m_effect)
        m_effect = new TEffectFrm(&m_form);
    JobItem *row = rowToEdit();
    if (!row)
        return;
    m_effect->load(row->record().Volume);
    place(*m_effect);
    const vidlark::ConvertQueue::NextRowHold hold(m_form.convertArea().queue());
    if (m_effect->exec() != QDialog::Accepted)
        return;
    const int volume = m_effect->volume();
    m_form.jobs().change(row, [&](vidlark::TStartRecord &record) { record.Volume = volume; });
}
