// Paths on their way to the system: names whose bytes are not UTF-8 text
// and cannot be carried as given, names and paths longer than the system
// takes.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "record/pathlimits.h"

using namespace vidlark;

class PathLimitsTest : public QObject {
    Q_OBJECT
private slots:
    void namesThatLoseBytes()
    {
        const QList<QByteArray> given{
            "plain.flv",
            "d\xc3\xa9j\xc3\xa0.flv",  // UTF-8
            "caf\xe9.flv",             // Latin-1
            "caf\xe8.flv",             // another Latin-1 name, the same text once decoded
            "half\xc3.flv",            // a UTF-8 sequence cut short
            "\xef\xbf\xbd.flv",        // U+FFFD written in UTF-8: a real name
        };
        // The two Latin-1 names arrive as one text: the first one given is
        // the one named.
        const LostNames expected{{QStringLiteral("caf\uFFFD.flv"), QByteArray("caf\xe9.flv")},
                                 {QStringLiteral("half\uFFFD.flv"), QByteArray("half\xc3.flv")}};
        QCOMPARE(NamesThatLoseBytes(given), expected);
    }

    void shownBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("clip.flv") << QStringLiteral("clip.flv");
        QTest::newRow("UTF-8") << QByteArray("d\xc3\xa9j\xc3\xa0") << QStringLiteral("déjà");
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.flv") << QStringLiteral("caf\\xE9.flv");
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << QStringLiteral("a\\xE2\\x82");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QStringLiteral("\\xC0\\xAF");
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x8e\xac\xff")
                                    << QString::fromUtf8("\xf0\x9f\x8e\xac") + "\\xFF";
    }
    void shownBytes()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(ShownBytes(name), shown);
    }

    // Only a text with U+FFFD that names nothing on disk lost its bytes; a
    // real name that holds U+FFFD (or a dangling link of that name) is
    // left alone.
    void lostBytesOnTheWay()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString replacement(QChar::ReplacementCharacter);
        const QString real = dir.filePath(replacement + QStringLiteral("real.flv"));
        QFile file(real);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString link = dir.filePath(replacement + QStringLiteral("link.flv"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), link));

        QVERIFY(LostBytesOnTheWay(dir.filePath(QStringLiteral("caf") + replacement)));
        QVERIFY(LostBytesOnTheWay(dir.filePath(replacement + QStringLiteral("/clip.flv"))));
        QVERIFY(!LostBytesOnTheWay(real));
        QVERIFY(!LostBytesOnTheWay(link));
        QVERIFY(!LostBytesOnTheWay(dir.filePath(QStringLiteral("missing.flv"))));

        const QString reason = LostBytesReason(dir.filePath(QStringLiteral("caf") + replacement));
        QVERIFY2(reason.contains(dir.filePath(QStringLiteral("caf") + replacement)),
                 qPrintable(reason));
        QVERIFY2(reason.contains(QStringLiteral("not UTF-8")), qPrintable(reason));
    }

    void pathLength_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("named");  // empty: the path fits
        const QString name255(255, QLatin1Char('n'));
        const QString name256(256, QLatin1Char('n'));
        // 128 two-byte letters: 128 characters, 256 bytes.
        const QString wide(128, QChar(0x00e9));
        QTest::newRow("short") << QStringLiteral("/tmp/clip.3gp") << QString();
        QTest::newRow("name of 255 bytes") << QStringLiteral("/tmp/") + name255 << QString();
        QTest::newRow("name of 256 bytes") << QStringLiteral("/tmp/") + name256 << name256;
        QTest::newRow("folder of 256 bytes")
            << QStringLiteral("/tmp/") + name256 + QStringLiteral("/clip.3gp") << name256;
        QTest::newRow("256 bytes in 128 characters") << QStringLiteral("/tmp/") + wide << wide;
        QString deep;
        while (deep.size() < 4000)
            deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
        QTest::newRow("a deep path within the limit") << deep << QString();
        QTest::newRow("a path over 4095 bytes")
            << deep + QLatin1Char('/') + QString(200, QLatin1Char('x')) << QStringLiteral("4095");
    }
    void pathLength()
    {
        QFETCH(QString, path);
        QFETCH(QString, named);
        const QString problem = PathLengthProblem(path);
        if (named.isEmpty()) {
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            return;
        }
        QVERIFY2(problem.contains(named), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(PathLimitsTest)
#include "tst_pathlimits.moc"
