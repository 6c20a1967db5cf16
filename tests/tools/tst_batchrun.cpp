// vidlark-batch with the real encoder tool and ffmpeg: conversions two at a
// time with distinct outputs, the exit codes and the lines a script reads,
// and an interrupt that leaves no partial output and no encoder behind.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "childprocesses.h"
#include "testmedia.h"
#include "testpaths.h"

namespace {

// What one run of the batch left behind, filled in by RunBatchThrough and then checked by the
// tests. An exitCode of -1 means that the program did not start or did not end by itself, for
// example because SIGKILL ended it; a normal exit replaces it. mostConversionsAtOnce is the
// highest number seen in samples taken about 10 ms apart, so an overlap shorter than that can go
// uncounted.
struct BatchResult {
    int exitCode = -1;
    QString out;
    QString err;
    int mostConversionsAtOnce = 0;
};

// Gives the bytes of one /proc entry, or an empty array when it cannot be opened. A process may
// end between being listed and being read here, so callers must take an empty result as "no match"
// and not as an error.
QByteArray ProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The encoder tools of `parent` that convert (not probe) right now.
QList<qint64> ConversionsOf(qint64 parent)
{
    QList<qint64> found;
    for (const qint64 pid : testsupport::ChildProcesses(parent)) {
        // The kernel ends comm with a newline, hence trimmed(). cmdline holds the arguments
        // separated by NUL bytes, which a QByteArray search passes over. An encoder that has ended
        // but has not been reaped keeps its comm but has an empty cmdline, so it does not count as
        // converting.
        if (ProcFile(pid, "comm").trimmed() == "dizAredera" &&
            ProcFile(pid, "cmdline").contains("-vcodec"))
            found.append(pid);
    }
    return found;
}

// Skipping empty parts drops the piece after the final newline, so the size of the list is the
// number of lines printed: "a\nb\n" gives 2, not 3.
QStringList Lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// The tests share one temporary folder, and Qt Test runs the slots in the order they are declared,
// after initTestCase has made the clips. Tests that convert write into a destination folder of
// their own, because a leftover output of the same name would turn "c.3gp" into "c(new).3gp" and
// break the expected lines. A new test should do the same and leave the shared clips as they are.
class BatchRunTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The folder inside m_dir that the next run gets as HOME. A test that points it elsewhere has
    // to set it back to "home", since the later tests read it too.
    QString m_home = QStringLiteral("home");

    // Gives the absolute name of something in the temporary folder. The batch also runs with that
    // folder as its working directory, so Path("c.flv") and a plain "c.flv" on the command line
    // mean the same file.
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Runs the batch with a home folder of its own and `input` on its
    // standard input; `whileRunning` is called about every 10 ms until it
    // returns false or the batch ends.
    BatchResult RunBatch(const QStringList &arguments,
                         const std::function<bool(QProcess &)> &whileRunning = {},
                         const QByteArray &input = QByteArray())
    {
        // An empty launcher makes RunBatchThrough start the batch directly.
        return RunBatchThrough({}, arguments, whileRunning, input);
    }
    // The same, started through `launcher` (a program and its arguments
    // that run the batch, such as unshare).
    BatchResult RunBatchThrough(const QStringList &launcher, const QStringList &arguments,
                                const std::function<bool(QProcess &)> &whileRunning = {},
                                const QByteArray &input = QByteArray())
    {
        // The rest of the environment is passed on, so that the tools are still found through
        // PATH. HOME is replaced and XDG_CONFIG_HOME removed, because otherwise the settings of
        // whoever runs the tests could decide which profiles the batch sees.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Path(m_home));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        QProcess batch;
        batch.setProcessEnvironment(env);
        batch.setWorkingDirectory(m_dir.path());
        const QString program = testsupport::programDir() + QStringLiteral("/vidlark-batch");
        // With a launcher the command becomes launcher, its own arguments, the batch program and
        // then the batch's arguments. For example {unshare, --user} and {--help} run "unshare
        // --user .../vidlark-batch --help". RunBatchWithBytes relies on this order to find the
        // program in $0.
        if (launcher.isEmpty())
            batch.start(program, arguments);
        else
            batch.start(launcher.first(), launcher.mid(1) + QStringList{program} + arguments);
        BatchResult result;
        if (!batch.waitForStarted())
            return result;
        // The write is only buffered here, and the channel closes once the data has gone out. The
        // batch therefore reads exactly `input` and then the end of its standard input; with no
        // input it meets the end at once instead of waiting.
        batch.write(input);
        batch.closeWriteChannel();
        QElapsedTimer clock;
        clock.start();
        bool watching = true;
        // waitForFinished serves both as the 10 ms pause and as the pump that moves the child's
        // output into QProcess's buffers, so a talkative batch does not block on a full pipe. The
        // loop waits at most 300000 ms, which is five minutes.
        while (!batch.waitForFinished(10) && clock.elapsed() < 300000) {
            result.mostConversionsAtOnce = std::max(result.mostConversionsAtOnce,
                                                    int(ConversionsOf(batch.processId()).size()));
            // Once the callback has returned false it is not called again, so a callback that
            // sends a signal sends it once. The loop itself goes on sampling until the batch ends.
            if (watching && whileRunning)
                watching = whileRunning(batch);
        }
        result.out = QString::fromUtf8(batch.readAllStandardOutput());
        result.err = QString::fromUtf8(batch.readAllStandardError());
        // A process ended by a signal reports CrashExit and keeps the -1. This lets the tests tell
        // a batch that caught a signal and returned 128 plus its number from one that the signal
        // itself ended.
        if (batch.exitStatus() == QProcess::NormalExit)
            result.exitCode = batch.exitCode();
        return result;
    }

    // A launcher under which the batch is held to file permissions: none
    // for a user, a user namespace of its own for the superuser (who
    // reads everything otherwise); nothing when that cannot be had.
    std::optional<QStringList> HeldToPermissions()
    {
        // The empty list and std::nullopt mean different things to callers: the first is a
        // launcher that adds nothing and can be passed straight to RunBatchThrough, the second
        // means the test has to be skipped.
        if (::geteuid() != 0)
            return QStringList();
        // In a new user namespace the process no longer holds the superuser's capabilities over
        // files of the namespace outside, so a mode with no permission bits keeps it out. It is
        // tried first with the harmless program "true", since a system may forbid such namespaces.
        const QStringList launcher{QStringLiteral("unshare"), QStringLiteral("--user")};
        int code = -1;
        testsupport::runProgram(launcher.first(), launcher.mid(1) + QStringList{"true"}, &code);
        if (code != 0)
            return std::nullopt;
        return launcher;
    }

