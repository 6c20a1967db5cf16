#pragma once

// Rows and profile files for the tests of the profile and quality boxes.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "formfixture.h"
#include "model/jobitem.h"
#include "mainwindow/mainfrm.h"
#include "settings/profilefiles.h"
#include "areas/profile/profilearea.h"
#include "record/listcolumns.h"
#include "record/rowpaths.h"
#include "settings/startupvalues.h"

namespace profiletest {

inline const QString Profile3gp = QStringLiteral("3GP - 3GPP Video (*.3gp)");
inline const QString Profile3g2 = QStringLiteral("3G2 - 3GPP2 Video (*.3g2)");

// Appends a row for `sourceFile` as a newly added file would be: the
// profile and qualities the boxes show, the output in the destination box.
inline JobItem *addRow(TForm1 &form, const QString &sourceFile)
{
    vidlark::TStartRecord record = vidlark::NewRowRecord(form.profileArea().choice());
    record.SourceFile = sourceFile;
    record.Duration = QStringLiteral("00:00:10");
    record.ClipLength = record.Duration;
    record.DestinationFile = vidlark::ComposeDestination(vidlark::FileNameOf(sourceFile),
                                                         record.OutputExt, form.pathdir->text());
    auto *row = new JobItem(record);
    row->setText(vidlark::ColSource, vidlark::FileNameOf(sourceFile));
    row->setText(vidlark::ColDuration, record.Duration);
    row->setText(vidlark::ColDestination, vidlark::FileNameOf(record.DestinationFile));
    row->setText(vidlark::ColStatus, vidlark::statusReady());
    form.listview->addTopLevelItem(row);
    return row;
}

// A choice of the user in a box: the item changes and the box reports it.
inline void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A main window with the given user profile file (none when null) and its
// destination box on an empty folder. `sameUser` reopens the user folders
// of an earlier window, as a restart of the program does.
struct ProfileWindow {
    FormFixture fixture;
    TForm1 *form = nullptr;
    QString out;  // the destination folder

    explicit ProfileWindow(const QByteArray &userProfiles = QByteArray(),
                           const vidlark::StartupValues *sameUser = nullptr)
    {
        if (sameUser)
            fixture.context.values = *sameUser;
        if (!userProfiles.isNull())
            writeFile(fixture.context.values.UserProfileIniPath, userProfiles);
        form = &fixture.make();
        out = fixture.home.path() + QStringLiteral("/out");
        QDir().mkpath(out);
        form->pathdir->setText(out);
    }
};

}  // namespace profiletest
