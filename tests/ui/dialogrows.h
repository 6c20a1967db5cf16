#pragma once

// Rows made by hand for the tests of the editing dialogs.

#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "formfixture.h"
#include "model/jobitem.h"
#include "mainwindow/mainfrm.h"
#include "programfolder.h"
#include "record/listcolumns.h"

namespace dialogtest {

// A row as adding a file leaves it: start 00:00:00, the whole file as
// length, zoom "Keep Original", no crop, volume 100.
inline JobItem *addRow(TForm1 &form, const QString &name, const QString &duration)
{
    vidlark::TStartRecord record;
    record.SourceFile = QStringLiteral("/videos/") + name;
    record.Duration = duration;
    record.ClipLength = duration;
    auto *row = new JobItem(record);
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
    testsupport::CopyProgramFolder(
        programDir, withPreviewTool ? QStringList{QStringLiteral("preview")} : QStringList{});
    return programDir;
}

// Holds the private program folder of a DialogFixture; as its first base it
// outlives the window.
struct PrivateProgramFolder {
    QTemporaryDir programParent;
};

// A main window (see FormFixture) on a private program folder.
struct DialogFixture : PrivateProgramFolder, FormFixture {
    DialogFixture() { context.values.ProgramDir = privateProgramDir(programParent); }
};

}  // namespace dialogtest
