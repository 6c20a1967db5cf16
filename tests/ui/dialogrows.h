#pragma once

// Rows made by hand for the tests of the editing dialogs.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "jobitem.h"
#include "listcolumns.h"
#include "mainfrm.h"
#include "testpaths.h"

namespace dialogtest {

// A row as adding a file leaves it: start 00:00:00, the whole file as
// length, zoom "Keep Original", no crop, volume 100.
inline JobItem *addRow(TForm1 &form, const QString &name, const QString &duration)
{
    auto *row = new JobItem;
    row->record.SourceFile = QStringLiteral("/videos/") + name;
    row->record.Duration = duration;
    row->record.ClipLength = duration;
    row->setText(vidlark::ColSource, name);
    row->setText(vidlark::ColDuration, duration);
    row->setText(vidlark::ColStatus, vidlark::statusReady());
    form.listview->addTopLevelItem(row);
    return row;
}

// A program folder of the test's own inside `dir`: the configuration of
// the build, and the preview tool when asked for. Ending players "by name"
// then only reaches players started from this folder, never those of
// another test running at the same time.
inline QString privateProgramDir(const QTemporaryDir &dir, bool withPreviewTool = false)
{
    const QString programDir = dir.filePath(QStringLiteral("prog"));
    QDir().mkpath(programDir + QStringLiteral("/Config"));
    const QString buildDir = testsupport::programDir();
    const QDir config(buildDir + QStringLiteral("/Config"));
    for (const QString &name : config.entryList(QDir::Files))
        QFile::copy(config.filePath(name), programDir + QStringLiteral("/Config/") + name);
    if (withPreviewTool)
        QFile::copy(buildDir + QStringLiteral("/preview"), programDir + QStringLiteral("/preview"));
    return programDir;
}

}  // namespace dialogtest