    // The batch started with arguments whose escapes (\0351 for the
    // Latin-1 "é") the shell turns into bytes: a QString cannot hold them.
    BatchResult RunBatchWithBytes(const QStringList &escapedArguments)
    {
        // The shell gets the batch program as $0 and the escaped arguments as $1 onwards. Each
        // pass drops the first argument and appends its decoded form: "A B" becomes "B a" and then
        // "a b", so order and count are kept and spaces survive the quoting. printf's %b turns
        // \0351 (octal) into the byte 0xE9. The final exec replaces the shell, so the process that
        // QProcess watches is the batch itself.
        return RunBatchThrough(
            {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
             QStringLiteral("p=$0; for a; do shift; set -- \"$@\" \"$(printf '%b' \"$a\")\"; "
                            "done; exec \"$p\" \"$@\"")},
            escapedArguments);
    }

private slots:
    void initTestCase()
    {
        // Qt Test runs none of the tests when a check in initTestCase fails, so the tests can
        // count on these folders and clips.
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(Path(QStringLiteral("home"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("a"))));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("b"))));
        testsupport::ClipSpec clip;
        clip.seconds = 8;
        // a/clip.flv and b/clip.flv share a base name on purpose: sent to one destination they
        // compete for the same output name. The clips last 8 seconds, the number the duration
        // checks further down compare with.
        for (const char *name : {"a/clip.flv", "b/clip.flv", "c.flv", "d.flv"})
            QVERIFY(testsupport::makeClip(Path(QLatin1String(name)), clip));
        // At 90 seconds and 640x480 this clip keeps an encoder busy long enough for a test to
        // notice a running conversion and interrupt it.
        testsupport::ClipSpec longClip;
        longClip.seconds = 90;
        longClip.size = QSize(640, 480);
        QVERIFY(testsupport::makeClip(Path(QStringLiteral("long.flv")), longClip));
        // The same clip from another folder: a second file, not a repeat.
        QVERIFY(QFile::copy(Path(QStringLiteral("long.flv")), Path(QStringLiteral("b/long.flv"))));
    }

    void jobsRunAtOnceWithDistinctOutputs_data()
    {
        QTest::addColumn<QString>("jobs");
        QTest::newRow("one at a time") << "1";
        QTest::newRow("two at a time") << "2";
    }

    void jobsRunAtOnceWithDistinctOutputs()
    {
        QFETCH(QString, jobs);
        // Each row has a folder of its own, "out1" or "out2". In a shared one the second row would
        // find the first row's outputs and get "(new)" names for them.
        const QString out = Path(QStringLiteral("out") + jobs);
        const QStringList sources{Path("a/clip.flv"), Path("b/clip.flv"), Path("c.flv"),
                                  Path("d.flv")};
        const BatchResult result = RunBatch(
            QStringList{QStringLiteral("--jobs"), jobs, QStringLiteral("--dest"), out} + sources);
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        // Equality checks both directions: more than the number asked for would break the limit,
        // and fewer would mean that the jobs did not overlap.
        QCOMPARE(result.mostConversionsAtOnce, jobs.toInt());

        const QStringList lines = Lines(result.out);
        QCOMPARE(lines.size(), sources.size());
        QSet<QString> seenSources;
        QSet<QString> outputs;
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            // A finished file has three fields: status, source and output. A warning comes as a
            // fourth field, as shortReadIsSaidOnTheDoneLine shows, so this count also says that
            // there was none.
            QCOMPARE(fields.size(), 3);
            QCOMPARE(fields.at(0), QStringLiteral("done"));
            seenSources.insert(fields.at(1));
            outputs.insert(fields.at(2));
            QCOMPARE(QFileInfo(fields.at(2)).absolutePath(), out);
            QCOMPARE(testsupport::probeStreamField(fields.at(2), QStringLiteral("v"),
                                                   QStringLiteral("codec_name")),
                     QStringLiteral("h263"));
            QVERIFY(std::abs(testsupport::probeDuration(fields.at(2)) - 8.0) < 0.5);
        }
        // The lines are compared as sets because with two jobs the order in which the files finish
        // is not fixed. Four lines that cover four different sources mean that each source has
        // exactly one line.
        QCOMPARE(seenSources, QSet<QString>(sources.begin(), sources.end()));
        // Both clip.flv sources want clip.3gp, so one of them has to move to clip(new).3gp. Which
        // of the two gets the plain name is left open, since it may depend on timing.
        QCOMPARE(outputs, QSet<QString>({out + "/clip.3gp", out + "/clip(new).3gp", out + "/c.3gp",
                                         out + "/d.3gp"}));
    }

    // The starter profiles reached by their short names, from profile to
    // output: what each keeps and what it makes; a sound-only profile
    // refuses a source without sound, and the other files still run.
    void starterProfilesByShortName_data()
    {
        // The profile column holds shortened names in differing letter case, such as "mp4 - orig"
        // for 'MP4 - Original picture and sound (*.mp4)'. It has to reach past "mp4 - ", because
        // two starter profiles begin that way and "mp4" alone is refused as ambiguous.
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        // clang-format off
        QTest::newRow("original") << "mp4 - orig" << ".mp4" << QStringList{"video", "audio"} << "h264" << "aac";
        // An empty video column means that no picture is expected, so the codec check for it is
        // left out. The single entry in kinds also tells the test that the silent source must be
        // refused.
        QTest::newRow("MP3") << "MP3" << ".mp3" << QStringList{"audio"} << "" << "mp3";
        QTest::newRow("M4A") << "m4a" << ".m4a" << QStringList{"audio"} << "" << "aac";
        // clang-format on
    }
    void starterProfilesByShortName()
    {
        QFETCH(QString, profile);
        QFETCH(QString, extension);
        QFETCH(QStringList, kinds);
        QFETCH(QString, video);
        QFETCH(QString, audio);
        // This source already holds H.264 and AAC, the codecs expected back from the "original"
        // row. The spaces in the names show that the fields of a line are parted by tabs alone.
        testsupport::ClipSpec h264;
        h264.seconds = 3;
        h264.videoCodec = QStringLiteral("libx264");
        h264.audioCodec = QStringLiteral("aac");
        QVERIFY(testsupport::makeClip(Path(QStringLiteral("h264 clip.flv")), h264));
        testsupport::ClipSpec silent;
        silent.seconds = 3;
        silent.audio = false;
        QVERIFY(testsupport::makeClip(Path(QStringLiteral("silent film.flv")), silent));

        // mid(1) drops the dot of the extension, so the rows write to "starters mp4", "starters
        // mp3" and "starters m4a".
        const QString out = Path(QStringLiteral("starters ") + extension.mid(1));
        const QString sound = Path(QStringLiteral("h264 clip.flv"));
        const QString silentFilm = Path(QStringLiteral("silent film.flv"));
        // The silent film comes first on the command line, so in the sound-only rows the good file
        // has to convert although a file given before it is refused.
        const BatchResult result =
            RunBatch({"--profile", profile, "--dest", out, silentFilm, sound});
        const QStringList lines = Lines(result.out);
        const QString made = out + QStringLiteral("/h264 clip") + extension;
        QVERIFY2(lines.contains(QStringLiteral("done\t") + sound + QLatin1Char('\t') + made),
                 qPrintable(result.out + result.err));
        QCOMPARE(testsupport::probeStreamKinds(made), kinds);
        if (!video.isEmpty())
            QCOMPARE(testsupport::probeStreamField(made, "v", "codec_name"), video);
        QCOMPARE(testsupport::probeStreamField(made, "a", "codec_name"), audio);
        QVERIFY(std::abs(testsupport::probeDuration(made) - 3.0) < 0.1);
        // One kind of stream means a sound-only profile: the silent film fails and the run ends
        // with 1. The "original" profile can keep a picture without sound, so there both files
        // succeed and the run ends with 0.
        if (kinds.size() == 1) {
            QCOMPARE(result.exitCode, 1);
            // value(0) gives an empty string when no line matches, so the check below fails with
            // the output shown instead of reading past the end of an empty list.
            const QString refused = lines.filter(silentFilm).value(0);
            QVERIFY2(
                refused.startsWith(QStringLiteral("failed\t") + silentFilm + QLatin1Char('\t')),
                qPrintable(result.out));
            QVERIFY2(refused.contains(QLatin1String("the source has no sound")),
                     qPrintable(refused));
        } else {
            QCOMPARE(result.exitCode, 0);
        }
    }

    void startLengthAndVolumeApplyToEveryFile()
    {
        const QString out = Path(QStringLiteral("trimmed"));
        // The sources last 8 seconds. Starting at 3 and keeping 2 takes the stretch from second 3
        // to second 5, so an output of about 2 seconds is expected; with the length ignored it
        // would be about 5.
        const BatchResult result =
            RunBatch({"--start", "00:00:03", "--length", "00:00:02", "--volume", "0", "--dest", out,
                      Path("c.flv"), Path("d.flv")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        // Both outputs are measured, since options applied to the first file alone would leave
        // d.3gp at its full length.
        for (const char *name : {"/c.3gp", "/d.3gp"}) {
            const double seconds = testsupport::probeDuration(out + QLatin1String(name));
            QVERIFY2(std::abs(seconds - 2.0) < 0.3, qPrintable(QString::number(seconds)));
        }
    }

    void failuresAreListedAndTheOthersStillRun()
    {
        const QString out = Path(QStringLiteral("mixed"));
        // Two bad sources come before the good one, so c.flv converts only if the run goes on past
        // both. The exit code is then 1, while a wrong command line gives 2.
        const BatchResult result =
            RunBatch({"--dest", out, Path("missing.flv"), Path("a"), Path("c.flv")});
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = Lines(result.out);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.contains("failed\t" + Path("a") + "\tis a folder; folders are not searched"));
        QVERIFY(lines.contains("done\t" + Path("c.flv") + "\t" + out + "/c.3gp"));
        // The tabs on both sides match the name as a whole field. The reason for a missing file is
        // left open here, but the check two lines on wants it not to be empty.
        const QStringList missing = lines.filter("\t" + Path("missing.flv") + "\t");
        QCOMPARE(missing.size(), 1);
        QVERIFY(missing.first().startsWith(QStringLiteral("failed\t")));
        QVERIFY(!missing.first().endsWith(QStringLiteral("\t")));
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/missing.3gp")));

        // Second 9 lies beyond the end of the 8 second clip. This shows only when the file itself
        // is looked at, so it is a failure of that file with exit code 1 and not a wrong command
        // line.
        const BatchResult late = RunBatch({"--dest", out, "--start", "00:00:09", Path("c.flv")});
        QCOMPARE(late.exitCode, 1);
        QVERIFY2(late.out.startsWith("failed\t" + Path("c.flv") + "\tthe start 00:00:09"),
                 qPrintable(late.out));
    }

    // Names whose bytes are not UTF-8 (Latin-1 "café", "dést") cannot pass
    // through the program's text. Beside each lies a real file or folder
    // named as the text it would arrive as ("caf\uFFFD"). Each is refused
    // by name, and nothing is read, created or written in its stead.
    void namesThatAreNotUtf8AreRefusedByName()
    {
        const QString folder = Path(QStringLiteral("latin1"));
        QVERIFY(QDir().mkpath(folder));
        // The odd names are built from bytes and given to the system calls directly, because a
        // QString cannot carry them. In the literals a \x escape swallows every hex digit after
        // it, so "\xe9st" works as 's' is none, while "\xe9a" would run on into the letter.
        const QByteArray rawFolder = QFile::encodeName(folder);
        const QString replacement(QChar::ReplacementCharacter);
        QVERIFY(QFile::copy(Path(QStringLiteral("c.flv")), folder + "/caf" + replacement + ".flv"));
        // The hard link gives c.flv's content a second name without a copy. With a real,
        // convertible file behind the bad name, the refusal can only come from the name and not
        // from a missing file.
        QCOMPARE(::link(QFile::encodeName(Path(QStringLiteral("c.flv"))).constData(),
                        (rawFolder + "/caf\xe9.flv").constData()),
                 0);
        QCOMPARE(::mkdir((rawFolder + "/d\xe9st").constData(), 0700), 0);
        // The temporary folder's own clean-up cannot name these.
        const auto removeRaw = qScopeGuard([&] {
            ::unlink((rawFolder + "/caf\xe9.flv").constData());
            ::rmdir((rawFolder + "/d\xe9st").constData());
            ::rmdir((rawFolder + "/n\xe9w").constData());
        });
        QVERIFY(QDir().mkdir(folder + "/d" + replacement + "st"));
        // lstat does not follow links, so a dangling link would count as existing too. The name is
        // taken as raw bytes, which lets the lambda ask about either spelling.
        const auto exists = [&](const QByteArray &name) {
            struct stat info;
            return ::lstat((rawFolder + '/' + name).constData(), &info) == 0;
        };
        const auto isEmptyFolder = [&](const QByteArray &name) {
            return QDir(QFile::decodeName(rawFolder + '/' + name))
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                .isEmpty();
        };

        // A source: refused by its name; the good file beside it converts.
        const QString out = folder + QStringLiteral("/out");
        // The doubled backslash in the C++ text leaves \0351 for the shell, which makes it the
        // byte 0xE9. The good c.flv is passed by its ordinary name.
        BatchResult result = RunBatchWithBytes(
            {"--dest", out, folder + "/caf\\0351.flv", Path(QStringLiteral("c.flv"))});
        QCOMPARE(result.exitCode, 1);
        QStringList lines = Lines(result.out);
        QCOMPARE(lines.size(), 2);
        const QString refused = lines.filter(QStringLiteral("failed\t")).value(0);
        // Named by its bytes; the line's fields escape their backslashes.
        const QString shownName = folder + QStringLiteral("/caf\\\\xE9.flv");
        QVERIFY2(refused.startsWith("failed\t" + shownName + "\t") &&
                     refused.contains(QStringLiteral("not UTF-8")),
                 qPrintable(result.out));
        QVERIFY(lines.contains("done\t" + Path("c.flv") + "\t" + out + "/c.3gp"));
        // Had the bad name been turned into text and opened, its twin with the replacement
        // character would have been converted and would show up here beside c.3gp. Hidden files
        // are listed as well, so a leftover part would also show.
        QCOMPARE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("c.3gp")});

        // The same name in a list of files.
        const QString list = folder + QStringLiteral("/list");
        QFile listFile(list);
        QVERIFY(listFile.open(QIODevice::WriteOnly));
        listFile.write(rawFolder + "/caf\xe9.flv\n");
        listFile.close();
        // c.flv is not in this list, so the c.3gp seen afterwards is the one from the run before,
        // and no "c(new).3gp" or other file may join it.
        result = RunBatch({"--dest", out, "--files-from", list});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.startsWith("failed\t" + shownName + "\t") &&
                     result.out.contains(QStringLiteral("not UTF-8")),
                 qPrintable(result.out));
        QCOMPARE(QDir(out).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("c.3gp")});

        // Two such names of one text are two files: a line each, each
        // naming its own bytes, on the command line as in a list.
        const QString otherName = folder + QStringLiteral("/caf\\\\xE8.flv");
        // The bytes 0xE9 and 0xE8 both become the same replacement character in text. Duplicates
        // looked for in the decoded names would drop the second file, so the batch must keep the
        // two apart by their bytes. No file with the 0xE8 name is made; it is refused for its name
        // all the same.
        result = RunBatchWithBytes(
            {"--dest", out, folder + "/caf\\0351.flv", folder + "/caf\\0350.flv"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(Lines(result.out).filter(QRegularExpression(QStringLiteral("^failed\t"))).size(),
                 2);
        QVERIFY2(result.out.contains("failed\t" + shownName + "\t") &&
                     result.out.contains("failed\t" + otherName + "\t"),
                 qPrintable(result.out));
        QVERIFY2(!result.err.contains(QStringLiteral("more than once")), qPrintable(result.err));
        // Opening with WriteOnly empties the file, so the earlier entry is gone. The lines now end
        // in CR LF, and the CR must not become part of the name: it would show up in the exact
        // comparison below.
        QVERIFY(listFile.open(QIODevice::WriteOnly));
        listFile.write(rawFolder + "/caf\xe9.flv\r\n" + rawFolder + "/caf\xe8.flv\r\n");
        listFile.close();
        result = RunBatch({"--dest", out, "--files-from", list});
        // This compares the list and not a set, so the refusals also have to come in the order of
        // the names in the file.
        QCOMPARE(Lines(result.out),
                 QStringList({"failed\t" + shownName + "\t\"" + shownName +
                                  "\": the name holds bytes that are not UTF-8 text, so it "
                                  "cannot be used as given; rename it to convert it",
                              "failed\t" + otherName + "\t\"" + otherName +
                                  "\": the name holds bytes that are not UTF-8 text, so it "
                                  "cannot be used as given; rename it to convert it"}));

        // A destination, existing or to be created: the run is refused
        // before anything is written, and no folder of another name appears.
        for (const char *destination : {"d\\0351st", "n\\0351w"}) {
            // The first destination exists under its raw name, the second does not exist, so both
            // using a folder and creating one are tried. A bad destination concerns the whole run,
            // hence exit code 2 and no line for d.flv.
            result = RunBatchWithBytes({"--dest", folder + '/' + QLatin1String(destination),
                                        Path(QStringLiteral("d.flv"))});
            QCOMPARE(result.exitCode, 2);
            // On standard error the byte appears with one backslash, as \xE9. In the tab-separated
            // lines of standard output the backslash is itself escaped, which is why shownName
            // above has two.
            QVERIFY2(result.err.contains(QStringLiteral("--dest: ")) &&
                         result.err.contains(QStringLiteral("\\xE9")) &&
                         result.err.contains(QStringLiteral("not UTF-8")),
                     qPrintable(result.err));
            QCOMPARE(result.out, QString());
        }
        QVERIFY(isEmptyFolder("d\xe9st"));
        QVERIFY(isEmptyFolder(QFile::encodeName("d" + replacement + "st")));
        // Neither the raw name nor its form with the replacement character may have been created
        // for the second destination.
        QVERIFY(!exists("n\xe9w"));
        QVERIFY(!exists(QFile::encodeName("n" + replacement + "w")));
    }

    // A destination folder of 240 characters and more: the batch is not
    // bound by the window's 255-character field, the output is whole.
    // A name longer than the system takes is refused with that reason.
    void longPathsConvert()
    {
        QString folder = Path(QStringLiteral("long"));
        // Each pass adds a slash and 50 letters, 51 characters. From a start of 30, for example,
        // the length goes through 81, 132, 183 and 234 and stops at 285. Short parts are needed
        // because a single name is limited to 255 bytes, while the whole path may be longer.
        while (folder.size() < 240)
            folder += QLatin1Char('/') + QString(50, QLatin1Char('l'));
        QVERIFY(QDir().mkpath(folder));
        const BatchResult result = RunBatch({"--dest", folder, Path(QStringLiteral("c.flv"))});
        QCOMPARE(result.exitCode, 0);
        const QString output = folder + QStringLiteral("/c.3gp");
        // Where the loop stops depends on the length of the temporary folder's name, so this makes
        // sure that the path really went beyond 255 characters and that the test proves something.
        QVERIFY(output.size() > 255);
        QCOMPARE(result.out, "done\t" + Path("c.flv") + "\t" + output + "\n");
        QCOMPARE(testsupport::probeStreamKinds(output), QStringList({"video", "audio"}));
        QVERIFY(std::abs(testsupport::probeDuration(output) - 8.0) < 0.5);
        QCOMPARE(testsupport::decodeProblems(output), QString());

        // Its "(new)" name is as long again as the folder allows.
        const BatchResult again = RunBatch({"--dest", folder, Path(QStringLiteral("c.flv"))});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/c(new).3gp")));

        // 256 letters are one more than a single name may have. The folder cannot be made, so the
        // run is refused as a whole with exit code 2.
        const QString tooLong = Path(QString(256, QLatin1Char('n')));
        const BatchResult refused = RunBatch({"--dest", tooLong, Path(QStringLiteral("c.flv"))});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(QStringLiteral("255 bytes")), qPrintable(refused.err));
    }

    // A user who never started the window finds the starter profile in
    // the batch all the same.
    void starterProfileForANewUser()
    {
        const QString out = Path(QStringLiteral("starter"));
        const BatchResult result =
            RunBatch({"--profile", "MP4 - H.264 Video (*.mp4)", "--dest", out, Path("c.flv")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        QCOMPARE(testsupport::probeStreamField(out + QStringLiteral("/c.mp4"), QStringLiteral("v"),
                                               QStringLiteral("codec_name")),
                 QStringLiteral("h264"));
        // The profile file is looked for under the HOME that RunBatchThrough sets, so the run
        // writes below the temporary folder and not into the home of whoever runs the tests.
        QVERIFY(QFileInfo::exists(
            Path(QStringLiteral("home/Documents/ZOLT/Vidlark/profile/userprofile.ini"))));
    }

    // Every second of each source reaches its output, sound-only sources
    // included, though the batch's times are whole seconds.
    void wholeSourcesToTheirRealEnd_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("ext");
        QTest::newRow("3GP") << "3GP - 3GPP Video (*.3gp)"
                             << ".3gp";
        QTest::newRow("3G2") << "3G2 - 3GPP2 Video (*.3g2)"
                             << ".3g2";
        // A fresh home: the batch makes the starter profile as the window does.
        QTest::newRow("MP4 starter") << "MP4 - H.264 Video (*.mp4)"
                                     << ".mp4";
    }
    void wholeSourcesToTheirRealEnd()
    {
        QFETCH(QString, profile);
        QFETCH(QString, ext);
        // One source to make and what is expected back: `seconds` goes to the clip generator, and
        // `video` decides both whether the source has a picture and which streams its output must
        // have.
        struct Source {
            const char *name;
            double seconds;
            bool video;
            const char *audioCodec;
        };
        // The lengths are fractions chosen to show a cut at a whole second: 5.96 cut to 5 would
        // lose 0.96 s and 4.8 cut to 4 would lose 0.8 s, both far over the 0.1 s allowed below.
        // Picture and sound-only sources each come with both sound codecs.
        const Source sources[] = {{"frac596.flv", 5.96, true, "libmp3lame"},
                                  {"frac48.flv", 4.8, true, "aac"},
                                  {"soundmp3.flv", 4.8, false, "libmp3lame"},
                                  {"soundaac.flv", 5.96, false, "aac"}};
        QStringList arguments{"--profile", profile, "--dest", Path("whole" + ext)};
        for (const Source &source : sources) {
            testsupport::ClipSpec clip;
            clip.seconds = source.seconds;
            clip.video = source.video;
            clip.audioCodec = QLatin1String(source.audioCodec);
            QVERIFY(testsupport::makeClip(Path(QLatin1String(source.name)), clip));
            arguments << Path(QLatin1String(source.name));
        }
        // The four sources go through one run, so a length worked out for one file and wrongly
        // kept for the next would show in the durations.
        const BatchResult result = RunBatch(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        const QStringList lines = Lines(result.out);
        QCOMPARE(lines.size(), 4);
        for (const Source &source : sources) {
            const QString input = Path(QLatin1String(source.name));
            const QString output =
                Path("whole" + ext + "/" + QFileInfo(input).completeBaseName() + ext);
            QVERIFY(lines.contains("done\t" + input + "\t" + output));
            // The output is compared with the measured length of the source and not with the
            // `seconds` asked for, because encoded clips end on whole frames and can differ a
            // little from the request.
            const double in = testsupport::probeDuration(input);
            const double out = testsupport::probeDuration(output);
            QVERIFY2(std::abs(out - in) <= 0.1,
                     qPrintable(QStringLiteral("%1: %2 s from %3 s").arg(output).arg(out).arg(in)));
            QCOMPARE(testsupport::probeStreamKinds(output),
                     source.video ? QStringList({"video", "audio"}) : QStringList({"audio"}));
            QCOMPARE(testsupport::decodeProblems(output), QString());
        }
    }

    // A source that ends before its stated length still converts, and the
    // file's own line says so, not only the encoder's log.
    void shortReadIsSaidOnTheDoneLine()
    {
        QFile whole(Path(QStringLiteral("c.flv")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(Path(QStringLiteral("cut.flv")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Keeping the first third of the bytes leaves the beginning of the file intact while most
        // of the sound and picture is gone. The file must be closed before the run so that the
        // bytes are on disk when the batch reads them.
        cut.write(whole.read(whole.size() / 3));
        cut.close();
        const QString out = Path(QStringLiteral("short"));
        const BatchResult result = RunBatch({"--dest", out, cut.fileName()});
        QCOMPARE(result.exitCode, 0);
        // With no output at all, value(0) is an empty string and the split gives one field, so the
        // count check below fails cleanly before at(2) or at(3) is reached.
        const QStringList fields = Lines(result.out).value(0).split(QLatin1Char('\t'));
        // An ordinary finished line has three fields; the warning is added as the fourth. A script
        // that reads the first three works for both kinds, and the exit code stays 0.
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields.at(0), QStringLiteral("done"));
        QCOMPARE(fields.at(2), out + QStringLiteral("/cut.3gp"));
        QVERIFY2(fields.at(3).startsWith(QStringLiteral("Warning: the source ended early: ")),
                 qPrintable(fields.at(3)));
    }

    // A source the user may not read is there, only closed to them.
    void unreadableSourceIsNotCalledMissing()
    {
        const QString locked = Path(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QFile::copy(Path(QStringLiteral("c.flv")), locked + QStringLiteral("/c.flv")));
        // This is settled before the permissions are taken away, so a skip leaves the folder open
        // and removable.
        const auto launcher = HeldToPermissions();
        if (!launcher)
            QSKIP("the superuser cannot leave its rights in a user namespace here");
        // With no permission on the folder itself, even looking up c.flv inside it fails with
        // "permission denied". The batch must pass this on and not conclude that the file is
        // absent.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
        const BatchResult result = RunBatchThrough(
            *launcher,
            {"--dest", Path(QStringLiteral("unread")), locked + QStringLiteral("/c.flv")});
        // The permissions come back before the first check, because a failing check returns from
        // the function at once and the temporary folder could then not be emptied.
        QFile::setPermissions(
            locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains(QStringLiteral("permission denied")), qPrintable(result.out));
        QVERIFY(!result.out.contains(QStringLiteral("does not exist")));
    }

    // A destination under a folder the user may not enter is refused as
    // such, not as a folder that could not be made.
    void destinationBehindAClosedFolderIsPermissionDenied()
    {
        const QString closed = Path(QStringLiteral("closed"));
        // closed/out exists and closed/new does not. From outside a closed folder the two cannot
        // be told apart, so both must get the same answer.
        QVERIFY(QDir().mkpath(closed + QStringLiteral("/out")));
        const auto launcher = HeldToPermissions();
        if (!launcher)
            QSKIP("the superuser cannot leave its rights in a user namespace here");
        QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
        // A guard is used because the checks sit inside the loop and may return from any round;
        // the folder is reopened on each way out.
        const auto reopen = qScopeGuard([&] {
            QFile::setPermissions(
                closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        // These names are relative to the batch's working directory. The message has to repeat
        // them as they were typed and not as absolute paths.
        for (const char *dest : {"closed/out", "closed/new"}) {
            const BatchResult result =
                RunBatchThrough(*launcher, {"--dest", QLatin1String(dest), Path("c.flv")});
            QCOMPARE(result.exitCode, 2);
            QCOMPARE(result.err, QStringLiteral("vidlark-batch: --dest: '%1': permission denied\n"
                                                "Try 'vidlark-batch --help'\n")
                                     .arg(QLatin1String(dest)));
        }
    }

    // A destination without room fails the file with that reason and keeps
    // nothing, though ffmpeg itself ends with success when only the end of
    // the file could not be written.
    void fullDiskIsCalledFull()
    {
        const QString small = Path(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        int code = -1;
        // Mounting usually needs the superuser, so a failure here skips the test. The limit of 48k
        // is smaller than the converted 8 second clip, so the space runs out during the
        // conversion.
        const QString mounted = testsupport::runProgram(
            QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=48k"), QStringLiteral("tmpfs"), small},
            &code);
        if (code != 0)
            QSKIP(
                qPrintable(QStringLiteral("no small file system can be mounted here: ") + mounted));
        const BatchResult result = RunBatch({"--dest", small, Path(QStringLiteral("c.flv"))});
        // The folder is listed while the small file system is still mounted, since after umount
        // the name shows the empty folder beneath it. The umount comes before the checks, because
        // a failing check would return and leave it mounted. Hidden files are included so that a
        // leftover part is seen.
        const QStringList left = QDir(small).entryList(QDir::Files | QDir::Hidden);
        testsupport::runProgram(QStringLiteral("umount"), {small});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(Lines(result.out),
                 QStringList{"failed\t" + Path(QStringLiteral("c.flv")) +
                             "\tthe encoder reported an error: Error: Unable to write the output "
                             "file: the destination's disk is full."});
        QCOMPARE(left, QStringList());
    }

    void wrongCommandLineOrSetUpExitsWithTwo_data()
    {
        // `reason` is the first line expected on standard error; the test adds the "Try ..." line
        // that follows it in these cases.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown option")
            << QStringList{"--fast", "c.flv"} << "vidlark-batch: unknown option '--fast'";
        QTest::newRow("no file") << QStringList{"--dest", "x"}
                                 << "vidlark-batch: no FILE to convert was given";
        QTest::newRow("bad time") << QStringList{"--length", "00:99:00", "c.flv"}
                                  << "vidlark-batch: --length: '00:99:00' is not a valid time. "
                                     "Expected HH:MM:SS, from 00:00:00 to 23:59:59.";
        QTest::newRow("missing list")
            << QStringList{"--files-from", "nolist.txt", "c.flv"}
            << "vidlark-batch: --files-from: 'nolist.txt': No such file or directory";
        // The message lists the profiles in full, so this row depends on the profile file in the
        // shared "home" and has to change along with the starter profiles or their order.
        QTest::newRow("unknown profile")
            << QStringList{"--profile", "AVI (*.avi)", "c.flv"}
            << "vidlark-batch: --profile: no profile 'AVI (*.avi)'; the profiles are: "
               "'3GP - 3GPP Video (*.3gp)', '3G2 - 3GPP2 Video (*.3g2)', "
               "'MP4 - H.264 Video (*.mp4)', 'MP4 - Original picture and sound (*.mp4)', "
               "'MP3 - Sound only (*.mp3)', 'M4A - Sound only (*.m4a)'";
        // "mp4" is the beginning of two profile names, and the batch must name both and not pick
        // one.
        QTest::newRow("ambiguous profile")
            << QStringList{"--profile", "mp4", "c.flv"}
            << "vidlark-batch: --profile: 'mp4' is ambiguous; it could be: "
               "'MP4 - H.264 Video (*.mp4)', 'MP4 - Original picture and sound (*.mp4)'";
        // The parents "no" and "no/such" do not exist. Other tests name a missing folder directly
        // below an existing one and get it created, so what is refused here is a path whose
        // parents are missing as well.
        QTest::newRow("folder not creatable")
            << QStringList{"--dest", "no/such/place", "c.flv"}
            << "vidlark-batch: --dest: 'no/such/place': Destination folder is not valid.";
    }

    void wrongCommandLineOrSetUpExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        const BatchResult result = RunBatch(arguments);
        // The comparisons are exact: standard output stays empty, so a script that reads it finds
        // no line for a file, and the whole message goes to standard error.
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, reason + QStringLiteral("\nTry 'vidlark-batch --help'\n"));
    }

    void helpAndVersionExitWithZero()
    {
        const BatchResult help = RunBatch({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith(QStringLiteral("Usage: vidlark-batch")));
        const BatchResult version = RunBatch({"--version"});
        QCOMPARE(version.exitCode, 0);
        // The text is compared in full, so this line has to change whenever the version number of
        // the program does.
        QCOMPARE(version.out, QStringLiteral("vidlark-batch (Vidlark 2.58.12)\n"));
    }

    // The profiles a user can give to --profile, for people in --help and
    // for scripts one per line; a profile saved in the window is among them.
    void profilesAreListed()
    {
        // Another home is needed because the profile file written here would change what the other
        // tests find. RunBatch reads m_home at each call, so it has to stay set until both runs
        // are over.
        m_home = QStringLiteral("home-with-profile");
        const QString profileDir = Path(m_home + QStringLiteral("/Documents/ZOLT/Vidlark/profile"));
        QVERIFY(QDir().mkpath(profileDir));
        QFile user(profileDir + QStringLiteral("/userprofile.ini"));
        QVERIFY(user.open(QIODevice::WriteOnly));
        // The file holds a single profile of the user's own. The expected list below has it after
        // the two 3GPP ones and without the MP4 and sound-only starters, so a profile file that
        // already exists is not filled up with them.
        user.write("[My phone (*.mp4)]\r\nVideoCodec=mpeg4\r\nAudioCodec=aac\r\n");
        user.close();
        const BatchResult list = RunBatch({"--list-profiles"});
        const BatchResult help = RunBatch({"--help"});
        m_home = QStringLiteral("home");
        QCOMPARE(list.exitCode, 0);
        QCOMPARE(list.out, QStringLiteral("3GP - 3GPP Video (*.3gp)\n3G2 - 3GPP2 Video (*.3g2)\n"
                                          "My phone (*.mp4)\n"));
        QCOMPARE(help.exitCode, 0);
        // The help text ends with the list, indented by two spaces, while --list-profiles prints
        // the bare names so that a script can pass a line back to --profile.
        QVERIFY2(help.out.endsWith(QStringLiteral("\n  3GP - 3GPP Video (*.3gp)\n"
                                                  "  3G2 - 3GPP2 Video (*.3g2)\n"
                                                  "  My phone (*.mp4)\n")),
                 qPrintable(help.out));
    }

    // A profile file the user may not read (another owner's) is named, as
    // a folder or a FIFO there would be, not taken as missing in silence;
    // it is left as it is.
    void unreadableProfileFileIsNamed()
    {
        m_home = QStringLiteral("home-closed-profile");
        // A guard is needed because a check or the skip below may leave the function early, and
        // the later tests would then run with this home.
        const auto restoreHome = qScopeGuard([&] { m_home = QStringLiteral("home"); });
        const QString profileDir = Path(m_home + QStringLiteral("/Documents/ZOLT/Vidlark/profile"));
        QVERIFY(QDir().mkpath(profileDir));
        const QString ini = profileDir + QStringLiteral("/userprofile.ini");
        const QByteArray saved = "[My phone (*.mp4)]\r\nVideoCodec=mpeg4\r\nAudioCodec=aac\r\n";
        QFile user(ini);
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write(saved);
        user.close();
        const auto launcher = HeldToPermissions();
        if (!launcher)
            QSKIP("the superuser cannot leave its rights in a user namespace here");
        // The file is closed after it has been written, because its own creator could not open it
        // for writing once the permissions are gone.
        QVERIFY(QFile::setPermissions(ini, QFileDevice::Permissions()));
        const BatchResult list = RunBatchThrough(*launcher, {"--list-profiles"});
        const BatchResult convert = RunBatchThrough(
            *launcher, {"--profile", "My phone (*.mp4)", "--dest", "closed-out", "c.flv"});
        // The permissions are given back before the results are checked, and the comparison with
        // `saved` at the end needs them to read the file.
        QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QString named = QStringLiteral(
                                  "vidlark-batch: These settings files are not regular files of "
                                  "a sane size and are taken as missing:  %1\n")
                                  .arg(ini);
        QCOMPARE(list.exitCode, 0);
        QVERIFY2(list.err.contains(named), qPrintable(list.err));
        QCOMPARE(convert.exitCode, 2);
        // An unreadable file is only warned about, and listing still ends with 0. Asking for a
        // profile from it ends with 2, because the file counts as missing and the name is then
        // unknown. The warning has to come first, as it explains the error after it.
        QVERIFY2(convert.err.startsWith(named), qPrintable(convert.err));
        QVERIFY2(convert.err.contains(QStringLiteral("--profile: no profile 'My phone (*.mp4)'")),
                 qPrintable(convert.err));
        QVERIFY(user.open(QIODevice::ReadOnly));
        // The content is compared byte for byte, so starter profiles written over the closed file
        // would be noticed.
        QCOMPARE(user.readAll(), saved);
    }

    // Names from standard input, NUL-separated, after those of the command
    // line; a file named twice, under any name, is converted once.
    void listOnStandardInputConvertsEachFileOnce()
    {
        const QString out = Path(QStringLiteral("listed"));
        QByteArray list;
        // After d.flv from the command line the list adds c.flv, the absolute name of d.flv and
        // ./c.flv. These four names are two files, so two lines and two warnings are expected. The
        // NUL after each name matches --null.
        for (const QString &name :
             {QStringLiteral("c.flv"), Path("d.flv"), QStringLiteral("./c.flv")})
            list += name.toUtf8() + '\0';
        const BatchResult result =
            RunBatch({"--dest", out, "--files-from", "-", "--null", "d.flv"}, {}, list);
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        QCOMPARE(Lines(result.out).size(), 2);
        QVERIFY(Lines(result.out).contains("done\t" + Path("d.flv") + "\t" + out + "/d.3gp"));
        QVERIFY(Lines(result.out).contains("done\t" + Path("c.flv") + "\t" + out + "/c.3gp"));
        // The warnings quote the repeated name as it was given, here the absolute d.flv and
        // "./c.flv", while the result lines show absolute paths for both files.
        QCOMPARE(Lines(result.err),
                 QStringList({"vidlark-batch: '" + Path("d.flv") +
                                  "' is given more than once; it is converted once",
                              "vidlark-batch: './c.flv' is given more than once; it is converted "
                              "once"}));
        // A second conversion of either file would have left a "(new)" output here.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"c.3gp", "d.3gp"}));
    }

    // A list that never comes (a FIFO nobody writes to): a stop signal still
    // ends the batch, with its exit status.
    void stopSignalWhileWaitingForTheList_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void stopSignalWhileWaitingForTheList()
    {
        QFETCH(int, signalNumber);
        // The signal number in the name gives each row a fresh FIFO, such as "fifo2" for SIGINT;
        // mkfifo fails on a name that exists.
        const QString fifo = Path(QStringLiteral("fifo%1").arg(signalNumber));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The callback counts the folders in /proc/<pid>/task, one for each thread, and returns
        // true until there are at least two. A signal sent before that could meet the batch while
        // it is still starting and end it without its own message.
        const BatchResult result = RunBatch(
            {"--dest", Path(QStringLiteral("never")), "--files-from", fifo}, [&](QProcess &batch) {
                // The batch waits for the list on a thread of its own.
                if (QDir(QStringLiteral("/proc/%1/task").arg(batch.processId()))
                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                        .size() < 2)
                    return true;
                ::kill(pid_t(batch.processId()), signalNumber);
                return false;
            });
        // The batch has to catch the signal and exit by itself: 130 for SIGINT (2), 143 for
        // SIGTERM (15) and 129 for SIGHUP (1). Ended by the signal directly, it would give -1
        // here.
        QCOMPARE(result.exitCode, 128 + signalNumber);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err,
                 QStringLiteral("vidlark-batch: stopped by signal %1 while reading the list of "
                                "files\n")
                     .arg(signalNumber));
    }

    // A batch stopped midway, run again over the same list with
    // --skip-existing, converts only what is missing: the stopped file
    // under its plain name, and the one never started.
    void reRunAfterAStopConvertsOnlyWhatIsMissing()
    {
        const QString out = Path(QStringLiteral("rerun"));
        // One job fixes the order: c.flv, then long.flv, then d.flv. The expected lines below rely
        // on it.
        const QStringList list{"--jobs",         "1",          "--dest", out, Path("c.flv"),
                               Path("long.flv"), Path("d.flv")};
        // The signal waits for two things. Without c.3gp it would stop the first file, and without
        // a running conversion it could fall between two files, where there is nothing to stop.
        const BatchResult stopped = RunBatch(list, [&](QProcess &batch) {
            if (!QFileInfo::exists(out + QStringLiteral("/c.3gp")) ||
                ConversionsOf(batch.processId()).isEmpty())
                return true;
            ::kill(pid_t(batch.processId()), SIGTERM);
            return false;
        });
        QCOMPARE(stopped.exitCode, 143);
        // d.flv has no line of its own because it was not begun; it appears only as "1 not
        // started" in the summary. The exit code 143 is 128 plus 15, the number of SIGTERM.
        QCOMPARE(Lines(stopped.out), QStringList({"done\t" + Path("c.flv") + "\t" + out + "/c.3gp",
                                                  "stopped\t" + Path("long.flv")}));
        QVERIFY2(stopped.err.endsWith(QStringLiteral("; 1 converted, 0 failed, 1 stopped, "
                                                     "1 not started\n")),
                 qPrintable(stopped.err));

        const BatchResult again = RunBatch(QStringList{"--skip-existing"} + list);
        QVERIFY2(again.exitCode == 0, qPrintable(again.out + again.err));
        // long.flv gets the plain long.3gp, which is possible only if the stopped run left nothing
        // under that name. Otherwise it would be skipped as finished or moved to "long(new).3gp".
        QCOMPARE(Lines(again.out),
                 QStringList({"skipped\t" + Path("c.flv") + "\t" + out + "/c.3gp",
                              "done\t" + Path("long.flv") + "\t" + out + "/long.3gp",
                              "done\t" + Path("d.flv") + "\t" + out + "/d.3gp"}));
        QVERIFY(std::abs(testsupport::probeDuration(out + "/long.3gp") - 90.0) < 1.0);

        // A third run finds the three outputs in place and converts nothing. Having nothing to do
        // still counts as success.
        const BatchResult nothingLeft = RunBatch(QStringList{"--skip-existing"} + list);
        QCOMPARE(nothingLeft.exitCode, 0);
        QCOMPARE(Lines(nothingLeft.out).filter(QRegularExpression("^skipped\t")).size(), 3);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"c.3gp", "d.3gp", "long.3gp"}));
    }

    // Only an earlier run's whole output is skipped. Whatever else lies at
    // the output name is told, left as it is, and the file is converted
    // under a new name.
    void skipExistingSkipsOnlyWholeOutputs()
    {
        const QString out = Path(QStringLiteral("skipping"));
        const QString sources = Path(QStringLiteral("skipping-sources"));
        QVERIFY(QDir().mkpath(sources));
        // Each name stands for what will lie at its output name before the run. Only "whole" may
        // be skipped, and names.mid(1) below relies on it being first.
        const QStringList names{"whole", "shorter", "empty", "noise", "dangling", "folder"};
        QStringList files;
        for (const QString &name : names) {
            files.append(sources + QLatin1Char('/') + name + QStringLiteral(".flv"));
            QVERIFY(QFile::copy(Path(QStringLiteral("c.flv")), files.last()));
        }
        // An earlier run's outputs: whole ones, of which one is replaced by
        // the conversion of a clip half as long.
        BatchResult earlier = RunBatch(QStringList{"--dest", out} + files.mid(0, 2));
        QVERIFY2(earlier.exitCode == 0, qPrintable(earlier.out + earlier.err));
        // The first output has to go before the shorter conversion runs, or that one would be
        // written to "shorter(new).3gp" and the whole output would stay at the plain name.
        QVERIFY(QFile::remove(out + QStringLiteral("/shorter.3gp")));
        earlier = RunBatch({"--dest", out, "--length", "00:00:04", files.at(1)});
        QVERIFY2(earlier.exitCode == 0, qPrintable(earlier.out + earlier.err));
        QFile empty(out + QStringLiteral("/empty.3gp"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QFile noise(out + QStringLiteral("/noise.3gp"));
        QVERIFY(noise.open(QIODevice::WriteOnly));
        QByteArray bytes;
        // The bytes come from a formula, beginning with 13 and 151, so they are the same in each
        // run and can be compared afterwards. The largest product, 19999 * 7919, still fits an
        // int.
        for (int i = 0; i < 20000; ++i)
            bytes.append(char((i * 7919 + 13) % 251));
        noise.write(bytes);
        noise.close();
        // The link points to a file that does not exist. An ordinary existence check follows the
        // link and reports nothing there, so the batch has to look at the link itself to notice
        // that the name is taken.
        QVERIFY(QFile::link(QStringLiteral("nowhere.3gp"), out + QStringLiteral("/dangling.3gp")));
        QVERIFY(QDir().mkpath(out + QStringLiteral("/folder.3gp")));
        const auto contents = [&](const QString &name) {
            QFile file(out + QLatin1Char('/') + name);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Both contents are kept from before the run, so the comparison at the end shows any
        // rewriting and not merely that the files still exist.
        const QByteArray wholeBefore = contents(QStringLiteral("whole.3gp"));
        const QByteArray shorterBefore = contents(QStringLiteral("shorter.3gp"));

        const BatchResult result = RunBatch(QStringList{"--skip-existing", "--dest", out} + files);
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        QStringList expected{"skipped\t" + files.at(0) + "\t" + out + "/whole.3gp"};
        for (const QString &name : names.mid(1))
            expected.append("done\t" + sources + '/' + name + ".flv\t" + out + '/' + name +
                            "(new).3gp");
        // Sets are compared, so the test does not depend on the order in which the files finish.
        const QStringList lines = Lines(result.out);
        QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()),
                 QSet<QString>(expected.cbegin(), expected.cend()));
        const QString told = QStringLiteral(
            "vidlark-batch: '%1/%2.3gp' is not skipped: %3; the "
            "file is converted under a new name");
        const QStringList warnings = Lines(result.err);
        // Each leftover has its own reason. For "shorter" the existing output lasts 4 seconds
        // where a conversion of the 8 second source would last 8, so the batch has to compare
        // durations and not only check that the file is readable.
        for (const auto &[name, why] :
             {std::pair{"shorter", "it is 00:00:04 long, the conversion 00:00:08"},
              std::pair{"empty", "it is no media file the encoder can read"},
              std::pair{"noise", "it is no media file the encoder can read"},
              std::pair{"dangling", "it is not a file"}, std::pair{"folder", "it is not a file"}})
            QVERIFY2(warnings.contains(told.arg(out, QLatin1String(name), QLatin1String(why))),
                     qPrintable(result.err));
        // Nothing was written over.
        QCOMPARE(contents(QStringLiteral("whole.3gp")), wholeBefore);
        QCOMPARE(contents(QStringLiteral("shorter.3gp")), shorterBefore);
        QCOMPARE(contents(QStringLiteral("empty.3gp")), QByteArray());
        QCOMPARE(contents(QStringLiteral("noise.3gp")), bytes);
        QVERIFY(QFileInfo(out + QStringLiteral("/dangling.3gp")).isSymLink());
        QVERIFY(QFileInfo(out + QStringLiteral("/folder.3gp")).isDir());
        // The new outputs must be whole 8 second conversions, including the one for "shorter",
        // whose old output remains beside it.
        for (const QString &name : names.mid(1))
            QVERIFY(std::abs(testsupport::probeDuration(out + '/' + name + "(new).3gp") - 8.0) <
                    0.5);
    }

    void interruptLeavesNoPartialOutput_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }

    void interruptLeavesNoPartialOutput()
    {
        QFETCH(int, signalNumber);
        const QString out = Path(QStringLiteral("stopped%1").arg(signalNumber));
        QList<qint64> encoders;
        QList<qint64> ffmpegs;
        qint64 writtenBeforeStop = 0;
        // With two jobs the third file can begin only when one of the first two has ended. c.flv
        // is the short one, so a long conversion should be running when the signal comes.
        const BatchResult result = RunBatch(
            {"--jobs", "2", "--dest", out, Path("long.flv"), Path("c.flv"), Path("b/long.flv")},
            [&](QProcess &batch) {
                // The first sighting of the encoders is kept, and the callback then asks to be
                // called again, because an encoder that has just started has not written anything
                // yet.
                if (encoders.isEmpty()) {
                    encoders = ConversionsOf(batch.processId());
                    return true;
                }
                // Stop only once the encoder has written, so that there is
                // a partial file that must not stay.
                for (const QFileInfo &file : QDir(out).entryInfoList(QDir::Files | QDir::Hidden)) {
                    // Only hidden files and names beginning with "long" count as written. A
                    // finished c.3gp is no sign that a long conversion has begun to write.
                    if (!file.fileName().startsWith(QLatin1String("long")) &&
                        !file.fileName().startsWith(QLatin1Char('.')))
                        continue;
                    writtenBeforeStop += file.size();
                }
                if (writtenBeforeStop == 0)
                    return true;
                // The ffmpeg processes are looked up through their encoders before the signal goes
                // out; once an encoder has ended, its children can no longer be found through it.
                for (const qint64 pid : encoders)
                    ffmpegs += testsupport::ChildProcesses(pid);
                ::kill(pid_t(batch.processId()), signalNumber);
                return false;
            });
        QCOMPARE(result.exitCode, 128 + signalNumber);
        // These three checks keep the test from passing emptily: without processes to wait for, or
        // with nothing written before the stop, the checks that follow would prove nothing.
        QVERIFY(!encoders.isEmpty());
        QVERIFY(!ffmpegs.isEmpty());
        QVERIFY(writtenBeforeStop > 0);
        for (const qint64 pid : encoders + ffmpegs)
            QVERIFY(testsupport::WaitUntilProcessEnded(pid, 5000));
        QVERIFY2(result.err.contains(QStringLiteral("stopped by signal %1").arg(signalNumber)),
                 qPrintable(result.err));
        // The long files were cut short: stopped, and nothing of theirs is
        // left under an output name, nor a leftover hidden file.
        const QStringList lines = Lines(result.out);
        const QStringList longLines = lines.filter(QStringLiteral("long.flv"));
        QVERIFY(!longLines.isEmpty());
        // A long file may have a "stopped" line and no other kind. If b/long.flv was not begun it
        // has no line at all, so one line or two are accepted.
        for (const QString &line : longLines) {
            QVERIFY2(
                line == "stopped\t" + Path("long.flv") || line == "stopped\t" + Path("b/long.flv"),
                qPrintable(line));
        }
        // The summary counts every stopped file apart from the failures.
        const qsizetype stopped =
            lines.filter(QRegularExpression(QStringLiteral("^stopped\t"))).size();
        QVERIFY2(result.err.contains(QStringLiteral(", 0 failed, %1 stopped, ").arg(stopped)),
                 qPrintable(result.err));
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/long.3gp")));
        // b/long.flv shares its base name with long.flv, so its output would have been the "(new)"
        // one.
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/long(new).3gp")));
        // c.flv may or may not have finished before the signal, so an empty folder and one with
        // just c.3gp are both right. Anything else, hidden files included, is a leftover.
        const QStringList left =
            QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(left.isEmpty() || left == QStringList{QStringLiteral("c.3gp")},
                 qPrintable(left.join(QLatin1Char(' '))));
    }

    // A batch killed outright cannot stop its encoders: they end with it
    // and remove what they were writing. An encoder killed outright cannot
    // clean up: the next run that writes into the folder removes its part.
    void killedRunsLeaveNoHiddenParts()
    {
        const QString out = Path(QStringLiteral("killed"));
        const auto parts = [&] {
            return QDir(out).entryList({QStringLiteral(".vidlark-*.part")},
                                       QDir::Files | QDir::Hidden);
        };
        // An encoder of this round has written into a part of its own.
        const auto writing = [&](const QStringList &before) {
            for (const QFileInfo &part : QDir(out).entryInfoList(
                     {QStringLiteral(".vidlark-*.part")}, QDir::Files | QDir::Hidden)) {
                // A part left by an earlier round is not counted, so the batch is killed only
                // after an encoder of this round has really written data.
                if (part.size() > 0 && !before.contains(part.fileName()))
                    return true;
            }
            return false;
        };
        for (int round = 0; round < 20; ++round) {
            // This is true in rounds 3, 7, 11, 15 and 19. The last round has to be one of them,
            // because the check after the loop needs a part that was left behind.
            const bool killEncoder = round % 4 == 3;
            const QStringList before = parts();
            QList<qint64> tools;
            const BatchResult result =
                RunBatch({"--jobs", "2", "--dest", out, Path("long.flv"), Path("long.flv")},
                         [&](QProcess &batch) {
                             if (!writing(before))
                                 return true;
                             // The encoder may end between the look at its part and this one. An
                             // empty list therefore means another try at the next call.
                             const QList<qint64> encoders = ConversionsOf(batch.processId());
                             if (encoders.isEmpty())
                                 return true;
                             tools = encoders;
                             // Held still, the batch cannot see its encoders end
                             // and finish by itself before it is killed.
                             if (killEncoder)
                                 ::kill(pid_t(batch.processId()), SIGSTOP);
                             for (const qint64 pid : encoders) {
                                 // The children are collected before their encoder is killed, for
                                 // afterwards they belong to another parent and would not be
                                 // found.
                                 tools += testsupport::ChildProcesses(pid);
                                 if (killEncoder)
                                     ::kill(pid_t(pid), SIGKILL);
                             }
                             ::kill(pid_t(batch.processId()), SIGKILL);
                             return false;
                         });
            QVERIFY(!tools.isEmpty());
            // SIGKILL cannot be caught, so the exit code must be the -1 that RunBatchThrough
            // leaves for a process ended by a signal. Any other value means that the batch
            // finished before the kill and the round tested nothing.
            QVERIFY2(result.exitCode == -1,
                     qPrintable(QString::number(round) + result.out + result.err));
            // Encoders and their ffmpeg processes must end although nobody is left to stop them.
            // Only after that can the folder be judged, as a living encoder could still write to
            // its part.
            for (const qint64 pid : tools)
                QVERIFY(testsupport::WaitUntilProcessEnded(pid, 10000));
            // Parts an earlier round's killed encoder left went as this
            // round's encoders began; an encoder that was still starting
            // when the batch died removes its part as it ends.
            if (!killEncoder)
                QTRY_VERIFY2_WITH_TIMEOUT(
                    parts().isEmpty(),
                    qPrintable(QString::number(round) + QLatin1Char(' ') + parts().join(' ')),
                    10000);
        }
        // Round 19 killed its encoder, so its part must still be there. This makes sure that the
        // run below has something to remove.
        QVERIFY(!parts().isEmpty());
        // Converting another file into the same folder is enough to clear the old part; the run
        // does not need to know long.flv.
        const BatchResult later = RunBatch({"--dest", out, Path("c.flv")});
        QVERIFY2(later.exitCode == 0, qPrintable(later.out + later.err));
        QCOMPARE(parts(), QStringList());
        // None of the killed runs may have put an unfinished conversion under its final name.
        QVERIFY(!QFileInfo::exists(out + QStringLiteral("/long.3gp")));
    }
};

// This main sets up a QCoreApplication, so the test runs without a display. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(BatchRunTest)
#include "tst_batchrun.moc"
