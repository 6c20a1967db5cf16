#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSlider>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "formfixture.h"
#include "model/jobitem.h"
#include "mainwindow/mainfrm.h"
#include "processtable.h"
#include "programfolder.h"
#include "record/listcolumns.h"
#include "record/rowpaths.h"
#include "skin/skinbutton.h"
#include "testmedia.h"
#include "testpaths.h"

// Rows made by hand for the preview tests of the main window; their program
// folder of their own comes from testsupport::CopyProgramFolder.
namespace previewtest {

// Points the fixture's window at another program folder.
inline void UseProgramFolder(FormFixture &fixture, const QString &programDir)
{
    fixture.context.values.ProgramDir = programDir;
    fixture.context.values.ConfigIniPath = programDir + QStringLiteral("/Config/config.ini");
}

// A row as adding a file leaves it, appended to the window's list; the
// preview's Play button becomes usable as it does then.
inline JobItem *AddRow(TForm1 &form, const QString &source, const QString &duration,
                       const QString &destinationFile)
{
    vidlark::TStartRecord record;
    record.SourceFile = source;
    record.Duration = duration;
    record.ClipLength = duration;
    record.ProfileName = QStringLiteral("3GP - 3GPP Video (*.3gp)");
    record.OutputExt = QStringLiteral(".3gp");
    record.DestinationFile = destinationFile;
    auto *row = new JobItem(record);
    row->setText(vidlark::ColSource, vidlark::FileNameOf(source));
    row->setText(vidlark::ColDuration, duration);
    row->setText(vidlark::ColDestination, vidlark::FileNameOf(destinationFile));
    row->setText(vidlark::ColStatus, vidlark::statusReady());
    form.listview->addTopLevelItem(row);
    form.listview->show();
    form.previewBtn->setEnabled(true);
    return row;
}

// The preview players running from a program folder.
inline QList<qint64> Players(const QString &programDir)
{
    return vidlark::FindProcessesByName(programDir, vidlark::PreviewToolName());
}

// A mouse event sent straight to the seek bar, as the pointer over it
// would deliver it.
inline void SendToBar(QSlider *bar, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(bar->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

// Centre of the seek bar's thumb, in the bar's coordinates.
inline QPoint ThumbCentre(QSlider *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.tickPosition = bar->tickPosition();
    option.upsideDown = false;
    return bar->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
        .center();
}

// Presses the thumb and drags it pixel by pixel until the bar shows `value`
// (or its end is reached); returns where the pointer is, still pressed.
inline QPoint PressAndDragBar(QSlider *bar, int value)
{
    QPoint pos = ThumbCentre(bar);
    SendToBar(bar, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    const int step = value >= bar->value() ? 1 : -1;
    while (bar->value() != value && pos.x() > 0 && pos.x() < bar->width()) {
        pos.rx() += step;
        SendToBar(bar, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
    }
    return pos;
}

inline void ReleaseBar(QSlider *bar, const QPoint &pos)
{
    SendToBar(bar, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// What a player test works with, all inside `work`: a program folder of its
// own (its players can be told from any other's) and an output folder. Its
// clips have no sound: the test machines have no sound device.
struct PlayerWork {
    QString program;
    QString out;
};
inline bool MakePlayerWork(const QTemporaryDir &work, PlayerWork *made)
{
    made->program = work.filePath(QStringLiteral("program"));
    made->out = work.filePath(QStringLiteral("out"));
    return work.isValid() && testsupport::CopyProgramFolder(made->program) &&
           QDir().mkpath(made->out);
}
inline testsupport::ClipSpec SilentClip(int seconds)
{
    testsupport::ClipSpec clipSpec;
    clipSpec.audio = false;
    clipSpec.seconds = seconds;
    return clipSpec;
}

}  // namespace previewtest
