// The access token's one home, and the words the user gets at start when
// it cannot be read.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/accesstoken.h"

using namespace vidlark;

// Qt Test runs problemNamesTheFile once for each row of its _data function. Each row goes through
// both ReadAccessToken and AccessTokenProblem, so the token and the message are checked against
// the same file.
class AccessTokenTest : public QObject {
    Q_OBJECT
private slots:
    void problemNamesTheFile_data()
    {
        QTest::addColumn<QString>("content");  // "<none>": no file, "<folder>": a folder
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("problem");  // a part of the message; "" no message
        QTest::newRow("readable") << "[Tools]\nAccessToken=zlt\n"
                                  << "zlt"
                                  << "";
        // The blanks on both sides of the token are dropped: " zlt " is read as "zlt".
        QTest::newRow("blanks around the token") << "[Tools]\nAccessToken = zlt \n"
                                                 << "zlt"
                                                 << "";
        QTest::newRow("missing") << "<none>"
                                 << ""
                                 << "The tool settings file is missing:\r\n";
        QTest::newRow("no token") << "[Tools]\nOther=1\n"
                                  << ""
                                  << "holds no access token";
        QTest::newRow("empty token") << "[Tools]\nAccessToken=\n"
                                     << ""
                                     << "holds no access token";
        QTest::newRow("a folder in its place") << "<folder>"
                                               << ""
                                               << "cannot be read";
    }
    void problemNamesTheFile()
    {
        QFETCH(QString, content);
        QFETCH(QString, token);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Config is made in every row, so the "missing" row lacks just tools.ini, and the
        // one-level mkdir below has its parent.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Config")));
        const QString path = AccessTokenFilePath(dir.path());
        QCOMPARE(path, dir.path() + QStringLiteral("/Config/tools.ini"));
        if (content == QLatin1String("<folder>")) {
            QVERIFY(QDir().mkdir(path));
        } else if (content != QLatin1String("<none>")) {
            // The file object is destroyed at the end of this block, which flushes the bytes
            // before they are read.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toUtf8());
        }
        QCOMPARE(ReadAccessToken(dir.path()), token);
        const QString message = AccessTokenProblem(dir.path());
        // The empty case needs an exact comparison of its own, because contains("") is true for
        // every string and would let any message pass.
        if (problem.isEmpty()) {
            QCOMPARE(message, QString());
            return;
        }
        QVERIFY2(message.contains(problem), qPrintable(message));
        // Whatever the cause, the message has to give the full path.
        QVERIFY2(message.contains(path), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(AccessTokenTest)
#include "tst_accesstoken.moc"
