#include "dialogarea.h"

#include "mainfrm.h"

DialogArea::DialogArea(TForm1 &form) : QObject(&form), m_form(form) {}

void DialogArea::trimBtnClick() {}
void DialogArea::CropBtnClick() {}
void DialogArea::effectBtnClick() {}
