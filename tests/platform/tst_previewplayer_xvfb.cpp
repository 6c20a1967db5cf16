#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "previewplayer.h"
#include "processtable.h"
#include "settings/accesstoken.h"
#include "testmedia.h"
#include "testpaths.h"
#include "xview.h"

using namespace vidlark;

namespace {

const int kLooksToFind = 200;  // 10 s: a loaded machine starts ffplay slowly

bool IsGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const QByteArray state = text.mid(text.lastIndexOf(')') + 2, 1);
    return state == "Z" || state == "X";
}

bool CopyExecutable(const QString &from, const QString &to)
{
    return QFile::copy(from, to) &&
           QFile::setPermissions(to, QFile::permissions(to) | QFile::ExeOwner);
}

}  // namespace

// Runs on a bare X server and again under a window manager, which frames
// the player's window and must be made to let go of it.
class TestPreviewPlayer : public QObject {
    Q_OBJECT
public:
    explicit TestPreviewPlayer(bool underWindowManager) : m_underWindowManager(underWindowManager)
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void embedsPlayerWindowIntoHost();
    void pauseKeyFreezesAndResumesPicture();
    void quitKeyEndsPlayer();
    void endAllLeavesNoPlayer();
    void newStartEndsOldPlayer();
    void windowThatNeverOpensEndsLooking();
    void playerThatCannotStart();
    void embedsUnderAWaylandSession();

private:
    ToolCommand playerCommand() const;
    // Starts the player and waits for its window; false when not found.
    bool startAndEmbed(PreviewPlayer &player);

    bool m_underWindowManager;
    QProcess m_windowManager;
    QTemporaryDir m_work;
    QString m_programDir;
    QString m_clip;
    std::unique_ptr<QWidget> m_window;
    QWidget *m_panel = nullptr;
    // A window of another program with the same title, which must never be
    // taken for the player's.
    std::unique_ptr<QWidget> m_decoy;
    std::unique_ptr<PreviewPlayer> m_player;
};

void TestPreviewPlayer::initTestCase()
{
    if (m_underWindowManager) {
        m_windowManager.start(QStringLiteral("openbox"), {});
        if (!m_windowManager.waitForStarted())
            QSKIP("openbox is not installed");
        QTRY_VERIFY_WITH_TIMEOUT(XView().hasWindowManager(), 20000);
    } else {
        QVERIFY2(!XView().hasWindowManager(), "expected a bare X server");
    }
    QVERIFY(m_work.isValid());
    // The tool runs from a program folder of this test alone, so ending
    // players by name never reaches players of other tests running at the
    // same time.
    m_programDir = m_work.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(m_programDir + QStringLiteral("/Config")));
    const QString tool = testsupport::programDir() + QStringLiteral("/preview");
    QVERIFY2(QFile::exists(tool), "build the preview tool first");
    QVERIFY(CopyExecutable(tool, m_programDir + QStringLiteral("/preview")));
    QVERIFY(QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/Config/tools.ini"),
                        m_programDir + QStringLiteral("/Config/tools.ini")));
    QVERIFY(!ReadAccessToken(m_programDir).isEmpty());

    m_clip = m_work.filePath(QStringLiteral("clip.flv"));
    testsupport::ClipSpec clipSpec;
    clipSpec.seconds = 60;
    clipSpec.audio = false;  // no sound device under Xvfb
    QVERIFY(testsupport::makeClip(m_clip, clipSpec));

    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Vidlark"));
    m_window->resize(400, 300);
    m_panel = new QWidget(m_window.get());
    m_panel->setGeometry(20, 20, 263, 196);
    m_panel->winId();  // a native window to host the player
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    m_decoy = std::make_unique<QWidget>();
    m_decoy->setWindowTitle(QStringLiteral("Preview"));
    m_decoy->resize(100, 100);
    m_decoy->move(600, 0);
    m_decoy->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_decoy.get()));
}

void TestPreviewPlayer::cleanupTestCase()
{
    m_decoy.reset();
    m_window.reset();
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        m_windowManager.waitForFinished();
    }
}

