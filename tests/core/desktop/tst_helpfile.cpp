/*
 * Checks that FindHelpFile() gives an empty string for a folder without a help file, and otherwise
 * the full path of the one it prefers.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/helpfile.h"

using namespace vidlark;

class HelpFileTest : public QObject {
    Q_OBJECT
private slots:
    void helpFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(FindHelpFile(dir.path()), QString());

        for (const char *name : {"readme.txt", "vidlark.html", "a-manual.chm", "b.htm"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(FindHelpFile(dir.path()), dir.filePath(QStringLiteral("a-manual.chm")));
        // With the .chm gone, vidlark.html is chosen, although b.htm comes before it by name.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("a-manual.chm"))));
        QCOMPARE(FindHelpFile(dir.path()), dir.filePath(QStringLiteral("vidlark.html")));
    }
};

QTEST_GUILESS_MAIN(HelpFileTest)
#include "tst_helpfile.moc"
