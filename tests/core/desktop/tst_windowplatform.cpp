/*
 * Checks which window platform is chosen from the platform asked for and from whether an X and a
 * Wayland display are there. Each table row passes these three inputs to PlanWindowPlatform and
 * states the action and a word its notice must hold. X is taken whenever it is there, unless a
 * platform that needs no display was asked for.
 */
#include <QtTest>

#include "desktop/windowplatform.h"

using namespace vidlark;
using Action = WindowPlatformPlan::Action;

Q_DECLARE_METATYPE(WindowPlatformPlan::Action)

class WindowPlatformTest : public QObject {
    Q_OBJECT
private slots:
    void plan_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("x");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("noticeWord");  // empty: no notice
        QTest::newRow("nothing asked, X") << "" << true << false << Action::UseX11 << "";
        // A request for Wayland gives way to X as long as an X display can be reached, and nothing
        // is said about it.
        QTest::newRow("Wayland asked, XWayland there")
            << "wayland" << true << true << Action::UseX11 << "";
        QTest::newRow("Wayland list asked, XWayland there")
            << "wayland-egl;xcb" << true << true << Action::UseX11 << "";
        QTest::newRow("X asked, X") << "xcb" << true << false << Action::UseX11 << "";
        QTest::newRow("Wayland asked, no X")
            << "wayland" << false << true << Action::KeepChoice << "XWayland";
        QTest::newRow("nothing asked, only Wayland")
            << "" << false << true << Action::UseWayland << "XWayland";
        // An explicit request for X does not fall back to Wayland, while an empty request in the
        // row above does.
        QTest::newRow("X asked, only Wayland")
            << "xcb" << false << true << Action::NoDisplay << "no display";
        QTest::newRow("no display at all")
            << "" << false << false << Action::NoDisplay << "no display";
        QTest::newRow("Wayland asked, none there")
            << "wayland" << false << false << Action::NoDisplay << "no display";
        QTest::newRow("offscreen kept") << "offscreen" << true << true << Action::KeepChoice << "";
        QTest::newRow("offscreen needs no display")
            << "offscreen" << false << false << Action::KeepChoice << "";
    }

    void plan()
    {
        QFETCH(QString, requested);
        QFETCH(bool, x);
        QFETCH(bool, wayland);
        QFETCH(QString, noticeWord);
        const WindowPlatformPlan plan = PlanWindowPlatform(requested, x, wayland);
        QTEST(plan.action, "action");
        // Every string contains the empty string, so a row without a notice needs its own exact
        // comparison.
        if (noticeWord.isEmpty())
            QCOMPARE(plan.notice, QString());
        else
            QVERIFY2(plan.notice.contains(noticeWord), qPrintable(plan.notice));
        QVERIFY(!plan.notice.contains(QLatin1Char('\n')));
    }
};

QTEST_GUILESS_MAIN(WindowPlatformTest)
#include "tst_windowplatform.moc"