void TestPreviewPlayer::cleanup()
{
    if (m_player)
        m_player->endAll();
    m_player.reset();
    QVERIFY(FindProcessesByName(m_programDir, QStringLiteral("preview")).isEmpty());
}

ToolCommand TestPreviewPlayer::playerCommand() const
{
    ToolCommand command;
    command.program = m_programDir + QStringLiteral("/preview");
    command.arguments = {ReadAccessToken(m_programDir), QStringLiteral("-ss"),
                         QStringLiteral("0"),           QStringLiteral("-x"),
                         QStringLiteral("320"),         QStringLiteral("-y"),
                         QStringLiteral("240"),         m_clip};
    return command;
}

bool TestPreviewPlayer::startAndEmbed(PreviewPlayer &player)
{
    QSignalSpy finished(&player, &PreviewPlayer::lookFinished);
    if (!player.start(playerCommand(), m_panel->winId(), kLooksToFind))
        return false;
    if (!finished.wait(kLooksToFind * PreviewPlayer::lookIntervalMs() + 5000))
        return false;
    return finished.count() == 1 && finished.first().first().toBool();
}

void TestPreviewPlayer::embedsPlayerWindowIntoHost()
{
    m_player = std::make_unique<PreviewPlayer>(m_programDir);
    QVERIFY(startAndEmbed(*m_player));

    XView x;
    const quint32 window = quint32(m_player->window());
    QVERIFY(window != 0);
    // The whole player window, so the whole picture, fills the panel.
    const QRect panel(QPoint(0, 0), m_panel->size());
    QCOMPARE(x.parentOf(window), quint32(m_panel->winId()));
    QCOMPARE(x.geometryOf(window), panel);
    // And it stays there: neither the player nor a window manager takes it
    // back or moves it.
    QTest::qWait(1500);
    QCOMPARE(x.parentOf(window), quint32(m_panel->winId()));
    QCOMPARE(x.geometryOf(window), panel);
    // The window is ffplay's, a child of the started tool, not the decoy.
    const qint64 owner = x.processOf(window);
    QVERIFY(owner != 0);
    QVERIFY(owner != m_player->process()->processId());
    QCOMPARE(ParentProcessId(owner), m_player->process()->processId());
}

void TestPreviewPlayer::pauseKeyFreezesAndResumesPicture()
{
    m_player = std::make_unique<PreviewPlayer>(m_programDir);
    QVERIFY(startAndEmbed(*m_player));
    XView x;
    const quint32 panel = quint32(m_panel->winId());
    const auto pictureMoves = [&] {
        const QByteArray before = x.capture(panel);
        QTest::qWait(1000);
        const QByteArray after = x.capture(panel);
        return !before.isEmpty() && before != after;
    };
    // The first pictures may take a moment on a loaded machine.
    const auto pictureStartsMoving = [&](int tries) {
        for (int i = 0; i < tries; ++i) {
            if (pictureMoves())
                return true;
        }
        return false;
    };

    QVERIFY(pictureStartsMoving(10));
    QVERIFY(m_player->sendPauseKey());
    QTest::qWait(300);
    QVERIFY(!pictureMoves());
    QVERIFY(!pictureMoves());

    QVERIFY(m_player->sendPauseKey());
    QVERIFY(pictureStartsMoving(5));
}

void TestPreviewPlayer::quitKeyEndsPlayer()
{
    m_player = std::make_unique<PreviewPlayer>(m_programDir);
    QVERIFY(startAndEmbed(*m_player));
    const qint64 ffplay = XView().processOf(quint32(m_player->window()));
    QVERIFY(ffplay != 0);

    QVERIFY(m_player->sendQuitKey());
    QProcess *tool = m_player->process();
    QTRY_VERIFY_WITH_TIMEOUT(tool->state() == QProcess::NotRunning, 10000);
    QCOMPARE(tool->exitStatus(), QProcess::NormalExit);
    QTRY_VERIFY(IsGone(ffplay));
}

