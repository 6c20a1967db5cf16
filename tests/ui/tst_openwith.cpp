// "Open with" and `vidlark FILE...`: the files of the first start join the
// list, and a later start hands its own files over to the running window,
// named from its own working folder, and ends without a window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/handover.h"
#include "formfixture.h"
#include "model/jobitem.h"
#include "mainwindow/laterstarts.h"
#include "listtestsupport.h"
#include "singleinstance.h"
#include "testmedia.h"

using namespace vidlark;

class OpenWithTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_world;  // the user's runtime folder, media and homes

    QString world(const QString &name) const { return m_world.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_world.isValid());
        for (const char *dir : {"run", "tmp", "first", "second", "home"})
            QVERIFY(QDir().mkpath(world(QLatin1String(dir))));
        QFile::setPermissions(world(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner);
        // The instance's socket lies where the program's own start looks
        // for it, in this test's world only.
        qputenv("XDG_RUNTIME_DIR", world(QStringLiteral("run")).toLocal8Bit());
        qputenv("TMPDIR", world(QStringLiteral("tmp")).toLocal8Bit());
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 1;
        for (const char *clip : {"first/one.flv", "first/two.flv", "second/three.flv"})
            QVERIFY(testsupport::makeClip(world(QLatin1String(clip)), clipSpec));
    }

    void laterStartHandsOverItsFiles()
    {
        FormFixture f;
        TForm1 &form = f.make();
        SingleInstance instance(SingleInstance::DefaultServerName());
        QVERIFY(instance.claim());
        QVERIFY(instance.isListening());
        ServeLaterStarts(form, instance);

        // The first start, from the folder "first", names one file relative
        // to it and one absolutely.
        const QStringList firstFiles =
            CommandLineFiles({QStringLiteral("one.flv"), world(QStringLiteral("first/two.flv"))},
                             world(QStringLiteral("first")));
        QVERIFY(listtest::addAndWait(form, firstFiles));
        QCOMPARE(form.jobs().rowCount(), 2);

        // The later start runs in the folder "second" and names its file
        // relative to that folder.
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), world(QStringLiteral("home")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString nowhere = QStringLiteral("unix:path=") + world(QStringLiteral("no-bus"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), nowhere);
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), nowhere);
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(world(QStringLiteral("second")));
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(testsupport::programDir() + QStringLiteral("/vidlark"),
                     {QStringLiteral("three.flv")});
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(form.jobs().rowCount(), 3, 60000);
        QStringList sources;
        for (int i = 0; i < 3; ++i)
            sources << listtest::row(form, i)->record().SourceFile;
        QCOMPARE(sources, (QStringList{world(QStringLiteral("first/one.flv")),
                                       world(QStringLiteral("first/two.flv")),
                                       world(QStringLiteral("second/three.flv"))}));
        // The running window came to the front; the later start made no
        // user folders of its own.
        QVERIFY(form.isVisible());
        QVERIFY(QDir(world(QStringLiteral("home"))).isEmpty());
    }
};

QTEST_MAIN(OpenWithTest)
#include "tst_openwith.moc"
