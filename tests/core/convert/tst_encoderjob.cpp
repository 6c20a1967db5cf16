/*
 * Runs EncoderJob against a fake encoder put into a temporary folder, so that the signals of a
 * whole run can be checked without a real conversion. The mode picks the run: CommandFor hands it
 * to writeFakeSource and names the source after it, and the job gets the resulting command
 * together with its output path. Each test then lets the event loop run until finished() arrives,
 * whose two arguments are the success flag and the message. The folder is shared by all tests, and
 * initTestCase has to fill it before any of them starts a job.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "convert/encoderjob.h"
#include "fakeencoder.h"

using namespace vidlark;

class EncoderJobTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    ToolCommand CommandFor(const QString &mode, const QString &output)
    {
        const QString source = m_dir.filePath(mode + QStringLiteral(".flv"));
        testsupport::writeFakeSource(source, mode);
        return {m_dir.filePath(QStringLiteral("dizAredera")),
                {QStringLiteral("zlt"), QStringLiteral("-y"), QStringLiteral("-i"), source, output},
                QString()};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(testsupport::installFakeEncoder(m_dir.path()));
    }

    void outcome_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("reason");
        QTest::newRow("finished") << "ok" << true << "";
        QTest::newRow("error word") << "error" << false << "Error while opening encoder";
        QTest::newRow("first of several errors")
            << "errors" << false << "the encoder reported an error: Unknown encoder 'xyz'";
        QTest::newRow("ends saying nothing") << "silent" << false << "ended without finishing";
        QTest::newRow("end without output file") << "global-nofile" << false << "does not exist";
        QTest::newRow("end and error") << "both" << false << "Could not write header";
        QTest::newRow("lingers after its end") << "linger" << true << "";
    }
    void outcome()
    {
        QFETCH(QString, mode);
        QFETCH(bool, ok);
        QFETCH(QString, reason);
        const QString output = m_dir.filePath(mode + QStringLiteral(".3gp"));
        // The folder outlives each row, so an earlier file of this name must not pass for the
        // output of this run.
        QFile::remove(output);
        EncoderJob job;
        job.setLingerLimit(300);
        job.setStopGracePeriod(300);
        // The spies are connected before start(), or a signal sent from inside it would go
        // uncounted.
        QSignalSpy finished(&job, &EncoderJob::finished);
        QSignalSpy started(&job, &EncoderJob::started);
        job.start(CommandFor(mode, output), output);
        // wait() sees just the signals sent while it waits, so finished() has to come from the
        // event loop and not from within start().
        QVERIFY(finished.wait(20000));
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), ok);
        // The reason is looked for inside the message, so a row needs to give only the telling
        // words.
        QVERIFY2(finished.at(0).at(1).toString().contains(reason),
                 qPrintable(finished.at(0).at(1).toString()));
        QVERIFY(!job.isRunning());
    }

    void progressAndTextOfARun()
    {
        const QString output = m_dir.filePath(QStringLiteral("progress.3gp"));
        EncoderJob job;
        QList<int> seconds;
        QString text;
        connect(&job, &EncoderJob::progress, this, [&](int s) { seconds << s; });
        connect(&job, &EncoderJob::textArrived, this, [&](const QString &t) { text += t; });
        QSignalSpy finished(&job, &EncoderJob::finished);
        job.start(CommandFor(QStringLiteral("ok"), output), output);
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.at(0).at(0).toBool());
        QVERIFY(!seconds.isEmpty());
        QCOMPARE(seconds.last(), 4);
        // The text is joined before the search, because a phrase may be split between two
        // arrivals.
        QVERIFY(text.contains(QStringLiteral("time=4.00 bitrate=")));
        QVERIFY(text.contains(QStringLiteral("global headers")));
    }

    void stoppedMidRunFails_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("ends on terminate") << "hang";
        QTest::newRow("ignores terminate") << "stubborn";
    }
    void stoppedMidRunFails()
    {
        QFETCH(QString, mode);
        const QString output = m_dir.filePath(mode + QStringLiteral(".3gp"));
        EncoderJob job;
        job.setStopGracePeriod(300);
        QSignalSpy progress(&job, &EncoderJob::progress);
        QSignalSpy finished(&job, &EncoderJob::finished);
        job.start(CommandFor(mode, output), output);
        // Waiting for the first progress makes sure that the encoder is at work when stop() is
        // called.
        QVERIFY(progress.wait(20000));
        job.stop();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        // Both rows expect the same message, whether the encoder gives way to the request or
        // ignores it.
        QVERIFY(finished.at(0).at(1).toString().contains(QStringLiteral("stopped")));
    }
};

QTEST_GUILESS_MAIN(EncoderJobTest)
#include "tst_encoderjob.moc"
