/*
 * Holds a reference to the main form and makes that form its QObject parent, so Qt deletes both
 * together.
 */
#include "destinationarea.h"

#include "mainfrm.h"

DestinationArea::DestinationArea(TForm1 &form) : QObject(&form), m_form(form) {}

void DestinationArea::loadHistory() {}
void DestinationArea::saveHistory() {}
void DestinationArea::ensureDestinationFolder() {}
void DestinationArea::openFolder() {}
void DestinationArea::browseBtnClick() {}
void DestinationArea::OpenBtnClick() {}
