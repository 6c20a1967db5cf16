#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "mainwindow/mainfrm.h"

// Adding files to a window's list and waiting until every probe is done.
namespace listtest {

inline bool addAndWait(TForm1 &form, const QStringList &paths, int timeoutMs = 60000) {
    QSignalSpy finished(&form.listArea(), &ListArea::probesFinished);
    form.listArea().addFiles(paths);
    return finished.wait(timeoutMs);
}

// Sends a drop of addresses to `target` as the desktop would: enter, then drop.
inline bool DropUrls(QWidget *target, const QList<QUrl> &urls) {
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

inline JobItem *row(TForm1 &form, int index) {
    return form.jobs().item(index);
}

inline QStringList column(TForm1 &form, int column) {
    QStringList texts;
    for (int i = 0; i < form.jobs().rowCount(); ++i)
        texts << form.jobs().item(i)->text(column);
    return texts;
}

}  // namespace listtest
