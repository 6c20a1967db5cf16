// What every run of the encoder tool keeps to: it runs only with the
// program's access token, and ending it ends its ffmpeg.

#include <QtTest>
#include <csignal>

#include "childprocesses.h"
#include "dizarederafixture.h"

using namespace testsupport;
using namespace dizarederatest;

class DizArederaContractTest : public QObject, public DizArederaFixture {
    Q_OBJECT
private:
    // Starts a conversion that keeps ffmpeg busy far longer than a test
    // waits (upscaling into H.264) and returns once progress shows.
    bool startLongConversion(QProcess &tool, const QString &output, QByteArray &text)
    {
        const QString source = longClip();
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(toolPath(), {token(), "-y", "-i", source, "-vcodec", "libx264", "-acodec", "aac",
                                "-s", "1280*960", "-vol", "100", output});
        if (!tool.waitForStarted())
            return false;
        QDeadlineTimer deadline(30000);
        while (!text.contains("time=") && !deadline.hasExpired() &&
               tool.state() == QProcess::Running) {
            tool.waitForReadyRead(100);
            text += tool.readAll();
        }
        return text.contains("time=");
    }

private slots:
    void initTestCase() { prepare({"flv1.flv"}); }

    void accessTokenIsRequired_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList conversion{"-y", "-i", "FLV", "-vcodec", "mpeg4", "-vol", "100", "OUT"};
        QTest::newRow("nothing at all") << QStringList();
        QTest::newRow("no token") << conversion;
        QTest::newRow("wrong token") << QStringList{"abc"} + conversion;
        QTest::newRow("empty token") << QStringList{""} + conversion;
        QTest::newRow("token in other letters") << QStringList{token().toUpper()} + conversion;
    }
    void accessTokenIsRequired()
    {
        QFETCH(QStringList, arguments);
        const QString output = path("token.3g2");
        QFile::remove(output);
        arguments.replaceInStrings(QRegularExpression("^FLV$"), path("flv1.flv"));
        arguments.replaceInStrings(QRegularExpression("^OUT$"), output);
        const ToolResult result = runTool(arguments);
        QVERIFY2(result.exitCode > 0, qPrintable(result.text));
        QVERIFY(result.text.contains(QLatin1String("Error")));
        QVERIFY(!QFile::exists(output));
    }

    // Ending the tool ends its ffmpeg: by a signal it can answer (and then
    // it says Error and removes its temporary file) or by one it cannot
    // (the kernel ends ffmpeg; only a hidden temporary file can stay). The
    // final name is never written.
    void endingTheToolEndsFfmpeg_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }
    void endingTheToolEndsFfmpeg()
    {
        QFETCH(int, signalNumber);
        for (const QString &left : temporaryOutputs())
            QFile::remove(path(left));
        const QString output = path("killed.mp4");
        QFile::remove(output);
        QProcess tool;
        QByteArray text;
        QVERIFY2(startLongConversion(tool, output, text), text.constData());
        const QList<qint64> children = ChildProcesses(tool.processId());
        QCOMPARE(children.size(), 1);
        QCOMPARE(temporaryOutputs().size(), 1);
        ::kill(static_cast<pid_t>(tool.processId()), signalNumber);
        QVERIFY(tool.waitForFinished(10000));
        text += tool.readAll();
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        QVERIFY2(WaitUntilProcessEnded(children.first(), 5000), "ffmpeg outlived the tool");
        QVERIFY(!text.contains("global"));
        QVERIFY(!QFileInfo(output).exists() && !QFileInfo(output).isSymLink());
        if (signalNumber != SIGKILL) {
            QVERIFY2(text.contains("Error"), text.constData());
            QCOMPARE(temporaryOutputs(), QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(DizArederaContractTest)
#include "tst_dizaredera_contract.moc"
