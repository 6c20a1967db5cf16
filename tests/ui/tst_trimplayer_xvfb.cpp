// The Trim dialog's own player, the real one, under a window manager: it
// plays and stays embedded although its window takes the focus when it
// appears, it fills the panel, and a trip to another program's window
// neither ends it nor throws away what was typed.
#include <xcb/xcb.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "dialogs/Trimwindow.h"
#include "areas/editing/dialogarea.h"
#include "formfixture.h"
#include "mainwindow/mainfrm.h"
#include "modaldriver.h"
#include "areas/preview/previewarea.h"
#include "previewplayer.h"
#include "previewtestsupport.h"
#include "processtable.h"
#include "skin/programicon.h"
#include "skin/selectionslider.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "testmedia.h"
#include "skin/timeboxedit.h"
#include "tools/toolcommand.h"
#include "xview.h"

using namespace previewtest;
using modaltest::whenModal;

namespace {

bool TrimPlaying(TtrimFrm &trim)
{
    return trim.pauseBtn->isVisible() && trim.pauseBtn->isEnabled() && !trim.playBtn->isVisible() &&
           trim.tickerRunning();
}

}  // namespace

class TrimPlayerXvfbTest : public QObject {
    Q_OBJECT
private:
    QProcess m_windowManager;
    QTemporaryDir m_work;
    QString m_program;
    QString m_clip;  // 60 s
    QString m_out;

    TForm1 &show(FormFixture &f)
    {
        UseProgramFolder(f, m_program);
        TForm1 &form = f.make();
        form.show();
        return form;
    }

private slots:
    void initTestCase()
    {
        m_windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY2(m_windowManager.waitForStarted(), "openbox is needed");
        QTRY_VERIFY_WITH_TIMEOUT(XView().hasWindowManager(), 20000);
        PlayerWork made;
        QVERIFY(MakePlayerWork(m_work, &made));
        m_program = made.program;
        m_out = made.out;
        m_clip = m_work.filePath(QStringLiteral("clip.flv"));
        QVERIFY(testsupport::makeClip(m_clip, SilentClip(60)));
    }

