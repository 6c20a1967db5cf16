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

// The recipe's command as README.md shows it: the indented lines from the
// one that starts parallel, joined where a line ends with a backslash.
QString RecipeFromReadme()
{
    QFile readme(testsupport::sourceDir() + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString command;
    bool inRecipe = false;
    for (const QString &line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
        if (!inRecipe && !line.startsWith(QStringLiteral("    parallel --sshloginfile")))
            continue;
        inRecipe = true;
        QString text = line.trimmed();
        const bool continues = text.endsWith(QLatin1Char('\\'));
        if (continues)
            text.chop(1);
        command += text + QLatin1Char(' ');
        if (!continues)
            break;
    }
    return command.trimmed();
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
        for (const char *program : {"parallel", "rsync"}) {
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(program)).isEmpty(), program);
        }
        const QString recipe = RecipeFromReadme();
        QVERIFY2(recipe.startsWith(QStringLiteral("parallel --sshloginfile nodes ")),
                 qPrintable(recipe));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString work = dir.filePath(QStringLiteral("work"));
        const QString machines = dir.filePath(QStringLiteral("machines"));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/clips")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("home"))));
        // Clips of different lengths, and a file no encoder reads.
        const QMap<QString, double> clips{{QStringLiteral("clips/a.flv"), 3.0},
                                          {QStringLiteral("clips/b.flv"), 2.0},
                                          {QStringLiteral("clips/c.flv"), 4.0}};
        for (auto clip = clips.begin(); clip != clips.end(); ++clip) {
            testsupport::ClipSpec made;
            made.seconds = clip.value();
            QVERIFY(testsupport::makeClip(work + QLatin1Char('/') + clip.key(), made));
        }
        WriteFile(work + QStringLiteral("/clips/broken.flv"), "not a video\n");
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
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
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
        // parallel's status counts the files whose batch failed: the broken one.
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 1, qPrintable(said));

        // One line per file, after its local name; the converted ones are
        // back beside their sources, whole.
        const QStringList lines = resultText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), clips.size() + 1);
        QSet<QString> tagged;
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            QCOMPARE(fields.size(), 4);
            tagged.insert(fields.at(0));
            QVERIFY2(fields.at(2).startsWith(machines + QStringLiteral("/node")) &&
                         fields.at(2).endsWith(QLatin1Char('/') + fields.at(0)),
                     qPrintable(line));
            if (fields.at(0) == QLatin1String("clips/broken.flv")) {
                QCOMPARE(fields.at(1), QStringLiteral("failed"));
                continue;
            }
            QCOMPARE(fields.at(1), QStringLiteral("done"));
            const QString output =
                QString(fields.at(0)).replace(QStringLiteral(".flv"), QStringLiteral(".3gp"));
            QVERIFY2(fields.at(3).endsWith(QLatin1Char('/') + output), qPrintable(line));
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
        QCOMPARE(tagged,
                 QSet<QString>({"clips/a.flv", "clips/b.flv", "clips/c.flv", "clips/broken.flv"}));
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/clips/broken.3gp")));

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
        QCOMPARE(exitOf.value(QStringLiteral("clips/c.flv")), QStringLiteral("0"));

        // Nothing of the files is left on the machines.
        QDirIterator left(machines, {QStringLiteral("*.flv"), QStringLiteral("*.3gp")},
                          QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
    }
};

QTEST_GUILESS_MAIN(BatchParallelTest)
#include "tst_batchparallel.moc"
