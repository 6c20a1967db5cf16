#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <optional>

#include "convert/convertscheduler.h"
#include "fakeencoder.h"
#include "record/listcolumns.h"
#include "record/vectorjoblist.h"

using namespace vidlark;

namespace {

// What the scheduler told the window during one run.
struct RunLog {
    // Rows in the order of their rowStarted signals. With a limit above one, only the first of
    // them have a fixed order, so those slots sort the list or turn it into a set.
    QList<int> startedRows;
    // Row and success flag. The same handler fills `reasons`, so equal indexes in the two lists
    // describe the same row; the index is the order of finishing, not the row number.
    QList<QPair<int, bool>> finishedRows;
    QStringList reasons;  // of each finished row
    // Rows ended by the user's stop(). They are reported here instead of in finishedRows, while
    // abort() reports its rows there as failed.
    QList<int> stoppedRows;
    // Rows whose encoder could not be started. They appear neither in startedRows nor in
    // finishedRows.
    QList<int> notStartedRows;
    QStringList percents;
    // Filled together with `percents`, so equal indexes belong to one progress signal.
    QList<int> progressRows;  // the row of each percentage
    QString text;             // the encoders' text and the scheduler's notes, as they came
    // Text is appended per row, because one row's text may arrive in several signals.
    QMap<int, QString> encoderTextOf;
    QMap<int, QString> notesOf;
    int mostAtOnce = 0;  // rows running at once, seen as rows started
    // A counter and not a flag, so that a slot can run the same queue twice and wait for one end
    // more than before.
    int queueEnds = 0;
    bool aborted = false;
};

// Connects every list and counter of the log to its signal. This has to happen before start() or
// enqueue(), since a signal sent earlier is lost. The handlers keep a reference to the log, so a
// slot may assign a fresh RunLog to the same variable and go on recording.
void Follow(ConvertScheduler &queue, RunLog &log)
{
    QObject::connect(&queue, &ConvertScheduler::rowStarted, [&log, &queue](int row, int) {
        log.startedRows << row;
        // The row just started is already among runningRows() here. The cast gives std::max two
        // arguments of one type, whichever integer type size() returns.
        log.mostAtOnce = std::max(log.mostAtOnce, int(queue.runningRows().size()));
    });
    QObject::connect(&queue, &ConvertScheduler::rowFinished,
                     [&log](int row, bool ok, const QString &reason, const QString &) {
                         log.finishedRows << qMakePair(row, ok);
                         log.reasons << reason;
                     });
    QObject::connect(&queue, &ConvertScheduler::rowStopped,
                     [&log](int row) { log.stoppedRows << row; });
    QObject::connect(&queue, &ConvertScheduler::rowNotStarted,
                     [&log](int row, const QString &) { log.notStartedRows << row; });
    QObject::connect(&queue, &ConvertScheduler::progressChanged,
                     [&log](int row, int, const QString &percent) {
                         log.percents << percent;
                         log.progressRows << row;
                     });
    QObject::connect(&queue, &ConvertScheduler::encoderText, [&log](int row, const QString &t) {
        // Both text signals add to the common `text`, which keeps their order across rows; the
        // per-row maps record which of the two signals brought a piece.
        log.text += t;
        log.encoderTextOf[row] += t;
    });
    QObject::connect(&queue, &ConvertScheduler::rowNote, [&log](int row, const QString &t) {
        log.text += t;
        log.notesOf[row] += t;
    });
    QObject::connect(&queue, &ConvertScheduler::queueFinished, [&log](bool aborted) {
        ++log.queueEnds;
        log.aborted = aborted;
    });
}

}  // namespace

// The slots are found through the meta-object, and since the class stands in a .cpp file, its
// generated .moc has to be included at the end.
class ConvertSchedulerTest : public QObject {
    Q_OBJECT
private:
    // Holds the encoder, the sources and the outputs for all slots, and is removed with its
    // content when this object is destroyed.
    QTemporaryDir m_dir;
    // Set once in initTestCase() and handed to nearly every scheduler; a slot that needs an
    // encoder to be absent passes a folder of its own.
    EncoderTool m_tool;

    // A row for the stand-in encoder: `mode` is what it will do.
    TStartRecord Row(const QString &name, const QString &mode)
    {
        TStartRecord r;
        r.SourceFile = m_dir.filePath(name + QStringLiteral(".flv"));
        // The mode lives in the source file and not in the record, so writing the file again
        // changes how the next run of the same row will go.
        testsupport::writeFakeSource(r.SourceFile, mode);
        // Four seconds is the measure for progress: the encoder's "time=1.00" is 1 of 4 and shows
        // as 25%, and progressMax() of the row is 4.
        r.ClipLength = QStringLiteral("00:00:04");
        r.VideoSize = QStringLiteral("176*144");
        r.FrameRate = QStringLiteral("Auto");
        r.VideoCodec = QStringLiteral("h263");
        r.AudioCodec = QStringLiteral("libfaac");
        r.SourceWidth = 320;
        r.SourceHeight = 240;
        r.OutputExt = QStringLiteral(".3gp");
        // The "out" folder has to exist already; initTestCase() makes it.
        r.DestinationFile = m_dir.filePath(QStringLiteral("out/") + name + QStringLiteral(".3gp"));
        return r;
    }