void TestPreviewPlayer::endAllLeavesNoPlayer()
{
    m_player = std::make_unique<PreviewPlayer>(m_programDir);
    QVERIFY(startAndEmbed(*m_player));
    const qint64 ffplay = XView().processOf(quint32(m_player->window()));
    QVERIFY(ffplay != 0);

    m_player->endAll();
    QCOMPARE(m_player->window(), quintptr(0));
    QVERIFY(!m_player->sendQuitKey());
    QVERIFY(FindProcessesByName(m_programDir, QStringLiteral("preview")).isEmpty());
    // The tool takes its ffplay with it.
    QTRY_VERIFY_WITH_TIMEOUT(IsGone(ffplay), 5000);
}

void TestPreviewPlayer::newStartEndsOldPlayer()
{
    m_player = std::make_unique<PreviewPlayer>(m_programDir);
    QVERIFY(startAndEmbed(*m_player));
    const qint64 firstTool = m_player->process()->processId();

    QVERIFY(startAndEmbed(*m_player));
    QVERIFY(IsGone(firstTool));
    // The embedded window is the new player's (window ids are reused, so
    // the owner tells).
    const qint64 owner = XView().processOf(quint32(m_player->window()));
    QCOMPARE(ParentProcessId(owner), m_player->process()->processId());
    QCOMPARE(FindProcessesByName(m_programDir, QStringLiteral("preview")),
             QList<qint64>{m_player->process()->processId()});
}

void TestPreviewPlayer::windowThatNeverOpensEndsLooking()
{
    // A "player" that runs but never shows a window, while another
    // program's window titled "Preview" (the decoy) is on the screen.
    QTemporaryDir folder;
    QVERIFY(
        CopyExecutable(QStringLiteral("/bin/sleep"), folder.filePath(QStringLiteral("preview"))));
    PreviewPlayer player(folder.path());
    QSignalSpy finished(&player, &PreviewPlayer::lookFinished);

    ToolCommand command{folder.filePath(QStringLiteral("preview")), {QStringLiteral("60")}, {}};
    QVERIFY(player.start(command, m_panel->winId(), 10));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(player.window(), quintptr(0));
    QVERIFY(!player.sendPauseKey());
    // No further answers after the last look.
    QTest::qWait(200);
    QCOMPARE(finished.count(), 1);

    QProcess *process = player.process();
    QCOMPARE(process->state(), QProcess::Running);
    player.endAll();
    QVERIFY(process->waitForFinished(5000));
    QVERIFY(FindProcessesByName(folder.path(), QStringLiteral("preview")).isEmpty());
}

void TestPreviewPlayer::playerThatCannotStart()
{
    PreviewPlayer player(m_programDir);
    QSignalSpy finished(&player, &PreviewPlayer::lookFinished);
    ToolCommand command{m_work.filePath(QStringLiteral("missing/preview")), {}, {}};
    QVERIFY(!player.start(command, m_panel->winId(), 5));
    QTest::qWait(400);
    QCOMPARE(finished.count(), 0);
}

void TestPreviewPlayer::embedsUnderAWaylandSession()
{
    // A Wayland desktop where SDL is told to prefer Wayland; there is no
    // compositor here, so only a player shown through X11 can appear.
    const QByteArray waylandBefore = qgetenv("WAYLAND_DISPLAY");
    const QByteArray driverBefore = qgetenv("SDL_VIDEODRIVER");
    qputenv("WAYLAND_DISPLAY", "wayland-vidlark-test");
    qputenv("SDL_VIDEODRIVER", "wayland");
    m_player = std::make_unique<PreviewPlayer>(m_programDir);
    const bool embedded = startAndEmbed(*m_player);
    qputenv("WAYLAND_DISPLAY", waylandBefore);
    qputenv("SDL_VIDEODRIVER", driverBefore);
    if (waylandBefore.isNull())
        qunsetenv("WAYLAND_DISPLAY");
    if (driverBefore.isNull())
        qunsetenv("SDL_VIDEODRIVER");
    QVERIFY(embedded);
    QCOMPARE(XView().parentOf(quint32(m_player->window())), quint32(m_panel->winId()));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestPreviewPlayer bare(false);
    TestPreviewPlayer managed(true);
    const int bareFailures = QTest::qExec(&bare, argc, argv);
    return bareFailures + QTest::qExec(&managed, argc, argv);
}

#include "tst_previewplayer_xvfb.moc"
