#pragma once

#include <QString>
#include <QWidget>

// Names a control of a dialog the way handlers, tests and screen readers
// find it: its object name, and its caption (or hint) as accessible name.
template <typename W>
W *Named(W *widget, const char *name, const QString &accessible) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessible);
    return widget;
}

// The frame of the program's dialogs: a title bar with a close button only.
inline Qt::WindowFlags DialogFrameFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}