    // Collects the shown texts, not the states. Different states can share a text, as Ready and
    // Stopped do, so slots that care about the difference also compare rowStatus().
    static QStringList Statuses(const VectorJobList &list)
    {
        QStringList s;
        for (int i = 0; i < list.rowCount(); ++i)
            s << list.statusText(i);
        return s;
    }

    // Starts a run and waits for its end. It counts from the value found on entry, so the log may
    // already hold an earlier run: with queueEnds at 1 it waits for 2.
    static void RunToEnd(ConvertScheduler &queue, const RunLog &log)
    {
        // Read ahead of start(), so that an end signalled before start() returns would be counted
        // too.
        const int before = log.queueEnds;
        QVERIFY(queue.start());
        // The waiting macro keeps the event loop turning, which the scheduler needs to hear from
        // its encoders. The log is const here but changes through the handlers that Follow()
        // connected.
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, before + 1, 30000);
        QVERIFY(!queue.isRunning());
    }

private slots:
    // Qt Test calls this once before the other slots and skips them if a check here fails, so they
    // may rely on the folder and the encoder.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("out")));
        QVERIFY(testsupport::installFakeEncoder(m_dir.path()));
        m_tool = {m_dir.path(), QStringLiteral("zlt")};
    }

    // One run over every kind of outcome: success, a reported error, an end without a finished
    // output, and a row that was done before the start. It also checks which text comes from the
    // scheduler and which from the encoder, and for which row.
    void rowsInOrderWithTheirOutcomes()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("a"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("b"), QStringLiteral("error")), QString());
        list.append(Row(QStringLiteral("c"), QStringLiteral("silent")), QString());
        list.append(Row(QStringLiteral("d"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("e"), QStringLiteral("ok")), QString());
        // Row 4 is marked done before the run, so it must be passed over: no start, no note and no
        // output file, though its status reads 100% like the converted rows.
        list.setRowStatus(4, {RowState::Done});
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        // With the default limit rows go one after another, so the order is exact. The round
        // brackets around the braces keep the macro from splitting the list at its commas.
        QCOMPARE(log.startedRows, QList<int>({0, 1, 2, 3}));
        QCOMPARE(Statuses(list),
                 QStringList({"100%", statusFailed(), statusFailed(), "100%", "100%"}));
        QCOMPARE(log.finishedRows.size(), 4);
        QCOMPARE(log.finishedRows.at(1), qMakePair(1, false));
        // Comes from the encoder's line for second 1 of the 4-second clip.
        QVERIFY(log.percents.contains(QStringLiteral("25%")));
        QVERIFY(log.percents.contains(QStringLiteral("100%")));
        QVERIFY(log.text.contains(QStringLiteral("Error while opening encoder")));
        QVERIFY(log.text.contains(QStringLiteral("c.flv: the encoder ended without finishing")));
        // A converted row carries an empty reason; QString() compares equal to any empty string.
        QCOMPARE(log.reasons.at(0), QString());
        QVERIFY2(log.reasons.at(1).startsWith(
                     QStringLiteral("the encoder reported an error: ")) &&
                     log.reasons.at(1).contains(QStringLiteral("Error while opening encoder")),
                 qPrintable(log.reasons.at(1)));
        QVERIFY2(log.reasons.at(2).startsWith(QStringLiteral("the encoder ended without finishing")),
                 qPrintable(log.reasons.at(2)));
        // Each file is named before its encoder's text, source and output.
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}) {
            // The letter gives the row number: "a" is 0, "b" is 1 and "d" is 3.
            const TStartRecord &r = list.record(name.at(0).unicode() - 'a');
            const QString heading =
                QStringLiteral("Converting \"%1\" to \"%2\"\n").arg(r.SourceFile, r.DestinationFile);
            QVERIFY2(log.text.contains(heading), qPrintable(heading));
        }
        // The heading of b has to come after the last heading of a and before b's error text. That
        // proves the heading is sent before the encoder of the row says anything.
        const int bHeading = log.text.indexOf(QStringLiteral("b.flv\" to "));
        QVERIFY(bHeading > log.text.lastIndexOf(QStringLiteral("a.flv\" to ")));
        QVERIFY(bHeading < log.text.indexOf(QStringLiteral("Error while opening encoder")));
        // The headings and reasons are the scheduler's notes, each with its
        // row; the encoder's text is its own.
        QVERIFY(log.notesOf.value(1).startsWith(QStringLiteral("\nConverting \"") +
                                                list.record(1).SourceFile));
        // The reason for a failed row is added to its own notes on a new line, after the heading.
        QVERIFY(log.notesOf.value(2).contains(QStringLiteral("\nc.flv: the encoder ended")));
        QVERIFY(log.encoderTextOf.value(1).contains(QStringLiteral("Error while opening encoder")));
        QVERIFY(log.encoderTextOf.value(1).contains(QStringLiteral("time=1.00")));
        QVERIFY(!log.notesOf.value(1).contains(QStringLiteral("time=1.00")));
        // as_const lets the loop read the map without making Qt detach a copy of it.
        for (const QString &text : std::as_const(log.encoderTextOf))
            QVERIFY2(!text.contains(QStringLiteral("Converting \"")), qPrintable(text));
        // Tests for the key, not for empty text, so even an empty note for the row that was passed
        // over would be noticed.
        QVERIFY(!log.notesOf.contains(4));
        QCOMPARE(log.progressRows.first(), 0);
        QCOMPARE(log.progressRows.last(), 3);
        QVERIFY(!log.aborted);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out/e.3gp"))));
    }

    // A second start() on the same scheduler takes the failed row again and leaves the converted
    // one alone.
    void startingAgainConvertsOnlyUnfinishedRows()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("f"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("g"), QStringLiteral("error")), QString());
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        QCOMPARE(Statuses(list), QStringList({"100%", statusFailed()}));
        // Only the source file is changed. The failed record stays as it is, so its success in the
        // second run shows that a Failed row is taken as it stands.
        testsupport::writeFakeSource(list.record(1).SourceFile, QStringLiteral("ok"));
        // queueEnds is left at 1 on purpose for RunToEnd(), which waits for one more.
        log.startedRows.clear();
        RunToEnd(queue, log);
        QCOMPARE(log.startedRows, QList<int>({1}));
        QCOMPARE(Statuses(list), QStringList({"100%", "100%"}));
    }

    // A row whose command cannot be built fails before any encoder starts, and the run goes on
    // with the next row.
    void commandErrorFailsOnlyItsRow()
    {
        VectorJobList list;
        TStartRecord bad = Row(QStringLiteral("h"), QStringLiteral("ok"));
        // The height after the "*" is absent, so no output size can be read from it.
        bad.VideoSize = QStringLiteral("320*");
        list.append(bad, QString());
        list.append(Row(QStringLiteral("i"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        QCOMPARE(Statuses(list), QStringList({statusFailed(), "100%"}));
        // Row 0 is finished as failed without having been started, so a rowFinished signal need
        // not follow a rowStarted one.
        QCOMPARE(log.startedRows, QList<int>({1}));
        // The note puts the file name and "not converted" before the reason; the reason in
        // rowFinished comes without them.
        QVERIFY(
            log.text.contains(QStringLiteral("h.flv: not converted: the output size \"320*\"")));
        QVERIFY2(log.reasons.at(0).startsWith(QStringLiteral("the output size \"320*\"")),
                 qPrintable(log.reasons.at(0)));
    }

    // A missing encoder says nothing about the file, so the rows stay ready for another run
    // instead of becoming failed. start() still returns true, and the run ends by itself after
    // trying each row.
    void missingEncoderLeavesStatusAndGoesOn()
    {
        QTemporaryDir empty;
        VectorJobList list;
        list.append(Row(QStringLiteral("j"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("k"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, {empty.path(), QStringLiteral("zlt")});
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        QCOMPARE(Statuses(list), QStringList({statusReady(), statusReady()}));
        QVERIFY(log.startedRows.isEmpty());
        // One note for each of the two rows: the first failure to start does not end the run.
        QCOMPARE(log.text.count(QStringLiteral("could not be started")), 2);
        QCOMPARE(log.notStartedRows, QList<int>({0, 1}));
        QVERIFY(log.finishedRows.isEmpty());
        QCOMPARE(queue.runningRows(), QList<int>());
    }

    // Appending to the list does not add to the run: a run takes the rows it found at its start,
    // and later ones wait unless enqueue() names them.
    void rowsAddedDuringARunWait()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("l"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        QVERIFY(queue.start());
        list.append(Row(QStringLiteral("m"), QStringLiteral("ok")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QCOMPARE(Statuses(list), QStringList({"100%", statusReady()}));
    }

    // A record is read when its row starts, not when the run does, so edits to a waiting row still
    // reach the encoder.
    void waitingRowIsReadWhenItsTurnComes()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("n"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("o"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        // Row 0 has just started and, with the default limit, row 1 is still waiting, so this is a
        // moment when its record may change.
        connect(&queue, &ConvertScheduler::rowStarted, this, [&list](int row) {
            if (row == 0)
                list.changeRecord(1, [](TStartRecord &r) { r.Volume = 321; });
        });
        RunToEnd(queue, log);
        // The stand-in wrote its arguments into the output.
        QFile out(list.record(1).DestinationFile);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The line breaks on both sides make the match cover whole arguments, so a value such as
        // 3210 would not pass for 321.
        QVERIFY(out.readAll().contains("\n-vol\n321\n"));
    }

    // The list refuses changes to a row while its encoder runs, accepts them for a waiting row,
    // and lets the row go before the next one starts.
    void convertingRowIsHeldUntilItsEncoderEnds()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("s"), QStringLiteral("ok")), QStringLiteral("s.3gp"));
        list.append(Row(QStringLiteral("t"), QStringLiteral("ok")), QStringLiteral("t.3gp"));
        const QString firstOutput = list.record(0).DestinationFile;
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        struct Seen {
            // Each flag starts at the value its check below rejects, so the slot fails if the
            // rowStarted handler did not run.
            bool heldChanged = true, heldRenamed = true, otherChanged = false;
            bool finishedRowFree = false, secondHeld = false;
        } seen;
        connect(&queue, &ConvertScheduler::rowStarted, this, [&](int row) {
            if (row == 0) {
                // A refused change returns false and leaves the record as it was; the output path
                // is compared after the run to prove the second half.
                seen.heldChanged = list.changeRecord(
                    0, [](TStartRecord &r) { r.DestinationFile = QStringLiteral("/elsewhere"); });
                seen.heldRenamed = list.setDestinationName(0, QStringLiteral("x.3gp"));
                seen.otherChanged = list.changeRecord(1, [](TStartRecord &r) { r.Volume = 50; });
            } else {
                // When row 1 reports its start, row 0 must already be free and row 1 already held.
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
        QVERIFY(list.heldRows().isEmpty());
    }

    // holdNextRow() lets the running row end but keeps the run from going on to the next. The run
    // stays open, with nothing converting, until releaseNextRow().
    void heldNextRowStartsOnRelease()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("u"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("v"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        connect(&queue, &ConvertScheduler::rowStarted, this, [&](int row) {
            if (row == 0)
                queue.holdNextRow();
        });
        QVERIFY(queue.start());
        // Waits for the row and not for the run, because the run cannot end while its next row is
        // held back.
        QTRY_COMPARE_WITH_TIMEOUT(log.finishedRows.size(), 1, 30000);
        // The next row would have been started by the events that follow.
        QTest::qWait(300);
        QCOMPARE(log.startedRows, QList<int>({0}));
        QVERIFY(queue.isRunning());
        // Row 1 belongs to the run but has not started, so the list does not hold it yet and takes
        // the change.
        QVERIFY(list.changeRecord(1, [](TStartRecord &r) { r.Volume = 77; }));
        // The value 77 found in the output below shows that the record is read after the release.
        queue.releaseNextRow();
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QCOMPARE(log.startedRows, QList<int>({0, 1}));
        QFile out(list.record(1).DestinationFile);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(out.readAll().contains("\n-vol\n77\n"));
    }

    // No encoder runs here whose end could close the run, so abort() has to bring about
    // queueFinished without one.
    void abortWhileTheNextRowIsHeldEndsTheRun()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("w"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("x"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        // Called before start(), so even the first row is kept back.
        queue.holdNextRow();
        QVERIFY(queue.start());
        QTest::qWait(200);
        QVERIFY(log.startedRows.isEmpty());
        queue.abort();
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 10000);
        QVERIFY(log.aborted);
        QVERIFY(!queue.isRunning());
        // Rows that did not start keep their status; abort() fails only those being converted.
        QCOMPARE(Statuses(list), QStringList({statusReady(), statusReady()}));
    }

    // Closing the program fails the row being converted; the user's Stop
    // puts it back to "ready" for the next run. Either way no later row
    // starts.
    void endingTheRunStopsTheRunningRow_data()
    {
        QTest::addColumn<bool>("userStop");
        QTest::addColumn<QString>("stoppedStatus");
        QTest::addColumn<RowState>("stoppedState");
        QTest::newRow("abort") << false << statusFailed() << RowState::Failed;
        QTest::newRow("stop") << true << statusReady() << RowState::Stopped;
    }

    void endingTheRunStopsTheRunningRow()
    {
        QFETCH(bool, userStop);
        QFETCH(QString, stoppedStatus);
        QFETCH(RowState, stoppedState);
        VectorJobList list;
        list.append(Row(QStringLiteral("p"), QStringLiteral("stubborn")), QString());
        list.append(Row(QStringLiteral("q"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        // Set before the run; it bounds how long a "stubborn" encoder may delay the end after a
        // stop.
        queue.setStopGracePeriod(300);
        RunLog log;
        Follow(queue, log);
        // Progress proves that the encoder is at work, so the stop below meets a row in the middle
        // of its conversion and not one about to begin.
        QSignalSpy progress(&queue, &ConvertScheduler::progressChanged);
        QVERIFY(queue.start());
        QVERIFY(progress.wait(20000));
        QCOMPARE(queue.runningRows(), QList<int>({0}));
        if (userStop)
            queue.stop();
        else
            queue.abort();
        // The run goes on until the encoder has ended.
        QVERIFY(queue.isRunning());
        QCOMPARE(queue.runningRows(), QList<int>({0}));
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 20000);
        QVERIFY(log.aborted);
        QCOMPARE(Statuses(list), QStringList({stoppedStatus, statusReady()}));
        QCOMPARE(log.startedRows, QList<int>({0}));
        // The two ways report differently: abort() sends one rowFinished with false, while stop()
        // sends rowStopped, no rowFinished, and a note that the file was not converted.
        QCOMPARE(log.finishedRows.size(), userStop ? 0 : 1);
        QCOMPARE(log.text.contains(QStringLiteral("p.flv: stopped; not converted")), userStop);
        // The shown text cannot tell Stopped from Ready, so the state is compared as well.
        QCOMPARE(list.rowStatus(0).state, stoppedState);
        QCOMPARE(log.stoppedRows, userStop ? QList<int>({0}) : QList<int>());
        // A row that was cut short has to be released too, or the next run could not take it.
        QVERIFY(list.heldRows().isEmpty());

        // The next run converts the row that was cut short, and the rest.
        log = RunLog();
        // The handlers write into the same variable, so they now fill the emptied log, and its
        // queueEnds counts from 0 again.
        testsupport::writeFakeSource(list.record(0).SourceFile, QStringLiteral("ok"));
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QVERIFY(!log.aborted);
        QCOMPARE(Statuses(list), QStringList({statusDone(), statusDone()}));
    }

    // Stop that comes after the encoder has written the whole output and
    // said so, while it still has to end: the row is done, its output
    // kept, and the rest waits for the next run.
    void stopAfterTheOutputIsWrittenKeepsTheRowDone()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("w"), QStringLiteral("linger")), QString());
        list.append(Row(QStringLiteral("x"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        queue.setStopGracePeriod(300);
        RunLog log;
        Follow(queue, log);
        QVERIFY(queue.start());
        // This word in the encoder's text marks the point where the output is complete but the
        // encoder has not yet ended, which the next check on runningRows() confirms.
        QTRY_VERIFY_WITH_TIMEOUT(log.encoderTextOf.value(0).contains(QStringLiteral("global")),
                                 20000);
        QCOMPARE(queue.runningRows(), QList<int>({0}));
        queue.stop();
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 20000);
        // The run counts as aborted although its row succeeded: the flag tells how the run ended,
        // not how its rows did.
        QVERIFY(log.aborted);
        QCOMPARE(Statuses(list), QStringList({statusDone(), statusReady()}));
        QCOMPARE(list.rowStatus(0).state, RowState::Done);
        // The extra brackets keep the macro from taking the commas inside the type and the list as
        // separators of its arguments.
        QCOMPARE(log.finishedRows, (QList<QPair<int, bool>>{{0, true}}));
        QVERIFY(log.stoppedRows.isEmpty());
        QVERIFY(QFile::exists(list.record(0).DestinationFile));
        QCOMPARE(log.startedRows, QList<int>({0}));
    }

    void secondStartWhileRunningIsRefused()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("r"), QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        QVERIFY(queue.start());
        // The refused call must leave the run untouched: still one end and one start of row 0.
        QVERIFY(!queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QCOMPARE(log.startedRows, QList<int>({0}));
    }

    // Up to the limit at once, the first rows of the run first; the rows
    // being converted are held together and every row ends converted.
    void limitRowsRunAtOnce_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rows");
        // Expected rows at once: the limit raised to at least 1, then cut to the number of rows.
        // Limit 5 with 3 rows gives 3, and limit 0 with 2 rows gives 1.
        QTest::addColumn<int>("atOnce");
        QTest::newRow("one after another") << 1 << 3 << 1;
        QTest::newRow("two of four") << 2 << 4 << 2;
        QTest::newRow("limit above the rows") << 5 << 3 << 3;
        QTest::newRow("no limit below one") << 0 << 2 << 1;
    }
    void limitRowsRunAtOnce()
    {
        QFETCH(int, limit);
        QFETCH(int, rows);
        QFETCH(int, atOnce);
        VectorJobList list;
        for (int i = 0; i < rows; ++i) {
            // The tag of the data set is part of the name, so the sets do not meet each other's
            // outputs in the shared folder.
            const QString name = QStringLiteral("limit-%1-%2").arg(QTest::currentDataTag()).arg(i);
            list.append(Row(name, QStringLiteral("ok")), QString());
        }
        ConvertScheduler queue(list, m_tool);
        queue.setLimit(limit);
        RunLog log;
        Follow(queue, log);
        QList<int> firstRunning;
        QList<int> firstHeld;
        QList<int> clipSeconds;
        connect(&queue, &ConvertScheduler::rowStarted, this, [&](int row, int progressMax) {
            // Only the first start is kept, as the picture of how the run begins. With limit 2,
            // both rows must already be running and held at that moment, so {0, 1} is expected and
            // not {0}.
            if (firstRunning.isEmpty()) {
                firstRunning = queue.runningRows();
                firstHeld = list.heldRows();
            }
            // Adds two numbers for each start, the one in the signal and the one asked of the
            // queue. Three rows give six entries, all 4 for the 4-second clip.
            clipSeconds << progressMax << queue.progressMax(row);
        });
        RunToEnd(queue, log);
        QList<int> expectedFirst;
        for (int i = 0; i < atOnce; ++i)
            expectedFirst << i;
        QCOMPARE(firstRunning, expectedFirst);
        QCOMPARE(firstHeld, expectedFirst);
        QVERIFY2(log.mostAtOnce <= atOnce, qPrintable(QString::number(log.mostAtOnce)));
        QCOMPARE(Statuses(list), QStringList(rows, statusDone()));
        QCOMPARE(log.finishedRows.size(), rows);
        // Later rows start as places fall free, so their order is not checked. As many different
        // rows as there are rows in the list means that none was left out.
        QCOMPARE(QSet<int>(log.startedRows.cbegin(), log.startedRows.cend()).size(), rows);
        QCOMPARE(clipSeconds, QList<int>(2 * rows, 4));
        QCOMPARE(log.queueEnds, 1);
        QVERIFY(!log.aborted);
        QVERIFY(list.heldRows().isEmpty());
        // Outside its conversion a row has no progress maximum, so the answer is 0.
        QCOMPARE(queue.progressMax(0), 0);
    }

    // enqueue() starts a run when none goes, and adds to the one going;
    // a row already in the run is not taken twice, not even while it runs
    // beside another.
    void enqueueAddsToTheRunOrStartsOne_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("idle") << false;
        QTest::newRow("running") << true;
    }
    // The running case enqueues from inside a rowStarted handler, while rows 0 and 1 are in the
    // run; the idle case lets enqueue() start a run by itself.
    void enqueueAddsToTheRunOrStartsOne()
    {
        QFETCH(bool, whileRunning);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        VectorJobList list;
        list.append(Row(QStringLiteral("enq-a-") + tag, QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("enq-b-") + tag, QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        queue.setLimit(2);
        RunLog log;
        Follow(queue, log);
        if (whileRunning) {
            connect(&queue, &ConvertScheduler::rowStarted, this, [&](int row) {
                if (row != 0)
                    return;
                // append() returns the index of the new row, here 2, which enqueue() needs.
                const int added = list.append(
                    Row(QStringLiteral("enq-c-") + tag, QStringLiteral("ok")), QString());
                queue.enqueue(added);
                // The second call finds the row already waiting in the run, and the call for row 0
                // finds it converting; neither may add a further start.
                queue.enqueue(added);
                queue.enqueue(0);
            });
            QVERIFY(queue.start());
        } else {
            // Starts a run of this row alone. Row 0 was not asked for and must still be ready at
            // the end.
            queue.enqueue(1);
            QVERIFY(queue.isRunning());
        }
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QVERIFY(!queue.isRunning());
        QVERIFY(!log.aborted);
        QList<int> started = log.startedRows;
        // Two rows run at once, so neither the starts nor the ends have a fixed order. Sorting
        // keeps repeated entries, so a row converted twice would still show.
        std::sort(started.begin(), started.end());
        QList<QPair<int, bool>> finished = log.finishedRows;
        std::sort(finished.begin(), finished.end());
        if (whileRunning) {
            QCOMPARE(started, QList<int>({0, 1, 2}));
            const QList<QPair<int, bool>> allDone{{0, true}, {1, true}, {2, true}};
            QCOMPARE(finished, allDone);
            QCOMPARE(Statuses(list), QStringList({statusDone(), statusDone(), statusDone()}));
        } else {
            QCOMPARE(started, QList<int>({1}));
            const QList<QPair<int, bool>> secondDone{{1, true}};
            QCOMPARE(finished, secondDone);
            QCOMPARE(Statuses(list), QStringList({statusReady(), statusDone()}));
        }
    }

    // Closing the program fails every row being converted; the user's Stop
    // makes each of them Stopped, shown as "ready". No waiting row starts.
    void endingTheRunStopsEveryRunningRow_data()
    {
        QTest::addColumn<bool>("userStop");
        QTest::addColumn<RowState>("endedState");
        QTest::addColumn<QString>("endedStatus");
        QTest::newRow("stop") << true << RowState::Stopped << statusReady();
        QTest::newRow("abort") << false << RowState::Failed << statusFailed();
    }
    // The same two endings as for one row, now with two encoders running: the run may end only
    // after both have, and each row gets its own report.
    void endingTheRunStopsEveryRunningRow()
    {
        QFETCH(bool, userStop);
        QFETCH(RowState, endedState);
        QFETCH(QString, endedStatus);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        VectorJobList list;
        list.append(Row(QStringLiteral("two-a-") + tag, QStringLiteral("hang")), QString());
        list.append(Row(QStringLiteral("two-b-") + tag, QStringLiteral("stubborn")), QString());
        list.append(Row(QStringLiteral("two-c-") + tag, QStringLiteral("ok")), QString());
        ConvertScheduler queue(list, m_tool);
        queue.setLimit(2);
        queue.setStopGracePeriod(300);
        RunLog log;
        Follow(queue, log);
        QVERIFY(queue.start());
        // Both must have started before the stop, or the second would count as waiting and stay
        // Ready.
        QTRY_COMPARE_WITH_TIMEOUT(log.startedRows.size(), 2, 20000);
        QCOMPARE(queue.runningRows(), QList<int>({0, 1}));
        if (userStop)
            queue.stop();
        else
            queue.abort();
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 20000);
        QVERIFY(log.aborted);
        QCOMPARE(list.rowStatus(0).state, endedState);
        QCOMPARE(list.rowStatus(1).state, endedState);
        QCOMPARE(Statuses(list), QStringList({endedStatus, endedStatus, statusReady()}));
        // Ready and Stopped show the same text, so only the state proves that the waiting row was
        // not touched.
        QCOMPARE(list.rowStatus(2).state, RowState::Ready);
        QCOMPARE(log.startedRows.size(), 2);
        QList<int> stopped = log.stoppedRows;
        std::sort(stopped.begin(), stopped.end());
        QCOMPARE(stopped, userStop ? QList<int>({0, 1}) : QList<int>());
        // With abort() both rows count as finished and failed; with stop() none does, and both are
        // in stoppedRows instead.
        QCOMPARE(log.finishedRows.size(), userStop ? 0 : 2);
        QVERIFY(queue.runningRows().isEmpty());
        QVERIFY(list.heldRows().isEmpty());
    }

    // The user's "stop after the running files": they end converted, no
    // further row starts, the rest wait, and the run ends as not aborted.
    void finishRunningEndsTheRunAfterItsRunningRows()
    {
        VectorJobList list;
        for (int i = 0; i < 4; ++i)
            list.append(Row(QStringLiteral("finish-%1").arg(i), QStringLiteral("slow")), QString());
        ConvertScheduler queue(list, m_tool);
        queue.setLimit(2);
        RunLog log;
        Follow(queue, log);
        QVERIFY(queue.start());
        QTRY_COMPARE_WITH_TIMEOUT(log.startedRows.size(), 2, 20000);
        // Called while rows 0 and 1 convert. Unlike stop() it lets them end as done, and rows 2
        // and 3 must not take their places.
        queue.finishRunning();
        QVERIFY(queue.isFinishing());
        // Row 3 is waiting and would otherwise be a fair candidate; its status below is still
        // ready.
        queue.enqueue(3);  // nothing joins a run that is ending
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 20000);
        QVERIFY(!log.aborted);
        // The mark belongs to the run and falls with its end, so the next start() is an ordinary
        // one.
        QVERIFY(!queue.isFinishing());
        QCOMPARE(Statuses(list),
                 QStringList({statusDone(), statusDone(), statusReady(), statusReady()}));
        QCOMPARE(log.startedRows.size(), 2);
        // The next run takes the rows that waited.
        RunToEnd(queue, log);
        // RunToEnd() counted on from the first end, and this run took rows 2 and 3 while the two
        // done ones were passed over.
        QCOMPARE(Statuses(list), QStringList(4, statusDone()));
    }

    // Rows converting at once never write the same name: the first row's
    // output is not on disk yet when the second starts.
    void rowsAtOnceGetNamesOfTheirOwn()
    {
        VectorJobList list;
        TStartRecord first = Row(QStringLiteral("same a"), QStringLiteral("slow"));
        TStartRecord second = Row(QStringLiteral("same b"), QStringLiteral("slow"));
        // Both records ask for the same file, so the scheduler has to tell them apart from its own
        // knowledge of the running rows and not by looking on the disk.
        first.DestinationFile = second.DestinationFile = m_dir.filePath(QStringLiteral("out/same.3gp"));
        list.append(first, QString());
        list.append(second, QString());
        ConvertScheduler queue(list, m_tool);
        queue.setLimit(2);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        // Without a real overlap the first file could already exist when the second row starts,
        // and the names below would prove nothing about rows running together.
        QCOMPARE(log.mostAtOnce, 2);
        QCOMPARE(Statuses(list), QStringList(2, statusDone()));
        const QString a = list.record(0).DestinationFile;
        const QString b = list.record(1).DestinationFile;
        // The records hold the names really used, the second with "-1" before the extension. The
        // set leaves open which row got which name.
        QCOMPARE(QSet<QString>({a, b}),
                 QSet<QString>({m_dir.filePath(QStringLiteral("out/same.3gp")),
                                m_dir.filePath(QStringLiteral("out/same-1.3gp"))}));
        QVERIFY(QFile::exists(a));
        QVERIFY(QFile::exists(b));
    }

    // Whether a run takes a row is decided by its state alone: a row
    // converting at 100 % shows the same text as a converted one.
    void onlyDoneRowsArePassedOver_data()
    {
        QTest::addColumn<RowStatus>("status");
        QTest::addColumn<bool>("byEnqueue");
        QTest::addColumn<bool>("converted");
        QTest::newRow("ready") << RowStatus{RowState::Ready} << false << true;
        QTest::newRow("failed") << RowStatus{RowState::Failed} << false << true;
        QTest::newRow("stopped") << RowStatus{RowState::Stopped} << false << true;
        // No encoder belongs to this row, so its state is a leftover and the run converts it,
        // though its text equals that of a done row.
        QTest::newRow("converting at 100") << Converting(100) << false << true;
        QTest::newRow("done") << RowStatus{RowState::Done} << false << false;
        QTest::newRow("done, enqueued") << RowStatus{RowState::Done} << true << false;
        QTest::newRow("failed, enqueued") << RowStatus{RowState::Failed} << true << true;
    }
    // Gives one row a state, runs it by start() or enqueue(), and expects every state but Done to
    // be converted.
    void onlyDoneRowsArePassedOver()
    {
        QFETCH(RowStatus, status);
        QFETCH(bool, byEnqueue);
        QFETCH(bool, converted);
        // Each data set gets a file name of its own, such as "state-done,-enqueued". The check at
        // the end that no output exists depends on that.
        const QString name = QStringLiteral("state-") +
                             QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        VectorJobList list;
        list.append(Row(name, QStringLiteral("ok")), QString());
        list.setRowStatus(0, status);
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        if (byEnqueue)
            queue.enqueue(0);
        else
            QVERIFY(queue.start());
        // Holds for a done row too: a run that finds nothing to convert still starts and reports
        // one end.
        QTRY_COMPARE_WITH_TIMEOUT(log.queueEnds, 1, 30000);
        QCOMPARE(log.startedRows, converted ? QList<int>({0}) : QList<int>());
        // A row that was passed over must keep exactly the status it had, not just the same text.
        QCOMPARE(list.rowStatus(0), converted ? RowStatus{RowState::Done} : status);
        QCOMPARE(QFile::exists(list.record(0).DestinationFile), converted);
    }

    // A row held when its turn comes cannot take what its command needs:
    // it fails without being started, and the run goes on.
    void heldRowFailsWithoutStarting()
    {
        VectorJobList list;
        list.append(Row(QStringLiteral("held-a"), QStringLiteral("ok")), QString());
        list.append(Row(QStringLiteral("held-b"), QStringLiteral("ok")), QString());
        // The hold is taken here and not by the scheduler, as if something else were using the
        // row.
        list.holdRow(0);
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        QCOMPARE(log.startedRows, QList<int>({1}));
        // Finished as failed although it is not in startedRows, like a row whose command cannot be
        // built.
        QCOMPARE(log.finishedRows.first(), qMakePair(0, false));
        QCOMPARE(log.reasons.first(), QStringLiteral("the row is being converted"));
        QVERIFY(log.notesOf.value(0).contains(
            QStringLiteral("held-a.flv: not converted: the row is being converted")));
        QCOMPARE(Statuses(list), QStringList({statusFailed(), statusDone()}));
        // The scheduler releases the holds it took itself; this one was not its own and must
        // outlast the run.
        QCOMPARE(list.heldRows(), QList<int>({0}));
    }

    // A list that keeps whole output paths has them written as they are,
    // however long, and learns the name the encoder wrote under.
    void wholeOutputPathIsWrittenAndKept()
    {
        QString folder = m_dir.filePath(QStringLiteral("out"));
        // Each pass adds 61 characters, a slash and 60 letters. A start of 40 would go 101, 162,
        // 223, 284 and stop after four passes. The length is spread over several folders because
        // file systems limit the length of a single name.
        while (folder.size() < 280) {
            folder += QLatin1Char('/') + QString(60, QLatin1Char('w'));
            QVERIFY(QDir().mkpath(folder));
        }
        const QString wanted = folder + QStringLiteral("/whole.3gp");
        // An empty file under the wanted name is enough to make the scheduler choose another one,
        // "whole-1.3gp".
        QFile taken(wanted);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        TStartRecord r = Row(QStringLiteral("whole"), QStringLiteral("ok"));
        r.DestinationFile = wanted;
        VectorJobList list;
        // The third argument makes the list keep the whole path for this row; the other slots
        // leave it out.
        list.append(r, QStringLiteral("whole.3gp"), wanted);
        ConvertScheduler queue(list, m_tool);
        RunLog log;
        Follow(queue, log);
        RunToEnd(queue, log);
        const QString written = folder + QStringLiteral("/whole-1.3gp");
        QCOMPARE(Statuses(list), QStringList({statusDone()}));
        // The list must learn the path that was really written, and the shown destination name has
        // to follow it.
        QCOMPARE(list.wholeOutputPath(0), std::optional<QString>(written));
        QCOMPARE(list.row(0).destinationName, QStringLiteral("whole-1.3gp"));
        QVERIFY(QFile::exists(written));
        // The heading names the file written, not the one asked for, so the free name is chosen
        // before the heading is sent.
        QVERIFY(log.notesOf.value(0).contains(QStringLiteral("\" to \"") + written +
                                              QStringLiteral("\"\n")));
    }
};

// Supplies a QCoreApplication without a GUI, which is enough for the event loop that the waiting
// macros and the scheduler need.
QTEST_GUILESS_MAIN(ConvertSchedulerTest)
#include "tst_convertscheduler.moc"
