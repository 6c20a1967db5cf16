// What the batch prints and estimates, and how it settles each file's
// clip and output name: the closing lines a script parses, the live line,
// the time-left figures, start and length against a file's own length, and
// output names that never collide within one batch.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "batchprogress.h"
#include "clipselection.h"
#include "outputnames.h"

using namespace vidlark;

class BatchProgressTest : public QObject {
    Q_OBJECT
private slots:
    void closingLinesForScripts_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("line");
        QTest::newRow("done") << true << "/in/a b.flv"
                              << "/out/a b.3gp"
                              << "done\t/in/a b.flv\t/out/a b.3gp";
        QTest::newRow("failed") << false << "/in/x.flv"
                                << "the encoder reported an error: boom"
                                << "failed\t/in/x.flv\tthe encoder reported an error: boom";
        QTest::newRow("tab and newline in a name")
            << false << "/in/a\tb\nc.flv"
            << "line one\r\nline two"
            << "failed\t/in/a\\tb\\nc.flv\tline one\\r\\nline two";
        QTest::newRow("backslash kept apart from an escape")
            << true << "/in/back\\tslash.flv"
            << "/out/o.3gp"
            << "done\t/in/back\\\\tslash.flv\t/out/o.3gp";
    }

    void closingLinesForScripts()
    {
        QFETCH(bool, ok);
        QFETCH(QString, source);
        QFETCH(QString, outcome);
        QFETCH(QString, line);
        const QString written = ClosingLine(false, ok, source, outcome);
        QCOMPARE(written, line);
        QCOMPARE(written.split(QLatin1Char('\t')).size(), 3);
        QVERIFY(!written.contains(QLatin1Char('\n')));
    }

    // A short read is said on the file's own line, where the user looks;
    // a failed file has its reason and nothing else.
    void warningFollowsADoneFile_data()
    {
        QTest::addColumn<bool>("forTerminal");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("line");
        const QString early = QStringLiteral("Warning: the source ended early: 3.00 s of 6.00 s");
        QTest::newRow("script, done") << false << true
                                      << "done\t/in/a.flv\t/out/a.3gp\t" + early;
        QTest::newRow("script, failed") << false << false << "failed\t/in/a.flv\t/out/a.3gp";
        QTest::newRow("terminal, done") << true << true
                                        << "done    /in/a.flv -> /out/a.3gp  (" + early + ")";
        QTest::newRow("terminal, failed") << true << false << "failed  /in/a.flv: /out/a.3gp";
    }
    void warningFollowsADoneFile()
    {
        QFETCH(bool, forTerminal);
        QFETCH(bool, ok);
        QFETCH(QString, line);
        QCOMPARE(ClosingLine(forTerminal, ok, QStringLiteral("/in/a.flv"),
                             QStringLiteral("/out/a.3gp"),
                             QStringLiteral("Warning: the source ended early: 3.00 s of 6.00 s")),
                 line);
    }

    void closingLinesForPeople()
    {
        QCOMPARE(ClosingLine(true, true, "/in/a.flv", "/out/a.3gp"),
                 QStringLiteral("done    /in/a.flv -> /out/a.3gp"));
        QCOMPARE(ClosingLine(true, false, "/in/a.flv", "no picture"),
                 QStringLiteral("failed  /in/a.flv: no picture"));
    }

    void speedAndTimeLeft()
    {
        // 30 of 120 media seconds in 10 s: 3x, 30 s to go.
        const FileProgress file{QStringLiteral("a.flv"), 30, 120, 10000};
        QCOMPARE(SpeedOf(file).value_or(0), 3.0);
        QCOMPARE(FileSecondsLeft(file), std::optional<int>(30));
        // Nothing converted yet, or no known length: no guess.
        QVERIFY(!SpeedOf({QStringLiteral("a.flv"), 0, 120, 5000}));
        QVERIFY(!FileSecondsLeft({QStringLiteral("a.flv"), 10, 0, 5000}));
        // The batch: 100 media seconds in 20 s, 250 left: 50 s.
        QCOMPARE(BatchSecondsLeft(250, 100, 20000), std::optional<int>(50));
        QVERIFY(!BatchSecondsLeft(250, 0, 20000));
    }

    void liveLineShowsEachRunningFileAndTheBatch()
    {
        const QList<FileProgress> running{{QStringLiteral("a.flv"), 30, 120, 10000},
                                          {QStringLiteral("b.flv"), 0, 60, 500}};
        const QString line = LiveLine(running, 3, 24, 95, 200);
        QCOMPARE(line, QStringLiteral("a.flv 25% 3.0x 00:00:30 left | b.flv 0% --:--:-- left | "
                                      "batch 3/24, 00:01:35 left"));
        const QString cut = LiveLine(running, 3, 24, 95, 20);
        QCOMPARE(cut, line.left(20));
    }

    void clipSelectionAgainstTheFilesLength_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("start");   // -1: not given
        QTest::addColumn<int>("length");  // -1: not given
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("clipLength");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing asked") << "00:01:00" << -1 << -1 << "00:00:00"
                                       << "00:01:00" << false;
        QTest::newRow("start only") << "00:01:00" << 20 << -1 << "00:00:20"
                                    << "00:00:40" << false;
        QTest::newRow("length only") << "00:01:00" << -1 << 15 << "00:00:00"
                                     << "00:00:15" << false;
        QTest::newRow("both inside") << "00:01:00" << 10 << 15 << "00:00:10"
                                     << "00:00:15" << false;
        QTest::newRow("length cut at the end") << "00:01:00" << 50 << 30 << "00:00:50"
                                               << "00:00:10" << false;
        QTest::newRow("start at the end") << "00:01:00" << 60 << -1 << ""
                                          << "" << true;
        QTest::newRow("start after the end") << "00:01:00" << 3600 << 5 << ""
                                             << "" << true;
        QTest::newRow("length unknown") << "--:--:--" << 5 << 7 << "00:00:05"
                                        << "00:00:07" << false;
    }

    void clipSelectionAgainstTheFilesLength()
    {
        QFETCH(QString, duration);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, startTime);
        QFETCH(QString, clipLength);
        QFETCH(bool, refused);
        TStartRecord record;
        record.Duration = duration;
        record.ClipLength = duration;
        const QString reason =
            ApplyClipSelection(record, start < 0 ? std::nullopt : std::optional<int>(start),
                               length < 0 ? std::nullopt : std::optional<int>(length));
        QCOMPARE(!reason.isEmpty(), refused);
        if (!refused) {
            QCOMPARE(record.StartTime, startTime);
            QCOMPARE(record.ClipLength, clipLength);
        }
    }

    void outputNamesNeverCollide()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.path();
        QFile existing(out + QStringLiteral("/taken.3gp"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        OutputNames names;
        // Two sources with one name (from two folders) and a name on disk.
        QCOMPARE(names.reserve("clip.flv", ".3gp", out), out + "/clip.3gp");
        QCOMPARE(names.reserve("clip.flv", ".3gp", out), out + "/clip(new).3gp");
        QCOMPARE(names.reserve("clip.avi", ".3gp", out), out + "/clip(new)(new).3gp");
        QCOMPARE(names.reserve("taken.flv", ".3gp", out), out + "/taken(new).3gp");
        // A file that appears under the next variant is stepped over too.
        QFile appeared(out + QStringLiteral("/taken(new)(new).3gp"));
        QVERIFY(appeared.open(QIODevice::WriteOnly));
        appeared.close();
        QCOMPARE(names.reserve("taken.flv", ".3gp", out), out + "/taken(new)(new)(new).3gp");
    }
};

QTEST_GUILESS_MAIN(BatchProgressTest)
#include "tst_batchprogress.moc"
