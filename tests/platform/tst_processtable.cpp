/*
 * Checks finding and ending processes by folder and name on real processes, mostly copies of
 * /bin/sleep under other names in temporary folders. init() gives each test fresh folders, and
 * cleanup() kills whatever was recorded in m_processes, so a process started any other way has to
 * be ended by its own test. The executable also serves as a test subject: started with a special
 * argument, main() runs no tests but waits while ignoring SIGTERM.
 */
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "childprocesses.h"
#include "processtable.h"
#include "tools/toolowner.h"

using namespace vidlark;

namespace {

// Started as a copy of this test under another name: a process that
// ignores the polite request to end.
const char kIgnoreTermArgument[] = "--ignore-term-and-wait";

// Fails if the target exists, as QFile::copy does not overwrite. Group and others may execute the
// copy because one test runs it as another user.
bool CopyExecutable(const QString &from, const QString &to)
{
    return QFile::copy(from, to) &&
           QFile::setPermissions(
               to, QFile::permissions(to) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

}  // namespace

class TestProcessTable : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void endsOnlyExactNameInProgramFolder_data();
    void endsOnlyExactNameInProgramFolder();
    void leavesSameNameOutsideProgramFolder();
    void findsProgramWhoseFileWasReplaced();
    void killsProgramThatIgnoresTermination();
    void neverEndsTheCallingProcess();
    void leavesOtherUsersAlone();
    void tellsDescendants();
    void endsOwnToolsAndOrphansOnly_data();
    void endsOwnToolsAndOrphansOnly();

private:
    QProcess *startIn(const QString &folder, const QString &fileName,
                      const QStringList &arguments = {QStringLiteral("60")});

    std::unique_ptr<QTemporaryDir> m_programDir;
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    QList<QProcess *> m_processes;
};

// Copies /bin/sleep only when no such file is there, so a test can put another executable in place
// first. Returns null when copying or starting fails.
QProcess *TestProcessTable::startIn(const QString &folder, const QString &fileName,
                                    const QStringList &arguments)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    if (!QFileInfo::exists(path) && !CopyExecutable(QStringLiteral("/bin/sleep"), path))
        return nullptr;
    auto *process = new QProcess(this);
    // Recorded before the start, so cleanup() also deletes a process that failed to start.
    m_processes.append(process);
    process->start(path, arguments);
    return process->waitForStarted() ? process : nullptr;
}

void TestProcessTable::init()
{
    m_programDir = std::make_unique<QTemporaryDir>();
    m_elsewhere = std::make_unique<QTemporaryDir>();
    QVERIFY(m_programDir->isValid() && m_elsewhere->isValid());
}

void TestProcessTable::cleanup()
{
    for (QProcess *process : std::as_const(m_processes)) {
        process->kill();
        process->waitForFinished();
        delete process;
    }
    // The pointers are dangling by now, and the next cleanup() would use them again.
    m_processes.clear();
}

void TestProcessTable::endsOnlyExactNameInProgramFolder_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("askedName");
    QTest::addColumn<bool>("ended");

    // The rows fix the matching rule: the whole file name, ignoring case. Asking for "dizAredera"
    // must find 0 processes when "dizAredera-old" runs, and an empty name matches nothing.
    QTest::newRow("same name") << "dizAredera"
                               << "dizAredera" << true;
    QTest::newRow("other case") << "dizAredera"
                                << "DIZAREDERA" << true;
    QTest::newRow("name only contains it") << "dizAredera-old"
                                           << "dizAredera" << false;
    QTest::newRow("name is a prefix of it") << "dizAredera"
                                            << "dizAre" << false;
    QTest::newRow("other tool") << "preview"
                                << "dizAredera" << false;
    QTest::newRow("empty name") << "preview"
                                << "" << false;
}

void TestProcessTable::endsOnlyExactNameInProgramFolder()
{
    QFETCH(QString, fileName);
    QFETCH(QString, askedName);
    QFETCH(bool, ended);

    QProcess *process = startIn(m_programDir->path(), fileName);
    QVERIFY(process);

    const int found = KillProcessesByName(m_programDir->path(), askedName);
    QCOMPARE(found, ended ? 1 : 0);
    if (ended) {
        QVERIFY(process->waitForFinished(5000));
        // QProcess reports death by a signal as CrashExit, so this tells being killed from sleep
        // ending by itself.
        QCOMPARE(process->exitStatus(), QProcess::CrashExit);
    } else {
        // Here the wait has to time out: the process must still be running after 300 ms.
        QVERIFY(!process->waitForFinished(300));
    }
}

