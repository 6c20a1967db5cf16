/*
 * Checks how a typed destination becomes a folder that output can go to. ResolveTypedFolder turns
 * the text into a path, NamesExistingFolder tells whether an absolute path is an existing folder,
 * and EnsureDestinationFolder returns the wanted folder or falls back to the user's folder. The
 * resolve rows are pure text with made-up paths, while namesExistingFolder and the ensure rows
 * work on real files in a temporary directory that is removed with its object.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/destinationfolder.h"

using namespace vidlark;

class DestinationFolderTest : public QObject {
    Q_OBJECT
private slots:
    void resolve_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::newRow("absolute") << "/srv/out"
                                  << "/srv/out";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("relative") << "Out"
                                  << "/u/Vidlark/Out";
        QTest::newRow("relative, two levels") << "a/b"
                                              << "/u/Vidlark/a/b";
        // Empty text gives the base folder with a slash after it, unlike "~", which gives the home
        // folder without one.
        QTest::newRow("empty") << ""
                               << "/u/Vidlark/";
        QTest::newRow("home") << "~"
                              << "/home/u";
        QTest::newRow("inside home") << "~/Videos"
                                     << "/home/u/Videos";
        // Only "~" alone or followed by a slash means the home folder here; "~x" is an ordinary
        // relative name.
        QTest::newRow("tilde name is relative") << "~x"
                                                << "/u/Vidlark/~x";
    }
    void resolve() {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QCOMPARE(ResolveTypedFolder(typed, QStringLiteral("/u/Vidlark"), QStringLiteral("/home/u")),
                 folder);
    }

    void namesExistingFolder() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("f")));
        // Opening for writing creates the file. It stays empty, since only its being a file and
        // not a folder matters.
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(NamesExistingFolder(dir.path()));
        QVERIFY(NamesExistingFolder(dir.path() + QLatin1Char('/')));
        QVERIFY(!NamesExistingFolder(file.fileName()));
        QVERIFY(!NamesExistingFolder(dir.filePath(QStringLiteral("missing"))));
        // "." exists as the working folder, but a relative text names no
        // folder until it has been resolved.
        QVERIFY(!NamesExistingFolder(QStringLiteral(".")));
        QVERIFY(!NamesExistingFolder(QString()));
    }

    // Paths relative to a temporary root; the default destination is
    // "home/ZOLT" and the user's folder "app".
    void ensure_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("folders");  // made before
        QTest::addColumn<QStringList>("files");    // plain files in the way
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("defaultMade");
        QTest::newRow("existing folder")
            << "out" << QStringList{"home", "out"} << QStringList() << "out" << false;
        QTest::newRow("default made")
            << "home/ZOLT" << QStringList{"home"} << QStringList() << "home/ZOLT" << true;
        // defaultMade tells whether the default folder is there after the call, not who made it,
        // so it is true for a folder that existed before.
        QTest::newRow("default exists")
            << "home/ZOLT" << QStringList{"home/ZOLT"} << QStringList() << "home/ZOLT" << true;
        // Only the last level may be created. With "home" missing, the default is not made and the
        // result is "app".
        QTest::newRow("default, parent missing")
            << "home/ZOLT" << QStringList() << QStringList() << "app" << false;
        QTest::newRow("default blocked by a file")
            << "home/ZOLT" << QStringList{"home"} << QStringList{"home/ZOLT"} << "app" << false;
        // This name begins with the whole path of the default, so the row fails if a matching
        // prefix is enough to count as the default.
        QTest::newRow("other missing folder")
            << "home/ZOLT2" << QStringList{"home"} << QStringList() << "app" << false;
        QTest::newRow("a file, not a folder")
            << "f" << QStringList{"home"} << QStringList{"f"} << "app" << false;
    }
    void ensure() {
        QFETCH(QString, box);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, result);
        QFETCH(bool, defaultMade);
        QTemporaryDir root;
        const QString r = root.path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(r + QStringLiteral("app")));
        // Folders come before files because a file such as "home/ZOLT" needs its parent "home" to
        // exist.
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(r + folder));
        for (const QString &name : files) {
            QFile file(r + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString defaultDestination = r + QStringLiteral("home/ZOLT");
        QCOMPARE(EnsureDestinationFolder(r + box, defaultDestination, r + QStringLiteral("app")),
                 r + result);
        // isDir is false for a plain file too, so the row with a file in the way expects false
        // although the path exists.
        QCOMPARE(QFileInfo(defaultDestination).isDir(), defaultMade);
        QVERIFY2(!QFileInfo::exists(r + QStringLiteral("home/ZOLT2")),
                 "only the default destination is ever created");
    }

    void ensureRelativeText() {
        // A relative text would make output paths depend on the working
        // folder; it falls back like any folder that is not there.
        QCOMPARE(EnsureDestinationFolder(QStringLiteral("."), QStringLiteral("/nowhere/ZOLT"),
                                         QStringLiteral("/u/app")),
                 QStringLiteral("/u/app"));
    }
};

QTEST_GUILESS_MAIN(DestinationFolderTest)
#include "tst_destinationfolder.moc"
