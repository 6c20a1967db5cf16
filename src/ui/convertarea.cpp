/*
 * Makes the form the area's QObject parent, which also deletes it.
 */
#include "convertarea.h"

#include "mainfrm.h"

ConvertArea::ConvertArea(TForm1 &form) : QObject(&form), m_form(form) {}

bool ConvertArea::isConverting() const { return false; }
void ConvertArea::abort() {}
void ConvertArea::startButtonClick() {}
