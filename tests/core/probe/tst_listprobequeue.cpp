#include <sys/stat.h>

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "childprocesses.h"
#include "fakeencoder.h"
#include "probe/probequeue.h"
#include "testmedia.h"
#include "testpaths.h"

using namespace vidlark;

namespace {

// Every outcome of a queue, in the order it was told.
struct Outcomes : QObject {
    QStringList events;
    QStringList reports;
    QList<TStartRecord> drafts;
    QList<ProbeReport> accepted;

    explicit Outcomes(ProbeQueue &queue) {
        connect(&queue, &ProbeQueue::reportArrived, this,
                [this](const QString &r) { reports << r; });
        connect(&queue, &ProbeQueue::accepted, this,
                [this](const QString &path, const ProbeReport &report, const TStartRecord &draft) {
                    events << "accepted " + QFileInfo(path).fileName();
                    accepted << report;
                    drafts << draft;
                });
        connect(&queue, &ProbeQueue::rejected, this,
                [this](const QString &path, const ProbeReport &) {
                    events << "rejected " + QFileInfo(path).fileName();
                });
        connect(&queue, &ProbeQueue::failedToStart, this,
                [this](const QString &path) { events << "failed " + QFileInfo(path).fileName(); });
        connect(&queue, &ProbeQueue::drained, this, [this] { events << "drained"; });
    }
};

TStartRecord DraftNamed(const QString &profile) {
    TStartRecord draft;
    draft.ProfileName = profile;
    return draft;
}

// Each file with its own tool run (the window), or files sharing tool runs
// that answer many probes (the batch).
void addProbeForms()
{
    QTest::addColumn<bool>("sessions");
    QTest::newRow("a run per file") << false;
    QTest::newRow("shared runs") << true;
}

}  // namespace

class ListProbeQueueTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QString m_clip;
    QString m_audio;

    EncoderTool tool() const {
        return EncoderTool{testsupport::programDir(), QStringLiteral("zlt")};
    }

