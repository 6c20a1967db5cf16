/*
 * Computes screen positions from the main window's outer frame, title bar included.
 */
#include "services/windowplacement.h"

#include <QRect>
#include <QWidget>

QPoint ConfirmationTopLeft(const QWidget &mainWindow)
{
    return mainWindow.frameGeometry().topLeft() + QPoint(310, 150);
}

QPoint DialogTopLeft(const QWidget &mainWindow, const QSize &dialogSize)
{
    const QRect frame = mainWindow.frameGeometry();
    // Frame left 100, width 800, dialog width 400: x is 300.
    return QPoint(frame.left() + (frame.width() - dialogSize.width()) / 2, frame.top() + 94);
}
