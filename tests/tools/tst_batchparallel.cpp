// The README's recipe for spreading a batch over several machines with GNU
// parallel, run as written. No SSH server is at hand, so parallel's ssh
// command (PARALLEL_SSH) is a stand-in that runs each "machine's" commands
// on this one, in a home folder of that machine's own, as ssh would run
// them there; file copies go through rsync over that stand-in as they
// would over SSH.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "testmedia.h"
#include "testpaths.h"

namespace {

// A script of README.md: its indented block that starts with the line
// beginning with `first`, as it would be pasted into a shell.
QString ScriptFromReadme(const QString &first)
{
    QFile readme(testsupport::sourceDir() + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString script;
    bool inScript = false;
    for (const QString &line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        if (!inScript && !line.startsWith(QStringLiteral("    ") + first))
            continue;
        if (!line.startsWith(QStringLiteral("    ")))
            break;
        inScript = true;
        script += line.mid(4) + QLatin1Char('\n');
    }
    return script;
}

// What ssh would do with `ssh [options] host [options] [--] command...`:
// run the command with the login's shell in the home folder on that host,
// with the HOME and SHELL a login there sets (parallel's remote worker
// starts each job with $SHELL, so a caller's environment without one must
// not leak through).
const char kSshStandIn[] = R"(#!/bin/sh
host=
while [ $# -gt 0 ]; do
  case "$1" in
    -[bcDEeFIiJLlmOopQRSWw]) shift 2 ;;
    --) shift; break ;;
    -*) shift ;;
    *) [ -n "$host" ] && break; host=$1; shift ;;
  esac
