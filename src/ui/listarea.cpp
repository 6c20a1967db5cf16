/*
 * Makes the form the QObject parent, so the area is deleted with the form at the latest.
 */
#include "listarea.h"

#include "mainfrm.h"

ListArea::ListArea(TForm1 &form) : QObject(&form), m_form(form) {}

void ListArea::addFiles(const QStringList &) {}
void ListArea::addButtonClick() {}
void ListArea::mUpBtnClick() {}
void ListArea::mDownBtnClick() {}
void ListArea::delBtnClick() {}
void ListArea::clearBtnClick() {}
