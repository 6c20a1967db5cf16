#pragma once

#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// Names a control of a dialog the way handlers, tests and screen readers
// find it: its object name, and its caption (or hint) as accessible name.
template <typename W>
W *Named(W *widget, const char *name, const QString &accessible)
{
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessible);
    return widget;
}

// The frame of the program's dialogs: a title bar with a close button only.
inline Qt::WindowFlags DialogFrameFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// Names a dialog window, gives it its title (also its accessible name) and
// its fixed size.
inline void SetUpDialogWindow(QWidget *window, const char *name, const QString &title,
                              const QSize &size)
{
    window->setObjectName(QLatin1String(name));
    window->setWindowTitle(title);
    window->setAccessibleName(title);
    window->setFixedSize(size);
}

// A captioned push button of a dialog at `at`. It never becomes the
// default button: Enter in an edit box must not press it.
inline QPushButton *TextButton(QWidget *parent, const char *name, const QString &text,
                               const QRect &at)
{
    auto *button = Named(new QPushButton(text, parent), name, text);
    button->setGeometry(at);
    button->setAutoDefault(false);
    return button;
}
