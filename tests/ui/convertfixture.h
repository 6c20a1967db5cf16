#pragma once

// A main window ready to convert: fake power functions and process table,
// the destination box on an empty output folder, and helpers to add files,
// run the queue and look at what the encoder left behind.

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "childprocesses.h"
#include "convert/convertscheduler.h"
#include "areas/convert/convertarea.h"
#include "fakedesktopshell.h"
#include "fakepowerservice.h"
#include "fakeprocesstable.h"
#include "formfixture.h"
#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "dialogs/log.h"
#include "mainwindow/mainfrm.h"
#include "record/listcolumns.h"
#include "skin/skinbutton.h"
#include "testmedia.h"

namespace converttest {

// A main window with fake power functions, process table and desktop, its
// destination box on an empty output folder. The fakes outlive the window.
struct ConvertFixture {
    FakePowerService power;
    FakeProcessTable processes;
    FakeDesktopShell desktop;
    QTemporaryDir out;
    FormFixture f;
    TForm1 *form = nullptr;

    ConvertFixture()
    {
        f.context.power = &power;
        f.context.processes = &processes;
        f.context.desktop = &desktop;
        form = &f.make();
        form->pathdir->setText(out.path());
    }

    ConvertArea &area() const { return form->convertArea(); }
    JobItem *row(int index) const { return form->jobs().item(index); }
    QString status(int index) const { return row(index)->text(vidlark::ColStatus); }
    QString output(int index) const { return row(index)->record().DestinationFile; }

    bool add(const QStringList &paths)
    {
        const int before = form->jobs().rowCount();
        form->listArea().addFiles(paths);
        return QTest::qWaitFor([&] { return form->jobs().rowCount() == before + paths.size(); },
                               60000);
    }

    // Presses start and waits until the first row's encoder has started.
    bool startRun(int timeoutMs = 30000)
    {
        QSignalSpy started(&area().scheduler(), &vidlark::ConvertScheduler::rowStarted);
        form->startButton->click();
        return started.wait(timeoutMs);
    }

    // Presses start and waits until the run and its after-done action are over.
    bool runQueue(int timeoutMs = 180000)
    {
        QSignalSpy done(&area(), &ConvertArea::queueDone);
        if (!form->startButton->isEnabled())
            return false;
        form->startButton->click();
        return done.wait(timeoutMs);
    }

    QList<int> startedRows(const QSignalSpy &spy) const
    {
        QList<int> rows;
        for (const QList<QVariant> &arguments : spy)
            rows << arguments.at(0).toInt();
        return rows;
    }
};

// A five-minute 640x480 clip: still converting when a test acts on the
// run, even where the encoder runs fifty times faster than the clip plays.
inline bool MakeLongClip(const QString &path)
{
    testsupport::ClipSpec clipSpec;
    clipSpec.seconds = 60;
    clipSpec.size = QSize(640, 480);
    return testsupport::makeRepeatedClip(path, clipSpec, 5);
}

// Mean volume in dB of a file's sound, from ffmpeg's volumedetect filter;
// not a number (so every comparison fails) when it cannot be read.
inline double MeanVolume(const QString &path)
{
    const QString out = testsupport::runProgram(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-i"), path,
         QStringLiteral("-af"), QStringLiteral("volumedetect"), QStringLiteral("-f"),
         QStringLiteral("null"), QStringLiteral("-")});
    static const QRegularExpression mean(QStringLiteral("mean_volume: (-?[0-9.]+) dB"));
    const QRegularExpressionMatch m = mean.match(out);
    return m.hasMatch() ? m.captured(1).toDouble() : qQNaN();
}

inline QPlainTextEdit *LogMemo(TForm1 &form)
{
    return form.logWindow().findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
}

inline QString ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every process below `root`, children first found first.
inline QList<qint64> Descendants(qint64 root)
{
    QList<qint64> found;
    QList<qint64> todo{root};
    while (!todo.isEmpty()) {
        for (qint64 child : testsupport::ChildProcesses(todo.takeFirst())) {
            found << child;
            todo << child;
        }
    }
    return found;
}

inline bool AllEnded(const QList<qint64> &pids)
{
    for (qint64 pid : pids) {
        if (!testsupport::ProcessEnded(pid))
            return false;
    }
    return true;
}

}  // namespace converttest
