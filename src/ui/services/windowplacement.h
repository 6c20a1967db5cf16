#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Where the program's boxes and dialogs go over its main window.
// Top-left corner of the confirmations that belong to the window.
QPoint ConfirmationTopLeft(const QWidget &mainWindow);
// The Trim, Crop, Effect, settings and About dialogs: centred over the
// window, 94 pixels below its top.
QPoint DialogTopLeft(const QWidget &mainWindow, const QSize &dialogSize);