done
home="$MACHINES/$host"
mkdir -p "$home" && cd "$home" || exit 255
HOME="$home" SHELL=/bin/sh PATH="$MACHINE_PATH:$PATH" exec /bin/sh -c "$*"
)";

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class BatchParallelTest : public QObject {
    Q_OBJECT
private slots:
    void readmeRecipeConvertsOnEveryMachine()
    {
        for (const char *program : {"parallel", "rsync", "perl"}) {
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(program)).isEmpty(), program);
        }
        const QString recipe = ScriptFromReadme(QStringLiteral("RSYNC_OLD_ARGS=1 parallel "));
        QVERIFY2(recipe.contains(QStringLiteral("> results.tsv")), qPrintable(recipe));
        const QString copyProfiles = ScriptFromReadme(QStringLiteral("for login in "));
        QVERIFY2(copyProfiles.contains(QStringLiteral("rsync ")), qPrintable(copyProfiles));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString work = dir.filePath(QStringLiteral("work"));
        const QString machines = dir.filePath(QStringLiteral("machines"));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/clips")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("home"))));
        // Clips of different lengths, with names users have: blanks,
        // quotes, a dollar, letters beyond ASCII and an emoji; a file no
        // encoder reads; and one whose local output name is taken by a
        // folder, so that its output cannot come back.
        const QMap<QString, double> clips{{QStringLiteral("clips/a.flv"), 3.0},
                                          {QStringLiteral("clips/b c.flv"), 2.0},
                                          {QStringLiteral("clips/it's \"it\" $x.flv"), 2.0},
                                          {QStringLiteral("clips/café ☕.flv"), 4.0},
                                          {QStringLiteral("clips/held.flv"), 1.0}};
        for (auto clip = clips.begin(); clip != clips.end(); ++clip) {
            testsupport::ClipSpec made;
            made.seconds = clip.value();
            QVERIFY(testsupport::makeClip(work + QLatin1Char('/') + clip.key(), made));
        }
        WriteFile(work + QStringLiteral("/clips/broken.flv"), "not a video\n");
        QVERIFY(QDir().mkpath(work + QStringLiteral("/clips/held.3gp/kept")));
        WriteFile(work + QStringLiteral("/clips/held.3gp/kept/file"), "mine\n");
        WriteFile(work + QStringLiteral("/nodes"), "1/node1\n1/node2\n");
        const QString standIn = dir.filePath(QStringLiteral("ssh"));
        WriteFile(standIn, kSshStandIn);
        QVERIFY(
            QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("PARALLEL_SSH"), standIn);
        env.insert(QStringLiteral("MACHINES"), machines);
        env.insert(QStringLiteral("MACHINE_PATH"), testsupport::programDir());
        env.insert(QStringLiteral("RSYNC_RSH"), standIn);
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));

        // The user's own profiles reach every machine: there the batch
        // offers the profile saved here.
        const QString profileDir =
            dir.filePath(QStringLiteral("home/Documents/ZOLT/Vidlark/profile"));
        QVERIFY(QDir().mkpath(profileDir));
        WriteFile(profileDir + QStringLiteral("/userprofile.ini"),
                  "[My phone (*.mp4)]\r\nVideoCodec=mpeg4\r\nAudioCodec=aac\r\n");
        WriteFile(profileDir + QStringLiteral("/filelist.json"), "{}");
        QProcess copy;
        copy.setProcessEnvironment(env);
        copy.setWorkingDirectory(work);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QStringLiteral("bash"), {QStringLiteral("-c"), copyProfiles});
        QVERIFY(copy.waitForFinished(60000));
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 copy.readAll().constData());
        for (const char *node : {"node1", "node2"}) {
            const QString copied = machines + QLatin1Char('/') + QLatin1String(node) +
                                   QStringLiteral("/Documents/ZOLT/Vidlark/profile/");
            QVERIFY2(QFileInfo::exists(copied + QStringLiteral("userprofile.ini")),
                     qPrintable(copied));
            QVERIFY(!QFileInfo::exists(copied + QStringLiteral("filelist.json")));
            QProcess listed;
            listed.setProcessEnvironment(env);
            listed.start(standIn, {QLatin1String(node), QStringLiteral("vidlark-batch"),
                                   QStringLiteral("--list-profiles")});
            QVERIFY(listed.waitForFinished(30000));
            QVERIFY2(listed.readAllStandardOutput().contains("\nMy phone (*.mp4)\n"), node);
        }

        QProcess run;
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(work);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("bash"), {QStringLiteral("-c"), recipe});
        QVERIFY(run.waitForFinished(300000));
        QFile results(work + QStringLiteral("/results.tsv"));
        QVERIFY(results.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString resultText = QString::fromUtf8(results.readAll());
        const QString said = QString::fromUtf8(run.readAll()) + resultText;
        // Two files failed: the broken one, and the one whose output could
        // not come back.
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 1, qPrintable(said));

        // One line per file, naming the local files; the converted ones
        // are back beside their sources, whole.
        const QStringList lines = resultText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), clips.size() + 1);
        QSet<QString> tagged;
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 4);
            tagged.insert(fields.at(0));
            QCOMPARE(fields.at(2), fields.at(0));
            if (fields.at(0) == QLatin1String("clips/broken.flv")) {
                QCOMPARE(fields.at(1), QStringLiteral("failed"));
                continue;
            }
            if (fields.at(0) == QLatin1String("clips/held.flv")) {
                QCOMPARE(fields.at(1), QStringLiteral("failed"));
                QCOMPARE(fields.at(3),
                         QStringLiteral("the output did not come back: clips/held.3gp"));
                continue;
            }
            QCOMPARE(fields.at(1), QStringLiteral("done"));
            const QString output =
                QString(fields.at(0)).replace(QStringLiteral(".flv"), QStringLiteral(".3gp"));
            QCOMPARE(fields.at(3), output);
            const QString local = work + QLatin1Char('/') + output;
            QCOMPARE(testsupport::probeStreamField(local, QStringLiteral("v"),
                                                   QStringLiteral("codec_name")),
                     QStringLiteral("h263"));
            QCOMPARE(testsupport::probeStreamField(local, QStringLiteral("a"),
                                                   QStringLiteral("codec_name")),
                     QStringLiteral("aac"));
            const double seconds = testsupport::probeDuration(local);
            QVERIFY2(std::abs(seconds - clips.value(fields.at(0))) < 0.5,
                     qPrintable(local + QStringLiteral(": ") + QString::number(seconds)));
        }
        QSet<QString> expected{QStringLiteral("clips/broken.flv")};
        for (const QString &clip : clips.keys())
            expected.insert(clip);
        QCOMPARE(tagged, expected);
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/clips/broken.3gp")));
        QVERIFY(QFileInfo::exists(work + QStringLiteral("/clips/held.3gp/kept/file")));

        // The job log names both machines and each batch's exit status.
        QFile jobs(work + QStringLiteral("/jobs.log"));
        QVERIFY(jobs.open(QIODevice::ReadOnly | QIODevice::Text));
        QSet<QString> hosts;
        QMap<QString, QString> exitOf;
        for (const QString &line : QString::fromUtf8(jobs.readAll())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(1)) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QVERIFY2(fields.size() >= 9, qPrintable(line));
            hosts.insert(fields.at(1));
            exitOf.insert(fields.at(8).section(QLatin1Char(' '), -1), fields.at(6));
        }
        QCOMPARE(hosts, QSet<QString>({"node1", "node2"}));
        QCOMPARE(exitOf.value(QStringLiteral("clips/broken.flv")), QStringLiteral("1"));
        QCOMPARE(exitOf.value(QStringLiteral("clips/a.flv")), QStringLiteral("0"));

        // Nothing of the files is left on the machines.
        QDirIterator left(machines, {QStringLiteral("*.flv"), QStringLiteral("*.3gp")},
                          QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
    }
};

QTEST_GUILESS_MAIN(BatchParallelTest)
#include "tst_batchparallel.moc"
