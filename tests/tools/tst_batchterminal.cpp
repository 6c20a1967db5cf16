// vidlark-batch as a person sees it: in a pseudo-terminal of 80 columns,
// with long file names, its live line fits the terminal and keeps the
// batch's time left, follows a resize, and Ctrl-C typed on the terminal
// stops the running files as stopped, with exit status 130.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wchar.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <functional>
#include <vector>

#include "terminaltext.h"
#include "testmedia.h"
#include "testpaths.h"

namespace {

// The batch on the other side of a pseudo-terminal, and all it wrote.
class TerminalSession {
public:
    ~TerminalSession()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }

    bool start(const QString &program, const QStringList &arguments, const QString &workingDir,
               const QString &home, int columns)
    {
        // Everything the child needs is made before the fork: after it only
        // async-signal-safe calls are allowed.
        std::vector<QByteArray> argStore{QFile::encodeName(program)};
        for (const QString &argument : arguments)
            argStore.push_back(QFile::encodeName(argument));
        std::vector<char *> argv;
        for (QByteArray &argument : argStore)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> envStore;
        for (char **variable = environ; *variable; ++variable) {
            const QByteArray entry(*variable);
            if (!entry.startsWith("HOME=") && !entry.startsWith("XDG_CONFIG_HOME=") &&
                !entry.startsWith("TERM="))
                envStore.push_back(entry);
        }
        envStore.push_back("HOME=" + QFile::encodeName(home));
        envStore.push_back("TERM=xterm");
        std::vector<char *> envp;
        for (QByteArray &entry : envStore)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const QByteArray dir = QFile::encodeName(workingDir);

        winsize size = {};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(columns);
        m_pid = ::forkpty(&m_master, nullptr, nullptr, &size);
        if (m_pid == 0) {
            if (::chdir(dir.constData()) != 0)
                _exit(127);
            ::execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return m_pid > 0;
    }

    void resize(int columns)
    {
        winsize size = {};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(m_master, TIOCSWINSZ, &size);
    }

    // Types on the terminal, as a person at the keyboard would.
    void type(const QByteArray &keys)
    {
        [[maybe_unused]] const ssize_t written = ::write(m_master, keys.constData(), keys.size());
    }

    // Reads what the batch writes until `done` holds or `timeoutMs` passed.
    bool readUntil(const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n > 0)
                    m_transcript.append(buffer, n);
            }
            if (!m_ended) {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_ended = true;
                    m_status = status;
                }
            }
        }
        return true;
    }

    void readFor(int ms)
    {
        readUntil([] { return false; }, ms);
    }

    bool waitForEnd(int timeoutMs)
    {
        // Reads on after the end, until the terminal has nothing more.
        if (!readUntil([this] { return m_ended; }, timeoutMs))
            return false;
        readFor(300);
        return true;
    }

    const QByteArray &transcript() const { return m_transcript; }
    pid_t pid() const { return m_pid; }
    int exitStatus() const { return m_ended && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }

private:
    pid_t m_pid = -1;
    int m_master = -1;
    bool m_ended = false;
    int m_status = 0;
    QByteArray m_transcript;
};

// The pieces of text the batch wrote from the start of a screen line:
// cut at every carriage return and newline, with the erase-to-end-of-line
// sequences taken out.
QStringList ScreenPieces(const QByteArray &transcript)
{
    QString text = QString::fromUtf8(transcript);
    text.remove(QStringLiteral("\033[K"));
    return text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
}

const QRegularExpression kLiveLineEnd(
    QStringLiteral("batch \\d+/\\d+, (\\d\\d:\\d\\d:\\d\\d|--:--:--) left$"));

// The live lines among the pieces: everything the batch redraws in place.
QStringList LiveLines(const QByteArray &transcript)
{
    QStringList lines;
    for (const QString &piece : ScreenPieces(transcript)) {
        if (piece.contains(QStringLiteral(" left")) && !piece.startsWith(QStringLiteral("done ")))
            lines.append(piece);
    }
    return lines;
}

// Columns the text takes on a terminal, as the C library counts them under
// a UTF-8 locale (the count terminals follow).
int TerminalColumns(const QString &text)
{
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    const locale_t previous = uselocale(utf8);
    const std::wstring wide = text.toStdWString();
    const int columns = ::wcswidth(wide.c_str(), wide.size());
    uselocale(previous);
    freelocale(utf8);
    return columns;
}

}  // namespace

class BatchTerminalTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QStringList m_sources;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("home"))));
        // Twenty minutes: still running on a fast machine when the test has
        // looked at live lines, resized and typed; and names far longer
        // than a terminal line.
        testsupport::ClipSpec clip;
        clip.seconds = 60;
        clip.size = QSize(640, 480);
        const QString first = m_dir.filePath(
            QStringLiteral("our-summer-holiday-at-the-seaside-with-the-whole-family-and-"
                           "the-neighbours-dog-part-01.flv"));
        QVERIFY(testsupport::makeRepeatedClip(first, clip, 20));
        const QString second =
            QString(first).replace(QStringLiteral("-01.flv"), QStringLiteral("-02.flv"));
        QVERIFY(QFile::copy(first, second));
        m_sources = QStringList{first, second};
    }

    void liveLineFitsAndCtrlCStops()
    {
        TerminalSession terminal;
        const QString out = m_dir.filePath(QStringLiteral("out"));
        QVERIFY(terminal.start(testsupport::programDir() + QStringLiteral("/vidlark-batch"),
                               QStringList{"--jobs", "2", "--dest", out} + m_sources, m_dir.path(),
                               m_dir.filePath(QStringLiteral("home")), 80));

        // The batch's time left appears once both files have made progress.
        QString bothRunning;
        const auto batchTimeKnown = [&terminal, &bothRunning] {
            for (const QString &line : LiveLines(terminal.transcript())) {
                if (line.contains(QRegularExpression(
                        QStringLiteral("batch 0/2, \\d\\d:\\d\\d:\\d\\d left$"))) &&
                    line.count(QStringLiteral("% ")) == 2) {
                    bothRunning = line;
                    return true;
                }
            }
            return false;
        };
        QVERIFY2(terminal.readUntil(batchTimeKnown, 120000), terminal.transcript().constData());
        const QStringList wide = LiveLines(terminal.transcript());
        for (const QString &line : wide) {
            QVERIFY2(DisplayWidth(line) < 80, qPrintable(line));
            QVERIFY2(line.contains(kLiveLineEnd), qPrintable(line));
        }
        // Both names are there, shortened in their middle.
        QVERIFY2(bothRunning.startsWith(QStringLiteral("our-")) &&
                     bothRunning.contains(QStringLiteral("01.flv ")) &&
                     bothRunning.contains(QStringLiteral("02.flv ")) &&
                     bothRunning.contains(QStringLiteral("…")),
                 qPrintable(bothRunning));

        // A narrower terminal: the next live lines fit it.
        const qsizetype seen = terminal.transcript().size();
        terminal.resize(50);
        const auto narrowLineShown = [&] {
            for (const QString &line : LiveLines(terminal.transcript().mid(seen))) {
                if (DisplayWidth(line) < 50)
                    return true;
            }
            return false;
        };
        QVERIFY2(terminal.readUntil(narrowLineShown, 20000), terminal.transcript().constData());
        // Lines drawn before the batch heard of the resize may still come
        // in with the first narrow one; from then on every line is narrow.
        const qsizetype narrowFrom = terminal.transcript().size();
        terminal.readFor(1500);
        const QStringList narrow = LiveLines(terminal.transcript().mid(narrowFrom));
        QVERIFY(!narrow.isEmpty());
        for (const QString &line : narrow) {
            QVERIFY2(DisplayWidth(line) < 50, qPrintable(line));
            QVERIFY2(line.contains(kLiveLineEnd), qPrintable(line));
        }

        // Ctrl-C on the terminal reaches the batch and its encoders alike.
        const qsizetype beforeStop = terminal.transcript().size();
        terminal.type("\x03");
        QVERIFY(terminal.waitForEnd(30000));
        QCOMPARE(terminal.exitStatus(), 130);
        const QStringList closing = ScreenPieces(terminal.transcript().mid(beforeStop));
        for (const QString &source : m_sources)
            QVERIFY2(closing.contains(QStringLiteral("stopped ") + source),
                     terminal.transcript().mid(beforeStop).constData());
        QVERIFY2(closing.contains(QStringLiteral(
                     "vidlark-batch: stopped by signal 2; 0 converted, 0 failed, 2 stopped, "
                     "0 not started")),
                 terminal.transcript().mid(beforeStop).constData());
        QVERIFY(closing.filter(QRegularExpression(QStringLiteral("^failed"))).isEmpty());
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A name with an escape sequence, a bell and a carriage return reaches
    // the terminal as text on every line that names it: the closing line,
    // the summary's neighbours, the warnings on standard error.
    void namesCannotActOnTheTerminal()
    {
        const QString name = m_dir.filePath(QStringLiteral("wild\x1b[2J\x07\rname.flv"));
        TerminalSession terminal;
        QVERIFY(terminal.start(testsupport::programDir() + QStringLiteral("/vidlark-batch"),
                               {"--dest", m_dir.filePath("wild-out"), name, name}, m_dir.path(),
                               m_dir.filePath(QStringLiteral("home")), 80));
        QVERIFY(terminal.waitForEnd(30000));
        QCOMPARE(terminal.exitStatus(), 1);
        const QByteArray said = terminal.transcript();
        const QByteArray shown =
            QFile::encodeName(m_dir.filePath(QStringLiteral("wild?[2J??name.flv")));
        QVERIFY2(said.contains("failed  " + shown + ": "), said.constData());
        QVERIFY2(said.contains("vidlark-batch: '" + shown + "' is given more than once"),
                 said.constData());
        QVERIFY(!said.contains("\x1b[2J"));
        QVERIFY(!said.contains('\x07'));
    }

    // A list typed on the terminal: Ctrl-C while the batch waits for it
    // stops the batch, as it would stop a running conversion.
    void ctrlCWhileTheListIsTyped()
    {
        TerminalSession terminal;
        QVERIFY(terminal.start(testsupport::programDir() + QStringLiteral("/vidlark-batch"),
                               {"--files-from", "-", "--dest", m_dir.filePath("typed")},
                               m_dir.path(), m_dir.filePath(QStringLiteral("home")), 80));
        terminal.type(m_sources.first().toUtf8() + "\n");
        // The batch waits for the rest of the list on a thread of its own.
        const auto readerStarted = [&terminal] {
            return QDir(QStringLiteral("/proc/%1/task").arg(terminal.pid()))
                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                       .size() >= 2;
        };
        QVERIFY(terminal.readUntil(readerStarted, 20000));
        terminal.type("\x03");
        QVERIFY(terminal.waitForEnd(10000));
        QCOMPARE(terminal.exitStatus(), 130);
        QVERIFY2(terminal.transcript().contains("stopped by signal 2 while reading the list"),
                 terminal.transcript().constData());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("typed")));
    }

    // The terminal's own count of columns, with names of emoji two columns
    // wide each, on a terminal of 80, of 40 and of no reported width: every
    // live line fits on one screen line, at least one running file is shown,
    // and a terminal that says 0 columns gets the 80-column line.
    void liveLineFitsTerminalsOfEveryWidth_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("width");      // what the lines must fit
        QTest::addColumn<QString>("start");  // of the last line
        QTest::addColumn<QString>("shown");
        QTest::newRow("80 columns, emoji names") << 80 << 80 << "🚀"
                                                 << "% | ";
        // Which piece of the name stays depends on the width the figures
        // leave it.
        QTest::newRow("40 columns, two files") << 40 << 40 << ""
                                               << "% | +1 more | ";
        QTest::newRow("reports 0 columns") << 0 << 80 << "🚀"
                                           << "% | ";
    }

    void liveLineFitsTerminalsOfEveryWidth()
    {
        QFETCH(int, columns);
        QFETCH(int, width);
        QFETCH(QString, start);
        QFETCH(QString, shown);
        const QString folder = m_dir.filePath(QStringLiteral("emoji %1").arg(columns));
        QVERIFY(QDir().mkpath(folder));
        QStringList sources;
        for (const QString &ending : {QStringLiteral("01"), QStringLiteral("02")}) {
            const QString name = folder + QStringLiteral("/🚀✅⚡☕ launch party ☕⚡✅🚀 ") +
                                 QStringLiteral("🎉").repeated(12) + ending + QStringLiteral(".flv");
            QCOMPARE(::link(QFile::encodeName(m_sources.first()).constData(),
                            QFile::encodeName(name).constData()),
                     0);
            sources.append(name);
        }
        TerminalSession terminal;
        QVERIFY(terminal.start(testsupport::programDir() + QStringLiteral("/vidlark-batch"),
                               QStringList{"--jobs", "2", "--dest", folder + "/out"} + sources,
                               m_dir.path(), m_dir.filePath(QStringLiteral("home")), columns));
        // Both files have made progress and the batch knows its time left.
        const auto bothRunning = [&terminal] {
            for (const QString &line : LiveLines(terminal.transcript())) {
                if (line.contains(
                        QRegularExpression(QStringLiteral("0/2, \\d\\d:\\d\\d:\\d\\d left$"))))
                    return true;
            }
            return false;
        };
        QVERIFY2(terminal.readUntil(bothRunning, 120000), terminal.transcript().constData());
        terminal.readFor(1500);
        const QStringList lines = LiveLines(terminal.transcript());
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            QVERIFY2(TerminalColumns(line) > 0 && TerminalColumns(line) < width, qPrintable(line));
            QVERIFY2(line.endsWith(QStringLiteral(" left")), qPrintable(line));
        }
        const QString last = lines.last();
        QVERIFY2(
            last.startsWith(start) && last.contains(QStringLiteral("…")) && last.contains(shown),
            qPrintable(last));

        terminal.type("\x03");
        QVERIFY(terminal.waitForEnd(30000));
        QCOMPARE(terminal.exitStatus(), 130);
    }
};

QTEST_GUILESS_MAIN(BatchTerminalTest)
#include "tst_batchterminal.moc"
