// The main window's log, About and Help buttons.
#include "mainfrm.h"

void TForm1::createLogWindow() {}
void TForm1::appendLog(const QString &, bool) {}
void TForm1::logBtnClick() {}
void TForm1::aboutBtnClick() {}
void TForm1::helpBtnClick() {}
