// How long the window's thread is held up, with a long list restored from
// the saved list, by an edit and by a conversion (its progress steps and
// its end): the longest gap between the ticks of a 1 ms timer, which is
// the longest a click or a key would wait. Used by liststall.sh.
//
//   liststall <program dir> <destination folder> <rows> <clip>
//
// Prints "<rows> rows: edit <ms> ms, conversion <ms> ms (<n> progress
// steps)"; exit code 0 only when the list came back whole and the clip's
// row was converted.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

#include "areas/convert/convertarea.h"
#include "areas/list/listarea.h"
#include "benchwindow.h"
#include "convert/convertscheduler.h"
#include "mainwindow/listkeeper.h"
#include "mainwindow/mainfrm.h"
#include "model/jobitem.h"
#include "settings/savedlist.h"
#include "skin/skinbutton.h"

namespace {

// The longest time between two ticks while it runs, less the tick itself.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        return std::max<qint64>(m_longest - 1000000, 0) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void RunEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 4) {
        QTextStream(stderr)
            << "usage: liststall <program dir> <destination folder> <rows> <clip>\n";
        return 2;
    }
    const QString programDir = args[0];
    const QString out = args[1];
    const int rowCount = args[2].toInt();
    QTemporaryDir keep;
    const QString savedList = keep.filePath(QStringLiteral("filelist.json"));

    // The clip's record as the probe makes it; the list holds it many times
    // over, converted, and once more to convert.
    vidlark::TStartRecord clip;
    {
        BenchWindow probing(programDir, out);
        QObject::connect(&probing.form->listArea(), &ListArea::probesFinished, &app,
                         &QCoreApplication::quit);
        probing.form->listArea().addFiles({args[3]});
        app.exec();
        if (probing.form->jobs().rowCount() != 1)
            return 1;
        clip = probing.form->jobs().record(0);
    }
    QList<vidlark::SavedRow> rows;
    for (int i = 0; i + 1 < rowCount; ++i) {
        vidlark::SavedRow row{clip, {vidlark::RowState::Done}, false};
        row.record.DestinationFile = out + QStringLiteral("/done-%1.3gp").arg(i);
        rows << row;
    }
    rows << vidlark::SavedRow{clip, {}, false};
    if (!vidlark::WriteSavedList(savedList, {QDateTime::currentDateTimeUtc(), rows}))
        return 1;

    BenchWindow window(programDir, out, savedList);
    TForm1 &form = *window.form;
    form.show();
    form.listKeeper().restore();
    if (form.jobs().rowCount() != rowCount)
        return 1;
    // What the restore set going (its write) is over before anything is timed.
    RunEventsFor(1500);

    StallMeter meter;
    meter.start();
    form.jobs().change(form.jobs().item(rowCount / 2),
                       [](vidlark::TStartRecord &r) { r.Volume = 150; });
    RunEventsFor(1500);
    const double editMs = meter.stopMs();

    int steps = 0;
    QObject::connect(&form.convertArea().scheduler(), &vidlark::ConvertScheduler::progressChanged,
                     [&steps] { ++steps; });
    // Its own loop: the application's quit would close the window, and
    // that would be timed too.
    QEventLoop run;
    QObject::connect(&form.convertArea(), &ConvertArea::queueDone, &run, &QEventLoop::quit);
    meter.start();
    form.startButton->click();
    run.exec();
    // The end's own write comes after the queue's end.
    RunEventsFor(500);
    const double runMs = meter.stopMs();

    if (form.jobs().rowStatus(rowCount - 1).state != vidlark::RowState::Done)
        return 1;
    QTextStream(stdout) << rowCount << " rows: edit " << QString::number(editMs, 'f', 1)
                        << " ms, conversion " << QString::number(runMs, 'f', 1) << " ms (" << steps
                        << " progress steps)\n";
    return 0;
}
