// Snapshots by the encoder tool with real ffmpeg: a picture already there
// is kept, and a failed or stopped snapshot leaves nothing behind.

#include <sys/stat.h>

#include <QtTest>
#include <csignal>

#include "childprocesses.h"
#include "dizarederafixture.h"
#include "testmedia.h"

using namespace testsupport;
using namespace dizarederatest;

namespace {

// The tool's exit code and text come back unjudged, so one helper serves both the snapshot that
// must succeed and the one that must fail.
ToolResult snapshot(const QString &source, int second, const QString &output)
{
    return runWithToken(
        {"-i", source, "-f", "image2", "-t", "0.0001", "-ss", QString::number(second), output});
}

}  // namespace

// The tests share one directory, so each uses a picture name of its own: a leftover from one
// cannot change the free name another expects.
class DizArederaSnapshotsTest : public QObject, public DizArederaFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepare({"flv1.flv"}); }

    // A picture already there is kept; the new one takes the next free
    // name and gets the permissions the user's umask gives a new file.
    void snapshotKeepsAnOldPictureAndTakesTheNextName()
    {
        const QString picture = path("clip.flv-1.bmp");
        const QString next = path("clip.flv-1-1.bmp");
        // A file left under this name would push the new picture on to a further name, and the
        // probes below would read the wrong file.
        QFile::remove(next);
        QVERIFY(writeOldPicture(picture));
        // The mask belongs to the whole process and is inherited by the tool started from here.
        const mode_t oldMask = umask(027);
        const ToolResult result = snapshot(path("flv1.flv"), 1, picture);
        // Restored before the first check, because a failing QVERIFY returns at once and would
        // leave the mask set for later tests.
        umask(oldMask);
        QVERIFY2(result.exitCode == 0, qPrintable(result.text));
        QFile old(picture);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("an older picture"));
        QCOMPARE(probeStreamField(next, "v", "codec_name"), QStringLiteral("bmp"));
        QCOMPARE(probeStreamField(next, "v", "width"), QStringLiteral("320"));
        QCOMPARE(probeStreamField(next, "v", "height"), QStringLiteral("240"));
        struct stat info = {};
        QCOMPARE(stat(QFile::encodeName(next).constData(), &info), 0);
        // A new file asks for 0666; without the bits of 027 that leaves 0640.
        QCOMPARE(int(info.st_mode & 0777), 0640);
        QCOMPARE(temporaryOutputs(), QStringList());
    }

    void failedSnapshotKeepsTheOldPicture()
    {
        const QString picture = path("clip.flv-10.bmp");
        QVERIFY(writeOldPicture(picture));
        const ToolResult result = snapshot(path("flv1.flv"), 10, picture);
        QVERIFY2(result.exitCode > 0, qPrintable(result.text));
        QVERIFY(result.text.contains(QLatin1String("Error")));
        QFile old(picture);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("an older picture"));
        QCOMPARE(temporaryOutputs(), QStringList());
    }

    // Stopping a snapshot leaves no temporary picture behind.
    void stoppedSnapshotLeavesNothing()
    {
        // Large frames and a start at second 19 of 20 keep the tool busy long enough to be stopped
        // midway.
        ClipSpec big;
        big.size = QSize(1920, 1080);
        big.seconds = 20;
        big.videoCodec = QStringLiteral("libx264");
        big.audio = false;
        if (!QFile::exists(path("big.mp4")))
            makeOrFail("big.mp4", big);
        QProcess tool;
        tool.start(toolPath(), {token(), "-i", path("big.mp4"), "-f", "image2", "-t", "0.0001",
                                "-ss", "19", path("big.mp4-19.bmp")});
        QVERIFY(tool.waitForStarted());
        // Both waits must pass before the signal: sent earlier, it could find no child and no
        // temporary file, and the test would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!ChildProcesses(tool.processId()).isEmpty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(temporaryOutputs().size(), 1, 10000);
        ::kill(static_cast<pid_t>(tool.processId()), SIGTERM);
        QVERIFY(tool.waitForFinished(10000));
        // Qt reports CrashExit for a process ended by a signal, so a tool that caught SIGTERM and
        // then exited with a code would fail here.
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        QCOMPARE(temporaryOutputs(), QStringList());
        QVERIFY(!QFile::exists(path("big.mp4-19.bmp")));
    }
};

QTEST_GUILESS_MAIN(DizArederaSnapshotsTest)
#include "tst_dizaredera_snapshots.moc"