    void cleanupTestCase()
    {
        m_windowManager.terminate();
        m_windowManager.waitForFinished();
    }

    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(Players(m_program).isEmpty(), 5000); }

    void trimPlayerPlaysWholeAndSurvivesFocusChanges()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        AddRow(form, m_clip, QStringLiteral("00:01:00"), m_out + QStringLiteral("/clip.3gp"));

        bool checked = false;
        whenModal(
            [&](QDialog *dialog) {
                auto *trim = qobject_cast<TtrimFrm *>(dialog);
                QVERIFY(trim);
                QVERIFY(QTest::qWaitForWindowActive(trim));
                trim->playBtn->click();
                QTRY_VERIFY_WITH_TIMEOUT(TrimPlaying(*trim), 20000);

                XView x;
                const quint32 panel = quint32(trim->playpanel->winId());
                const QList<quint32> embedded = x.childrenOf(panel);
                QCOMPARE(embedded.size(), 1);
                QCOMPARE(x.geometryOf(embedded.first()),
                         QRect(QPoint(0, 0), trim->playpanel->size()));
                const QList<qint64> players = Players(m_program);
                QCOMPARE(players.size(), 1);

                // Three ticks later the same player still plays in the panel.
                const int from = trim->TrackBar1->value();
                QTRY_VERIFY_WITH_TIMEOUT(trim->TrackBar1->value() >= from + 3, 15000);
                QVERIFY(TrimPlaying(*trim));
                QCOMPARE(x.childrenOf(panel), embedded);
                QCOMPARE(Players(m_program), players);

                // An edit not yet confirmed, then another program's window
                // takes the focus and gives it back.
                trim->startBtn->click();
                const QString start = trim->edit1->text();
                QVERIFY(start != QStringLiteral("00:00:00"));
                const quint32 other = x.showForeignWindow(QRect(500, 400, 80, 60));
                QTRY_VERIFY_WITH_TIMEOUT(x.focus(other), 10000);
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == nullptr, 10000);
                trim->activateWindow();
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == trim, 10000);
                QCOMPARE(trim->edit1->text(), start);
                QVERIFY(TrimPlaying(*trim));
                QCOMPARE(Players(m_program), players);
                checked = true;
                trim->BitBtn3->click();
            },
            30000);
        form.dialogArea().trimBtnClick();
        QVERIFY(checked);
        // OK stored the typed start; the player went with the dialog.
        QVERIFY(form.jobs().item(0)->record().StartTime != QStringLiteral("00:00:00"));
        QTRY_VERIFY_WITH_TIMEOUT(Players(m_program).isEmpty(), 5000);
    }

    // A dialog carries the program's own icon, for window managers that
    // cannot tie it to the desktop entry.
    void everyWindowCarriesTheProgramIcon()
    {
        InstallProgramIcon();
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        AddRow(form, m_clip, QStringLiteral("00:01:00"), m_out + QStringLiteral("/clip.3gp"));
        XView x;
        bool checked = false;
        whenModal(
            [&](QDialog *dialog) {
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                const QList<QSize> sizes = x.iconSizesOf(quint32(dialog->winId()));
                QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)),
                         qPrintable(QString::number(sizes.size())));
                checked = true;
                dialog->reject();
            },
            30000);
        form.dialogArea().trimBtnClick();
        QVERIFY(checked);
    }

    // Trim opened while the main preview's window is still being looked for:
    // that player is ended, and the preview shows it has none.
    void trimStopsAMainPlayerStillBeingLookedFor()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        AddRow(form, m_clip, QStringLiteral("00:01:00"), m_out + QStringLiteral("/clip.3gp"));
        form.previewBtn->click();
        QVERIFY(form.previewArea().hasPlayerOrIsLooking());
        QVERIFY(!form.previewArea().hasPlayer());

        bool opened = false;
        whenModal(
            [&](QDialog *dialog) {
                opened = true;
                // Long enough for the main player's window to have come.
                QTest::qWait(3000);
                QVERIFY(!form.previewArea().hasPlayer());
                QVERIFY(XView().childrenOf(quint32(form.playpanel->winId())).isEmpty());
                dialog->reject();
            },
            30000);
        form.dialogArea().trimBtnClick();
        QVERIFY(opened);
        QVERIFY(Players(m_program).isEmpty());
        QVERIFY(!form.previewArea().hasPlayerOrIsLooking());
        QVERIFY(form.previewBtn->isVisible() && form.previewBtn->isEnabled());
        QVERIFY(!form.stopBtn->isEnabled());
    }

    // Released with several rows and none selected: no new player can
    // start, and the old one must not play on out of reach.
    void seekReleaseWithoutARowEndsThePlayer()
    {
        FormFixture f;
        TForm1 &form = show(f);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        AddRow(form, m_clip, QStringLiteral("00:01:00"), m_out + QStringLiteral("/a.3gp"));
        AddRow(form, m_clip, QStringLiteral("00:01:00"), m_out + QStringLiteral("/b.3gp"));
        form.jobs().item(0)->setSelected(true);
        QSignalSpy looks(&form.previewArea().player(), &vidlark::PreviewPlayer::lookFinished);
        form.previewBtn->click();
        QVERIFY(looks.wait(20000));
        QVERIFY(looks.first().first().toBool());
        QCOMPARE(Players(m_program).size(), 1);

        form.listview->clearSelection();
        const QPoint middle(form.TrackBar1->width() / 2, form.TrackBar1->height() / 2);
        SendToBar(form.TrackBar1, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        form.TrackBar1->setValue(30);
        SendToBar(form.TrackBar1, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            f.prompter.shown, QStringList{QStringLiteral("First select a file in the filelist!")},
            5000);
        QTRY_VERIFY_WITH_TIMEOUT(Players(m_program).isEmpty(), 5000);
        QVERIFY(!form.previewArea().hasPlayerOrIsLooking());
        QVERIFY(form.previewBtn->isVisible() && form.previewBtn->isEnabled());
        QVERIFY(!form.pauseBtn->isVisible());
        QVERIFY(!form.stopBtn->isEnabled());
    }
};

QTEST_MAIN(TrimPlayerXvfbTest)
#include "tst_trimplayer_xvfb.moc"
