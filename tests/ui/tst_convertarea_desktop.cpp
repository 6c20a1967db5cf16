// What the desktop shows of a run: the dock's progress while it lasts and
// a notification at its end for a user who is not looking at the window.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "convertfixture.h"
#include "testmedia.h"

using namespace vidlark;
using namespace converttest;

namespace {

// The fraction and rows left of each "progress" entry.
QList<QPair<double, int>> ProgressSteps(const QStringList &entries)
{
    QList<QPair<double, int>> steps;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(' '));
        if (parts.size() == 3 && parts.first() == QLatin1String("progress"))
            steps.append({parts.at(1).toDouble(), parts.at(2).toInt()});
    }
    return steps;
}

}  // namespace

class ConvertAreaDesktopTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_media;
    QString m_clip;

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        m_clip = m_media.filePath(QStringLiteral("clip.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 3;
        QVERIFY(testsupport::makeClip(m_clip, clipSpec));
    }

    // Three rows, the second one's source gone: the dock counts down to
    // the end, and the notification tells two converted and one failed;
    // its action opens the destination folder.
    void inactiveWindowGetsWordOfTheEnd()
    {
        const QString doomed = m_media.filePath(QStringLiteral("doomed.flv"));
        QVERIFY(QFile::copy(m_clip, doomed));
        ConvertFixture x;
        QVERIFY(x.add({m_clip, doomed, m_clip}));
        QVERIFY(QFile::remove(doomed));
        QVERIFY(!x.form->isActiveWindow());

        QVERIFY(x.runQueue());
        QCOMPARE(x.status(1), statusFailed());
        QCOMPARE(x.desktop.announcements, (QList<QPair<int, int>>{{2, 1}}));

        QCOMPARE(x.desktop.progress.last(), QStringLiteral("clear"));
        const QList<QPair<double, int>> steps = ProgressSteps(x.desktop.progress);
        QVERIFY(steps.size() >= 4);
        QCOMPARE(steps.first(), (QPair<double, int>{0.0, 3}));
        QCOMPARE(steps.last(), (QPair<double, int>{1.0, 0}));
        for (qsizetype i = 1; i < steps.size(); ++i) {
            QVERIFY2(steps.at(i).first >= steps.at(i - 1).first,
                     qPrintable(x.desktop.progress.join('|')));
            QVERIFY2(steps.at(i).second <= steps.at(i - 1).second,
                     qPrintable(x.desktop.progress.join('|')));
            QVERIFY(steps.at(i).first <= 1.0);
        }

        x.f.openedUrls.clear();
        x.desktop.chooseOpenFolder();
        QCOMPARE(x.f.openedUrls, QList<QUrl>{QUrl::fromLocalFile(x.out.path())});
    }

    // Start pressed again after rows were converted counts only the rows
    // this run converts, beside the bar and in the notification.
    void secondRunCountsOnlyItsOwnRows()
    {
        const QString other = m_media.filePath(QStringLiteral("other.flv"));
        QVERIFY(QFile::exists(other) || QFile::copy(m_clip, other));
        ConvertFixture x;
        QVERIFY(x.add({m_clip}));
        QVERIFY(x.runQueue());
        QCOMPARE(x.form->runLabel->text(), QStringLiteral("1 converted, 0 failed"));
        QVERIFY(x.add({other}));
        QCOMPARE(x.status(0), statusDone());

        QStringList atStart;
        connect(&x.area().scheduler(), &ConvertScheduler::rowStarted, this, [&](int row) {
            atStart << QStringLiteral("%1:%2").arg(row).arg(x.form->runLabel->text());
        });
        x.desktop.announcements.clear();
        QVERIFY(x.runQueue());
        QCOMPARE(x.status(1), statusDone());
        QCOMPARE(atStart.size(), 1);
        QVERIFY2(atStart.first().startsWith(QStringLiteral("1:File 1 of 1")),
                 qPrintable(atStart.first()));
        QCOMPARE(x.form->runLabel->text(), QStringLiteral("1 converted, 0 failed"));
        QCOMPARE(x.desktop.announcements, (QList<QPair<int, int>>{{1, 0}}));
    }

    // A user looking at the window sees the end there: no notification,
    // while the dock still follows the run.
    void activeWindowGetsNoNotification()
    {
        ConvertFixture x;
        QVERIFY(x.add({m_clip}));
        x.form->show();
        x.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(x.form));
        QVERIFY(x.runQueue());
        QVERIFY(x.desktop.announcements.isEmpty());
        QCOMPARE(ProgressSteps(x.desktop.progress).last(), (QPair<double, int>{1.0, 0}));
        QCOMPARE(x.desktop.progress.last(), QStringLiteral("clear"));
    }
};

QTEST_MAIN(ConvertAreaDesktopTest)
#include "tst_convertarea_desktop.moc"
