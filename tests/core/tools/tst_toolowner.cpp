// The mark every started tool carries, and the tool ending with the
// process that started it.
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <cstdio>

#include "childprocesses.h"
#include "tools/toolowner.h"
#include "tools/toolprocess.h"

using namespace vidlark;

namespace {

// This test starts itself with this argument to play a program that starts
// a tool and then dies without ending it.
const char kStarterArgument[] = "--start-tool";

// Plays the starter role: it runs a 60 second sleep, reports once it has started, and then stays
// in the event loop until the test kills it.
int RunStarter()
{
    ToolProcess tool;
    QObject::connect(&tool, &ToolProcess::started, [] {
        std::printf("started\n");
        // Standard output is a pipe here and therefore buffered; without the flush the waiting
        // test would not see the line.
        std::fflush(stdout);
    });
    tool.start({QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, QString()});
    return QCoreApplication::exec();
}

}  // namespace

class ToolOwnerTest : public QObject {
    Q_OBJECT
private slots:
    void markReachesTheTool()
    {
        ToolProcess tool;
        QString text;
        connect(&tool, &ToolProcess::textArrived, this, [&text](const QString &t) { text += t; });
        QSignalSpy ended(&tool, &ToolProcess::ended);
        // env prints its environment, so the output shows what the tool inherited.
        tool.start({QStringLiteral("/usr/bin/env"), {}, QString()});
        QVERIFY(ended.wait(10000));
        const QString mark = OwnerMarkOf(getpid());
        QVERIFY(!mark.isEmpty());
        // The line breaks on both sides make the whole line match, so a longer mark that merely
        // begins the same would not pass.
        QVERIFY2(text.contains(QLatin1Char('\n') + ToolOwnerVariable() + QLatin1Char('=') + mark +
                               QLatin1Char('\n')),
                 qPrintable(text));
    }

    void ownerHasEnded_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("ended");
        QTest::newRow("this process") << "self" << false;
        QTest::newRow("an ended process") << "gone" << true;
        QTest::newRow("pid given to another process") << "reused" << true;
        // Text that cannot be read as a mark counts as not ended, and so does an empty one.
        QTest::newRow("not a mark") << "garbage" << false;
        QTest::newRow("empty") << "" << false;
    }
    void ownerHasEnded()
    {
        QFETCH(QString, owner);
        QFETCH(bool, ended);
        QString mark = owner;
        if (owner == QLatin1String("self"))
            mark = OwnerMarkOf(getpid());
        // The pid is alive, but the part after the colon does not belong to this process, so the
        // marked owner counts as ended.
        if (owner == QLatin1String("reused"))
            mark = QString::number(getpid()) + QStringLiteral(":1");
        if (owner == QLatin1String("gone")) {
            QProcess gone;
            gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
            QVERIFY(gone.waitForStarted());
            // The mark has to be taken while the process still runs; waitForFinished() then makes
            // sure it is gone before the check.
            mark = OwnerMarkOf(gone.processId());
            gone.kill();
            QVERIFY(gone.waitForFinished());
        }
        QCOMPARE(OwnerHasEnded(mark), ended);
    }

    // A program killed outright cannot end its tools; the kernel asks them
    // to end instead.
    void toolEndsWithItsStarter()
    {
        QProcess starter;
        starter.start(QCoreApplication::applicationFilePath(), {QLatin1String(kStarterArgument)});
        QVERIFY(starter.waitForStarted());
        QVERIFY2(starter.waitForReadyRead(10000), starter.readAllStandardError().constData());
        QVERIFY(starter.readAllStandardOutput().contains("started"));
        // The children are listed before the kill, because an orphaned tool gets another parent
        // and could no longer be found through the starter.
        const QList<qint64> tools = testsupport::ChildProcesses(starter.processId());
        QCOMPARE(tools.size(), 1);
        // kill() sends SIGKILL on Unix, so no destructor in the starter gets a chance to end the
        // tool.
        starter.kill();
        QVERIFY(starter.waitForFinished(5000));
        QVERIFY2(testsupport::WaitUntilProcessEnded(tools.first(), 5000),
                 "the tool outlived its starter");
    }
};

// A main of its own replaces the QtTest macro because the same binary plays both roles; the
// starter argument must be caught before QtTest parses the command line.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], kStarterArgument) == 0)
        return RunStarter();
    ToolOwnerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_toolowner.moc"
