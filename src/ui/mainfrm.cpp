/*
 * Names the window and fixes its size at 795 by 562.
 */
#include "mainfrm.h"

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setFixedSize(795, 562);
}
