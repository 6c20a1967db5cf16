#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "convert/convertqueue.h"
#include "fakeencoder.h"
#include "record/listcolumns.h"
#include "record/vectorjoblist.h"

using namespace vidlark;

namespace {

// What the queue told the window during one run.
struct RunLog {
    QList<int> startedRows;
    QList<QPair<int, bool>> finishedRows;
    QStringList reasons;  // of each finished row
    QStringList percents;
    QString text;
    int queueEnds = 0;
    bool aborted = false;
};

void Follow(ConvertQueue &queue, RunLog &log)
{
    QObject::connect(&queue, &ConvertQueue::rowStarted,
                     [&log](int row, int) { log.startedRows << row; });
    QObject::connect(&queue, &ConvertQueue::rowFinished,
                     [&log](int row, bool ok, const QString &reason) {
                         log.finishedRows << qMakePair(row, ok);
                         log.reasons << reason;
                     });
    QObject::connect(&queue, &ConvertQueue::progressChanged,
                     [&log](int, const QString &percent) { log.percents << percent; });
    QObject::connect(&queue, &ConvertQueue::encoderText,
                     [&log](const QString &t) { log.text += t; });
    QObject::connect(&queue, &ConvertQueue::queueFinished, [&log](bool aborted) {
        ++log.queueEnds;
        log.aborted = aborted;
    });
}

}  // namespace

class ConvertQueueTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    EncoderTool m_tool;

    // A row for the stand-in encoder: `mode` is what it will do.
    TStartRecord Row(const QString &name, const QString &mode)
    {
        TStartRecord r;
        r.SourceFile = m_dir.filePath(name + QStringLiteral(".flv"));
        testsupport::writeFakeSource(r.SourceFile, mode);
        r.ClipLength = QStringLiteral("00:00:04");
        r.VideoSize = QStringLiteral("176*144");
        r.FrameRate = QStringLiteral("Auto");
        r.VideoCodec = QStringLiteral("h263");
        r.AudioCodec = QStringLiteral("libfaac");
        r.SourceWidth = 320;
        r.SourceHeight = 240;
        r.OutputExt = QStringLiteral(".3gp");
        r.DestinationFile = m_dir.filePath(QStringLiteral("out/") + name + QStringLiteral(".3gp"));
        return r;
    }

    static QStringList Statuses(const VectorJobList &list)
    {
        QStringList s;
        for (int i = 0; i < list.rowCount(); ++i)
            s << list.status(i);
        return s;
    }

    static void RunToEnd(ConvertQueue &queue, const RunLog &log)
    {
        const int before = log.queueEnds;
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, before + 1, 30000);
        QVERIFY(!queue.isRunning());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
        QVERIFY(testsupport::installFakeEncoder(m_dir.path()));
        m_tool = {m_dir.path(), QStringLiteral("zlt")};
    }

    void rowsInOrderWithTheirOutcomes()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("a"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("b"), QStringLiteral("error")), QString());
        list.append(Row(QStringLiteral("c"), QStringLiteral("silent")), QString());
        list.append(Row(QStringLiteral("d"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("e"), QStringLiteral("ok")), QString());
        list.setStatus(4, statusDone());
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        QCOMPARE(log.startedRows, QList<int>({0, 1, 2, 3}));
        QCOMPARE(Statuses(list),
                 QStringList({"100%", statusFailed(), statusFailed(), "100%", "100%"}));
        QCOMPARE(log.finishedRows.size(), 4);
        QCOMPARE(log.finishedRows.at(1), qMakePair(1, false));
        QVERIFY(log.percents.contains(QStringLiteral("25%")));
        QVERIFY(log.percents.contains(QStringLiteral("100%")));
        QVERIFY(log.text.contains(QStringLiteral("Error while opening encoder")));
        QVERIFY(log.text.contains(QStringLiteral("c.flv: the encoder ended without finishing")));
        QCOMPARE(log.reasons.at(0), QString());
        QVERIFY2(log.reasons.at(1).startsWith(
                     QStringLiteral("the encoder reported an error: ")) &&
                     log.reasons.at(1).contains(QStringLiteral("Error while opening encoder")),
                 qPrintable(log.reasons.at(1)));
        QVERIFY2(log.reasons.at(2).startsWith(QStringLiteral("the encoder ended without finishing")),
                 qPrintable(log.reasons.at(2)));
        // Each file is named before its encoder's text, source and output.
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}) {
            const TStartRecord &r = list.record(name.at(0).unicode() - 'a');
            const QString heading =
                QStringLiteral("Converting \"%1\" to \"%2\"\n").arg(r.SourceFile, r.DestinationFile);
            QVERIFY2(log.text.contains(heading), qPrintable(heading));
        }
        const int bHeading = log.text.indexOf(QStringLiteral("b.flv\" to "));
        QVERIFY(bHeading > log.text.lastIndexOf(QStringLiteral("a.flv\" to ")));
        QVERIFY(bHeading < log.text.indexOf(QStringLiteral("Error while opening encoder")));
        QVERIFY(!log.aborted);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out/e.3gp"))));
    }

    void startingAgainConvertsOnlyUnfinishedRows()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("f"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("g"), QStringLiteral("error")), QString());
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        QCOMPARE(Statuses(list), QStringList({"100%", statusFailed()}));
        testsupport::writeFakeSource(list.record(1).SourceFile, QStringLiteral("ok"));
        log.startedRows.clear();
        RunToEnd(queue, log);
        QCOMPARE(log.startedRows, QList<int>({1}));
        QCOMPARE(Statuses(list), QStringList({"100%", "100%"}));
    }

    void commandErrorFailsOnlyItsRow()
    {
        VectorJobList list;
        TStartRecord bad = Row(QStringLiteral("h"), QStringLiteral("ok"));
        bad.VideoSize = QStringLiteral("320*");
        list.append(bad, QString());
        list.append(Row(QStringLiteral("i"), QStringLiteral("ok")), QString());
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        QCOMPARE(Statuses(list), QStringList({statusFailed(), "100%"}));
        QCOMPARE(log.startedRows, QList<int>({1}));
        QVERIFY(
            log.text.contains(QStringLiteral("h.flv: not converted: the output size \"320*\"")));
        QVERIFY2(log.reasons.at(0).startsWith(QStringLiteral("the output size \"320*\"")),
                 qPrintable(log.reasons.at(0)));
    }

    void missingEncoderLeavesStatusAndGoesOn()
    {
        QTemporaryDir empty;
        VectorJobList list;
        list.append(Row(QStringLiteral("j"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("k"), QStringLiteral("ok")), QString());
        ConvertQueue queue(list, {empty.path(), QStringLiteral("zlt")});
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        QCOMPARE(Statuses(list), QStringList({statusReady(), statusReady()}));
        QVERIFY(log.startedRows.isEmpty());
        QCOMPARE(log.text.count(QStringLiteral("could not be started")), 2);
    }

    void rowsAddedDuringARunWait()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("l"), QStringLiteral("ok")), QString());
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        QVERIFY(queue.start());
        list.append(Row(QStringLiteral("m"), QStringLiteral("ok")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QCOMPARE(Statuses(list), QStringList({"100%", statusReady()}));
    }

    void waitingRowIsReadWhenItsTurnComes()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("n"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("o"), QStringLiteral("ok")), QString());
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        connect(&queue, &ConvertQueue::rowStarted, this, [&list](int row) {
            if (row == 0)
                list.changeRecord(1, [](TStartRecord &r) { r.Volume = 321; });
        });
        RunToEnd(queue, log);
        // The stand-in wrote its arguments into the output.
        QFile out(list.record(1).DestinationFile);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(out.readAll().contains("\n-vol\n321\n"));
    }

    void convertingRowIsHeldUntilItsEncoderEnds()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("s"), QStringLiteral("ok")), QStringLiteral("s.3gp"));
        list.append(Row(QStringLiteral("t"), QStringLiteral("ok")), QStringLiteral("t.3gp"));
        const QString firstOutput = list.record(0).DestinationFile;
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        struct Seen {
            bool heldChanged = true, heldRenamed = true, otherChanged = false;
            bool finishedRowFree = false, secondHeld = false;
        } seen;
        connect(&queue, &ConvertQueue::rowStarted, this, [&](int row) {
            if (row == 0) {
                seen.heldChanged = list.changeRecord(
                    0, [](TStartRecord &r) { r.DestinationFile = QStringLiteral("/elsewhere"); });
                seen.heldRenamed = list.setDestinationName(0, QStringLiteral("x.3gp"));
                seen.otherChanged = list.changeRecord(1, [](TStartRecord &r) { r.Volume = 50; });
            } else {
                seen.finishedRowFree = !list.isHeld(0);
                seen.secondHeld = list.isHeld(1);
            }
        });
        RunToEnd(queue, log);
        QVERIFY(!seen.heldChanged);
        QVERIFY(!seen.heldRenamed);
        QCOMPARE(list.record(0).DestinationFile.str(), firstOutput);
        QCOMPARE(list.row(0).destinationName, QStringLiteral("s.3gp"));
        QVERIFY(QFile::exists(firstOutput));
        QVERIFY(seen.otherChanged);
        QCOMPARE(list.record(1).Volume, 50);
        QVERIFY(seen.finishedRowFree);
        QVERIFY(seen.secondHeld);
        QCOMPARE(list.heldRow(), -1);
    }

    void heldNextRowStartsOnRelease()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("u"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("v"), QStringLiteral("ok")), QString());
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        std::optional<ConvertQueue::NextRowHold> hold;
        connect(&queue, &ConvertQueue::rowStarted, this, [&](int row) {
            if (row == 0)
                hold.emplace(queue);
        });
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.finishedRows.size(), 1, 30000);
        // The next row would have been started by the events that follow.
        QTest::qWait(300);
        QCOMPARE(log.startedRows, QList<int>({0}));
        QVERIFY(queue.isRunning());
        QVERIFY(list.changeRecord(1, [](TStartRecord &r) { r.Volume = 77; }));
        hold.reset();
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QCOMPARE(log.startedRows, QList<int>({0, 1}));
        QFile out(list.record(1).DestinationFile);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(out.readAll().contains("\n-vol\n77\n"));
    }

    void abortWhileTheNextRowIsHeldEndsTheRun()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("w"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("x"), QStringLiteral("ok")), QString());
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        const ConvertQueue::NextRowHold hold(queue);
        QVERIFY(queue.start());
        QTest::qWait(200);
        QVERIFY(log.startedRows.isEmpty());
        queue.abort();
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 10000);
        QVERIFY(log.aborted);
        QVERIFY(!queue.isRunning());
        QCOMPARE(Statuses(list), QStringList({statusReady(), statusReady()}));
    }

    // Closing the program fails the row being converted; the user's Stop
    // puts it back to "ready" for the next run. Either way no later row
    // starts.
    void endingTheRunStopsTheRunningRow_data()
    {
        QTest::addColumn<bool>("userStop");
        QTest::addColumn<QString>("stoppedStatus");
        QTest::newRow("abort") << false << statusFailed();
        QTest::newRow("stop") << true << statusReady();
    }

    void endingTheRunStopsTheRunningRow()
    {
        QFETCH(bool, userStop);
        QFETCH(QString, stoppedStatus);
        VectorJobList list;
        list.append(Row(QStringLiteral("p"), QStringLiteral("stubborn")), QString());
        list.append(Row(QStringLiteral("q"), QStringLiteral("ok")), QString());
        ConvertQueue queue(list, m_tool);
        queue.setStopGracePeriod(300);
        RunLog log;
        Follow(queue, log);
        QSignalSpy progress(&queue, &ConvertQueue::progressChanged);
        QVERIFY(queue.start());
        QVERIFY(progress.wait(20000));
        QCOMPARE(queue.currentRow(), 0);
        if (userStop)
            queue.stop();
        else
            queue.abort();
        QCOMPARE(queue.state(), ConvertQueue::State::Aborting);
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 20000);
        QVERIFY(log.aborted);
        QCOMPARE(Statuses(list), QStringList({stoppedStatus, statusReady()}));
        QCOMPARE(log.startedRows, QList<int>({0}));
        QCOMPARE(log.finishedRows.size(), userStop ? 0 : 1);
        QCOMPARE(log.text.contains(QStringLiteral("p.flv: stopped; not converted")), userStop);

        // The next run converts the row that was cut short, and the rest.
        log = RunLog();
        testsupport::writeFakeSource(list.record(0).SourceFile, QStringLiteral("ok"));
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QVERIFY(!log.aborted);
        QCOMPARE(Statuses(list), QStringList({statusDone(), statusDone()}));
    }

    void secondStartWhileRunningIsRefused()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("r"), QStringLiteral("ok")), QString());
        ConvertQueue queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        QVERIFY(queue.start());
        QVERIFY(!queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QCOMPARE(log.startedRows, QList<int>({0}));
    }
};

QTEST_GUILESS_MAIN(ConvertQueueTest)
#include "tst_convertqueue.moc"