void TestProcessTable::leavesSameNameOutsideProgramFolder()
{
    QProcess *inside = startIn(m_programDir->path(), QStringLiteral("dizAredera"));
    QProcess *outside = startIn(m_elsewhere->path(), QStringLiteral("dizAredera"));
    QVERIFY(inside && outside);

    QCOMPARE(FindProcessesByName(m_programDir->path(), QStringLiteral("dizAredera")),
             QList<qint64>{inside->processId()});
    QCOMPARE(KillProcessesByName(m_programDir->path(), QStringLiteral("dizAredera")), 1);
    QVERIFY(inside->waitForFinished(5000));
    QVERIFY(!outside->waitForFinished(300));
}

void TestProcessTable::findsProgramWhoseFileWasReplaced()
{
    // A tool updated while it runs keeps running the old, removed file.
    QProcess *process = startIn(m_programDir->path(), QStringLiteral("preview"));
    QVERIFY(process);
    // Linux then reports the executable's path with " (deleted)" appended, so a plain comparison
    // of paths would miss this process.
    QVERIFY(QFile::remove(m_programDir->filePath(QStringLiteral("preview"))));

    QCOMPARE(KillProcessesByName(m_programDir->path(), QStringLiteral("preview")), 1);
    QVERIFY(process->waitForFinished(5000));
}

void TestProcessTable::killsProgramThatIgnoresTermination()
{
    const QString copy = m_programDir->filePath(QStringLiteral("dizAredera"));
    QVERIFY(CopyExecutable(QCoreApplication::applicationFilePath(), copy));
    // The file already exists, so startIn() runs this copy of the test instead of copying
    // /bin/sleep.
    QProcess *process = startIn(m_programDir->path(), QStringLiteral("dizAredera"),
                                {QLatin1String(kIgnoreTermArgument)});
    QVERIFY(process);
    // The copy says when it ignores SIGTERM; before that a SIGTERM would
    // end it and prove nothing.
    QVERIFY(process->waitForReadyRead(10000));

    QCOMPARE(KillProcessesByName(m_programDir->path(), QStringLiteral("dizAredera"), 200), 1);
    QVERIFY(process->waitForFinished(5000));
    // SIGTERM is ignored and the normal way out is a plain return, so a CrashExit means that a
    // stronger signal was used.
    QCOMPARE(process->exitStatus(), QProcess::CrashExit);
}

void TestProcessTable::neverEndsTheCallingProcess()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    // Its own folder and file name are an exact match for the calling process, so only a
    // deliberate exception keeps it out of the list.
    QVERIFY(!FindProcessesByName(self.path(), self.fileName()).contains(getpid()));
    // Were the calling process among the ended ones, the test run would end
    // here and report the crash.
    KillProcessesByName(self.path(), self.fileName());
}

void TestProcessTable::leavesOtherUsersAlone()
{
    if (getuid() != 0)
        QSKIP("Starting a process of another user needs root");
    // QTemporaryDir opens its folder to the owner alone; the other user could not reach the
    // executable in it.
    QVERIFY(QFile::setPermissions(m_programDir->path(), QFile::permissions(m_programDir->path()) |
                                                            QFile::ExeOther | QFile::ReadOther));
    const QString path = m_programDir->filePath(QStringLiteral("dizAredera"));
    QVERIFY(CopyExecutable(QStringLiteral("/bin/sleep"), path));
    // Set up by hand instead of with startIn(), as the modifier must be in place before the start.
    auto *process = new QProcess(this);
    m_processes.append(process);
    // Runs in the child before the program is loaded. The group has to change first, because after
    // setuid() the process no longer has the right to change it.
    process->setChildProcessModifier([] {
        // nobody / nogroup
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(127);
    });
    process->start(path, {QStringLiteral("60")});
    QVERIFY(process->waitForStarted());

    QCOMPARE(KillProcessesByName(m_programDir->path(), QStringLiteral("dizAredera")), 0);
    QVERIFY(!process->waitForFinished(300));
}

