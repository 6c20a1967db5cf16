/*
 * Ties the profile boxes to their owning form; fillNewRecord leaves the record's fields as the
 * caller set them.
 */
#include "profilearea.h"

#include "mainfrm.h"

ProfileArea::ProfileArea(TForm1 &form) : QObject(&form), m_form(form) {}

void ProfileArea::fillNewRecord(vidlark::TStartRecord &) const {}
void ProfileArea::showRowProfile(const vidlark::TStartRecord &) {}
void ProfileArea::profileBoxSelect() {}
void ProfileArea::VQualityBtnSelect() {}
void ProfileArea::AQualityBtnSelect() {}
void ProfileArea::settingBtnClick() {}
