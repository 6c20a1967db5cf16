/*
 * Ties the preview panel to its form, which as QObject parent also deletes it; hasPlayer reports
 * false and the other methods change nothing.
 */
#include "previewarea.h"

#include "mainfrm.h"

PreviewArea::PreviewArea(TForm1 &form) : QObject(&form), m_form(form) {}

bool PreviewArea::hasPlayer() const { return false; }
void PreviewArea::loadRow(const JobItem &) {}
void PreviewArea::reset() {}
void PreviewArea::quitPlayer() {}
void PreviewArea::previewBtnClick() {}
void PreviewArea::pauseBtnClick() {}
void PreviewArea::stopBtnClick() {}
void PreviewArea::snapshotBtnClick() {}
void PreviewArea::shotDirButtonClick() {}