private slots:
    void initTestCase() {
        m_clip = m_media.filePath("clip.flv");
        m_audio = m_media.filePath("sound.flv");
        testsupport::ClipSpec audioOnly;
        audioOnly.video = false;
        QVERIFY(testsupport::makeClip(m_clip));
        QVERIFY(testsupport::makeClip(m_audio, audioOnly));
        QFile text(m_media.filePath("notes.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a video\n");
    }

    // Outcomes come in queue order, each with the record it was queued with.
    void outcomesInOrder() {
        ProbeQueue queue(tool());
        Outcomes out(queue);
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        queue.enqueue(m_clip, DraftNamed("first"));
        queue.enqueue(m_media.filePath("notes.txt"), DraftNamed("second"));
        queue.enqueue(m_media.path(), DraftNamed("third"));
        queue.enqueue(m_audio, DraftNamed("fourth"));
        QVERIFY(queue.isBusy());
        QVERIFY(out.events.isEmpty());  // nothing is told before enqueue() returns
        QVERIFY(drained.wait(60000));
        QCOMPARE(out.events, QStringList({"accepted clip.flv", "rejected notes.txt",
                                          "rejected " + QFileInfo(m_media.path()).fileName(),
                                          "accepted sound.flv", "drained"}));
        QCOMPARE(out.drafts.size(), 2);
        QCOMPARE(out.drafts[0].ProfileName.str(), QString("first"));
        QCOMPARE(out.drafts[1].ProfileName.str(), QString("fourth"));
        QCOMPARE(out.accepted[0].durationText, QString("00:00:02"));
        QCOMPARE(out.accepted[0].width, 320);
        QCOMPARE(out.accepted[0].height, 240);
        QCOMPARE(out.accepted[1].width, 0);
        QCOMPARE(out.accepted[1].height, 0);
        QCOMPARE(out.reports.size(), 3);  // the folder is refused without running the tool
        QVERIFY(out.reports[0].contains("Duration:"));
        QVERIFY(!queue.isBusy());
    }

    // A handler that keeps a modal message open holds the next probe back.
    void nextProbeWaitsForHandler() {
        ProbeQueue queue(tool());
        Outcomes out(queue);
        bool sawOtherOutcomeInside = false;
        bool first = true;
        connect(&queue, &ProbeQueue::accepted, this, [&] {
            if (!first)
                return;
            first = false;
            const int before = out.events.size();
            QEventLoop modal;
            QTimer::singleShot(1500, &modal, &QEventLoop::quit);
            modal.exec();
            sawOtherOutcomeInside = out.events.size() != before;
        });
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        queue.enqueue(m_clip, TStartRecord());
        queue.enqueue(m_clip, TStartRecord());
        QVERIFY(drained.wait(60000));
        QVERIFY(!sawOtherOutcomeInside);
        QCOMPARE(out.events, QStringList({"accepted clip.flv", "accepted clip.flv", "drained"}));
    }

    // Files queued while the queue works join the end of it.
    void enqueueWhileBusy() {
        ProbeQueue queue(tool());
        Outcomes out(queue);
        connect(&queue, &ProbeQueue::accepted, this, [&](const QString &path) {
            if (path == m_clip)
                queue.enqueue(m_audio, TStartRecord());
        });
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        queue.enqueue(m_clip, TStartRecord());
        queue.enqueue(m_media.filePath("notes.txt"), TStartRecord());
        QVERIFY(drained.wait(60000));
        QCOMPARE(out.events, QStringList({"accepted clip.flv", "rejected notes.txt",
                                          "accepted sound.flv", "drained"}));
        QCOMPARE(drained.size(), 1);
    }

    // A FIFO (or a device) is refused before any probe starts: opening it
    // would wait for a writer for ever.
    void fifoRefusedAndTheNextFileAdded()
    {
        const QString fifo = m_media.filePath("pipe.flv");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        ProbeQueue queue(tool());
        Outcomes out(queue);
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        queue.enqueue(fifo, TStartRecord());
        queue.enqueue(m_clip, TStartRecord());
        QVERIFY(drained.wait(60000));
        QCOMPARE(out.events, QStringList({"rejected pipe.flv", "accepted clip.flv", "drained"}));
        QVERIFY(out.reports.size() == 1 && !out.reports[0].contains("pipe"));
        QFile::remove(fifo);
    }

    // A name that lost its bytes on the way in (the Add dialog, a drop) is
    // refused with that reason and never probed; a real name that holds
    // U+FFFD is probed as any other.
    void nameThatLostBytesRefusedWithoutProbe()
    {
        const QString replacement(QChar::ReplacementCharacter);
        const QString lost = m_media.filePath("caf" + replacement + ".flv");
        const QString real = m_media.filePath("real" + replacement + ".flv");
        QVERIFY(QFile::copy(m_clip, real));
        ProbeQueue queue(tool());
        Outcomes out(queue);
        QString reason;
        connect(&queue, &ProbeQueue::rejected, this,
                [&](const QString &, const ProbeReport &report) { reason = report.rejection; });
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        queue.enqueue(lost, TStartRecord());
        queue.enqueue(real, TStartRecord());
        QVERIFY(drained.wait(60000));
        QCOMPARE(out.events, QStringList({"rejected caf" + replacement + ".flv",
                                          "accepted real" + replacement + ".flv", "drained"}));
        QVERIFY2(reason.contains(lost) && reason.contains("not UTF-8"), qPrintable(reason));
        QCOMPARE(out.reports.size(), 1);
        QFile::remove(real);
    }

    // A probe that never answers is ended at the time limit and its file
    // refused; the files after it, and a later add, still come through.
    void stalledProbeEndsAtTheLimit_data() { addProbeForms(); }
    void stalledProbeEndsAtTheLimit()
    {
        QFETCH(bool, sessions);
        QTemporaryDir programDir;
        QVERIFY(testsupport::installFakeEncoder(programDir.path()));
        const QString stalled = m_media.filePath("stalled.flv");
        const QString good = m_media.filePath("good.flv");
        QVERIFY(testsupport::writeFakeSource(stalled, "hang"));
        QVERIFY(testsupport::writeFakeSource(good, "probe"));
        ProbeQueue queue(EncoderTool{programDir.path(), QStringLiteral("zlt")});
        queue.setTimeLimit(1500);
        queue.setParallelProbes(1);
        queue.setProbeSessions(sessions);
        Outcomes out(queue);
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        QElapsedTimer clock;
        clock.start();
        queue.enqueue(stalled, TStartRecord());
        queue.enqueue(good, TStartRecord());
        QVERIFY(drained.wait(20000));
        QVERIFY2(clock.elapsed() < 15000, "the stalled probe held the queue");
        QCOMPARE(out.events, QStringList({"rejected stalled.flv", "accepted good.flv", "drained"}));

        queue.enqueue(good, TStartRecord());
        QVERIFY(drained.wait(20000));
        QCOMPARE(out.events.mid(3), QStringList({"accepted good.flv", "drained"}));
        // The stalled tool has been ended, not left behind.
        QTRY_VERIFY_WITH_TIMEOUT(
            testsupport::ChildProcesses(QCoreApplication::applicationPid()).isEmpty(), 10000);
    }

    // Two probes run at once, never more; a fast file behind a slow one
    // still comes out after it.
    void twoAtATimeInOrder_data() { addProbeForms(); }
    void twoAtATimeInOrder()
    {
        QFETCH(bool, sessions);
        QTemporaryDir programDir;
        QVERIFY(testsupport::installFakeEncoder(programDir.path()));
        QStringList names{"slow.flv", "fast1.flv", "fast2.flv", "slow2.flv", "fast3.flv"};
        for (const QString &name : names) {
            QVERIFY(testsupport::writeFakeSource(m_media.filePath(name),
                                                 name.startsWith("slow") ? "probe-slow" : "probe"));
        }
        ProbeQueue queue(EncoderTool{programDir.path(), QStringLiteral("zlt")});
        queue.setParallelProbes(2);
        queue.setProbeSessions(sessions);
        Outcomes out(queue);
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        int most = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            most = std::max<int>(
                most, testsupport::ChildProcesses(QCoreApplication::applicationPid()).size());
        });
        watch.start(20);
        for (const QString &name : names)
            queue.enqueue(m_media.filePath(name), DraftNamed(name));
        QVERIFY(drained.wait(60000));
        watch.stop();
        QStringList expected;
        for (const QString &name : names)
            expected << "accepted " + name;
        QCOMPARE(out.events, expected + QStringList{"drained"});
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(out.drafts[i].ProfileName.str(), names[i]);
            QCOMPARE(out.accepted[i].width, names[i].startsWith("slow") ? 176 : 320);
        }
        QCOMPARE(most, 2);
    }

    // A shared run that dies on a file gives what it said of that file, as
    // a run of its own would; the files after it get a fresh run, and no run
    // is left once the queue is done.
    void sharedRunDiesOnAFile()
    {
        QTemporaryDir programDir;
        QVERIFY(testsupport::installFakeEncoder(programDir.path()));
        const QStringList names{"first.flv", "killer.flv", "after.flv", "last.flv"};
        for (const QString &name : names)
            QVERIFY(testsupport::writeFakeSource(m_media.filePath(name),
                                                 name == "killer.flv" ? "crash" : "probe"));
        ProbeQueue queue(EncoderTool{programDir.path(), QStringLiteral("zlt")});
        queue.setParallelProbes(1);
        queue.setProbeSessions(true);
        Outcomes out(queue);
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        for (const QString &name : names)
            queue.enqueue(m_media.filePath(name), DraftNamed(name));
        QVERIFY(drained.wait(20000));
        QCOMPARE(out.events, QStringList({"accepted first.flv", "rejected killer.flv",
                                          "accepted after.flv", "accepted last.flv", "drained"}));
        QCOMPARE(out.reports.value(1), QStringLiteral("Error: Unable to read\n"));
        QTRY_VERIFY_WITH_TIMEOUT(
            testsupport::ChildProcesses(QCoreApplication::applicationPid()).isEmpty(), 5000);
    }

    // Shared runs of the real tool say of each file what a run of its own
    // says: the same reports, in the order given.
    void sharedRunsReportAsSingleRuns()
    {
        const QString missing = m_media.filePath("gone.flv");
        const QString odd = m_media.filePath("-line\nbreak.flv");
        QVERIFY(QFile::copy(m_clip, odd));
        const QStringList files{m_clip, m_media.filePath("notes.txt"), missing, m_audio, odd};
        QStringList reports[2];
        for (const bool sessions : {false, true}) {
            ProbeQueue queue(tool());
            queue.setProbeSessions(sessions);
            Outcomes out(queue);
            QSignalSpy drained(&queue, &ProbeQueue::drained);
            for (const QString &file : files)
                queue.enqueue(file, TStartRecord());
            QVERIFY(drained.wait(60000));
            QCOMPARE(out.events,
                     QStringList({"accepted clip.flv", "rejected notes.txt", "rejected gone.flv",
                                  "accepted sound.flv", "accepted -line\nbreak.flv", "drained"}));
            reports[sessions] = out.reports;
        }
        QCOMPARE(reports[1], reports[0]);
        QCOMPARE(reports[1].size(), files.size());
    }

    void toolMissing() {
        QTemporaryDir empty;
        ProbeQueue queue(EncoderTool{empty.path(), QStringLiteral("zlt")});
        Outcomes out(queue);
        QSignalSpy drained(&queue, &ProbeQueue::drained);
        queue.enqueue(m_clip, TStartRecord());
        queue.enqueue(m_audio, TStartRecord());
        QVERIFY(drained.wait(30000));
        QCOMPARE(out.events, QStringList({"failed clip.flv", "failed sound.flv", "drained"}));
        QVERIFY(out.reports.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ListProbeQueueTest)
#include "tst_listprobequeue.moc"
