/*
 * Runs PreviewPlayer with DISPLAY unset, using a copy of /bin/sleep named "preview" as a tool that
 * lives but opens no window. The search has to end with a single negative answer, the keys must be
 * refused, and endAll() must still end the process.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "previewplayer.h"
#include "processtable.h"

using namespace vidlark;

// The program started without an X display (or on another platform
// plugin): the player still starts, no window is ever found, and nothing
// crashes.
class TestPreviewPlayerNoDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void looksFailAndPlayerCanBeEnded();
};

void TestPreviewPlayerNoDisplay::initTestCase()
{
    // Done before any player exists, so that neither the player nor the tool it starts inherits a
    // display.
    qunsetenv("DISPLAY");
}

void TestPreviewPlayerNoDisplay::looksFailAndPlayerCanBeEnded()
{
    QTemporaryDir folder;
    const QString tool = folder.filePath(QStringLiteral("preview"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), tool));
    QVERIFY(QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner));

    PreviewPlayer player(folder.path());
    QSignalSpy finished(&player, &PreviewPlayer::lookFinished);
    // Host window 0 and only 3 looks, so the negative answer comes well within the wait below.
    QVERIFY(player.start(ToolCommand{tool, {QStringLiteral("60")}, {}}, 0, 3));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(player.window(), quintptr(0));
    QVERIFY(!player.sendPauseKey());
    QVERIFY(!player.sendQuitKey());

    player.endAll();
    QVERIFY(player.process()->waitForFinished(5000));
    QVERIFY(FindProcessesByName(folder.path(), QStringLiteral("preview")).isEmpty());
}

QTEST_GUILESS_MAIN(TestPreviewPlayerNoDisplay)

#include "tst_previewplayer_nodisplay.moc"