void TestProcessTable::tellsDescendants()
{
    QProcess *child = startIn(m_programDir->path(), QStringLiteral("preview"));
    QVERIFY(child);
    QCOMPARE(ParentProcessId(child->processId()), qint64(getpid()));
    QVERIFY(IsSameOrDescendant(child->processId(), getpid()));
    QVERIFY(IsSameOrDescendant(getpid(), getpid()));
    // The relation has a direction: the first pid must be the second or lie below it, so a parent
    // is no descendant of its child.
    QVERIFY(!IsSameOrDescendant(getpid(), child->processId()));
    QVERIFY(!IsSameOrDescendant(1, child->processId()));
}

void TestProcessTable::endsOwnToolsAndOrphansOnly_data()
{
    QTest::addColumn<QString>("owner");  // the mark in the tool's environment
    QTest::addColumn<bool>("ended");

    QTest::newRow("started by hand, no mark") << "none" << false;
    QTest::newRow("another running instance") << "running" << false;
    QTest::newRow("instance that has ended") << "ended" << true;
    QTest::newRow("pid given to a new process") << "reused" << true;
}

// A tool that is not this process's descendant: what another instance, a
// batch run or a crashed instance left running.
void TestProcessTable::endsOwnToolsAndOrphansOnly()
{
    QFETCH(QString, owner);
    QFETCH(bool, ended);

    QString mark;
    // Process 1 runs as long as the system does, so this mark names an owner that is alive.
    if (owner == QLatin1String("running"))
        mark = OwnerMarkOf(1);
    // The pid is in use but the part after the colon is made up: a parent with pid 4242 gives
    // "4242:1". The tool must count as orphaned although some process has that pid.
    if (owner == QLatin1String("reused"))
        mark = QString::number(getppid()) + QStringLiteral(":1");
    if (owner == QLatin1String("ended")) {
        QProcess *gone = startIn(m_elsewhere->path(), QStringLiteral("sleep"));
        QVERIFY(gone);
        // Taken while the process still lives. The wait after the kill also reaps it, so that its
        // pid does not linger as a zombie.
        mark = OwnerMarkOf(gone->processId());
        gone->kill();
        QVERIFY(gone->waitForFinished(5000));
    }
    // An empty mark would silently turn the row into the "none" case.
    QVERIFY(owner == QLatin1String("none") || !mark.isEmpty());

    const QString path = m_programDir->filePath(QStringLiteral("dizAredera"));
    QVERIFY(CopyExecutable(QStringLiteral("/bin/sleep"), path));
    QProcess detached;
    detached.setProgram(path);
    detached.setArguments({QStringLiteral("60")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test run may itself have been started with a mark, which the "none" row must not pass
    // on.
    environment.remove(ToolOwnerVariable());
    if (!mark.isEmpty())
        environment.insert(ToolOwnerVariable(), mark);
    detached.setProcessEnvironment(environment);
    qint64 pid = 0;
    QVERIFY(detached.startDetached(&pid));
    // Waits until the detached process shows up under its new name, and does so before the second
    // tool starts, while the list can hold just this one pid.
    QTRY_COMPARE(FindProcessesByName(m_programDir->path(), QStringLiteral("dizAredera")),
                 QList<qint64>{pid});
    QProcess *own = startIn(m_programDir->path(), QStringLiteral("dizAredera"));
    QVERIFY(own);

    // The tool started by this process is ended in every row; the detached one adds the second
    // only when its owner is gone.
    QCOMPARE(KillProcessesByName(m_programDir->path(), QStringLiteral("dizAredera")),
             ended ? 2 : 1);
    QVERIFY(own->waitForFinished(5000));
    // A detached process cannot be waited for through QProcess, so its pid is watched: up to 5 s
    // if it should end, 300 ms if it should survive.
    const bool detachedEnded = testsupport::WaitUntilProcessEnded(pid, ended ? 5000 : 300);
    // cleanup() does not know this process, and a failing QCOMPARE leaves the function at once, so
    // a survivor is killed before the comparison.
    if (!detachedEnded)
        ::kill(pid_t(pid), SIGKILL);
    QCOMPARE(detachedEnded, ended);
}

int main(int argc, char *argv[])
{
    if (argc == 2 && qstrcmp(argv[1], kIgnoreTermArgument) == 0) {
        // Must precede the "ready" line, since the waiting test sends its signals as soon as it
        // reads it. write() is unbuffered, so the line is not held back in the pipe.
        std::signal(SIGTERM, SIG_IGN);
        if (write(STDOUT_FILENO, "ready\n", 6) != 6)
            return 1;
        // Limits how long the copy can live if nobody kills it.
        sleep(60);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestProcessTable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processtable.moc"
