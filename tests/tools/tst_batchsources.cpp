// The batch's list of sources: names read from a --files-from list, line
// or NUL separated, and each file converted once however often and under
// whatever name it is given.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "sourcelist.h"

// Checks the way from raw list bytes and arguments to the files a batch works on. One slot reads a
// list file, one cuts list bytes into names, one renames arguments by their bytes, and one drops
// repeats. Bytes that are not UTF-8 appear in a name as escape text, and the original bytes are
// kept in a map under that text. The slots share no state, and those needing files make their own
// temporary directory.
class BatchSourcesTest : public QObject {
    Q_OBJECT
private slots:
    void namesOfAList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("nullSeparated");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("lines") << QByteArray("a.flv\nb c.flv\n") << false
                               << QStringList{"a.flv", "b c.flv"};
        QTest::newRow("no newline at the end")
            << QByteArray("a.flv\nb.flv") << false << QStringList{"a.flv", "b.flv"};
        QTest::newRow("empty lines left out")
            << QByteArray("\na.flv\n\n\nb.flv\n") << false << QStringList{"a.flv", "b.flv"};
        QTest::newRow("blanks belong to the name")
            << QByteArray(" a.flv \n") << false << QStringList{" a.flv "};
        // The explicit size keeps the embedded NULs, where a plain literal would end at the first
        // one: 11 bytes, a NUL, 9 bytes and a NUL make 22.
        QTest::newRow("NUL ended, a newline inside a name")
            << QByteArray("one\ntwo.flv\0three.flv\0", 22) << true
            << QStringList{"one\ntwo.flv", "three.flv"};
        QTest::newRow("NUL list without the last NUL")
            << QByteArray("a.flv\0b.flv", 11) << true << QStringList{"a.flv", "b.flv"};
        QTest::newRow("UTF-8 names") << QByteArray("d\xc3\xa9j\xc3\xa0.flv\n") << false
                                     << QStringList{QStringLiteral("déjà.flv")};
        QTest::newRow("empty list") << QByteArray() << false << QStringList{};
        // The expected name holds a backslash, an x and two capital hex digits as ordinary
        // characters, not the byte itself. The valid name after it stays untouched.
        QTest::newRow("Latin-1 name")
            << QByteArray("caf\xe9.flv\nok.flv\n") << false
            << QStringList{QStringLiteral("caf\\xE9.flv"), QStringLiteral("ok.flv")};
        QTest::newRow("two Latin-1 names of one text")
            << QByteArray("caf\xe9.flv\ncaf\xe8.flv\n") << false
            << QStringList{QStringLiteral("caf\\xE9.flv"), QStringLiteral("caf\\xE8.flv")};
        // The third line is empty once its CR is gone, so it yields no name. The last line loses
        // its CR although no newline follows.
        QTest::newRow("CR LF line ends") << QByteArray("a.flv\r\nb c.flv\r\n\r\nlast.flv\r")
                                         << false << QStringList{"a.flv", "b c.flv", "last.flv"};
        QTest::newRow("one CR taken, not two")
            << QByteArray("a.flv\r\r\n") << false << QStringList{"a.flv\r"};
        QTest::newRow("a CR in a NUL list belongs to the name")
            << QByteArray("a.flv\r\0", 7) << true << QStringList{"a.flv\r"};
    }

    void namesOfAList()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, nullSeparated);
        QFETCH(QStringList, names);
        const SourceNames sources = SourceNamesOf(list, nullSeparated);
        QCOMPARE(sources.names, names);
        // Only a name whose bytes did not arrive whole is marked, and only
        // by the text it arrived as.
        QSet<QString> lost;
        for (const QString &name : names) {
            // Works from the expected names, so a row whose valid name really contained a
            // backslash and x would be counted as lost here.
            if (name.contains(QStringLiteral("\\x")))
                lost.insert(name);
        }
        // Compared as sets, so the map's key order does not matter. Rows without escapes thereby
        // require an empty map.
        const QList<QString> marked = sources.lostBytes.keys();
        QCOMPARE(QSet<QString>(marked.cbegin(), marked.cend()), lost);
    }

    // The command line's files as the parser read them from the text of
    // the arguments; two names that are not UTF-8 but decode to one text
    // stay two files, each named by its own bytes.
    void argumentsAreNamedByTheirBytes()
    {
        const QString lostText = QStringLiteral("caf\uFFFD.flv");
        QStringList files{lostText, QStringLiteral("ok.flv"), lostText};
        vidlark::LostNames lost;
        // The option and its value are in the raw arguments but not in the files, so positions
        // differ and equal texts must be paired in order: the first with e9, the second with e8.
        NameArgumentsByTheirBytes(
            files, {"--dest", "d\xe9st", "caf\xe9.flv", "ok.flv", "caf\xe8.flv"}, lost);
        QCOMPARE(files, QStringList({"caf\\xE9.flv", "ok.flv", "caf\\xE8.flv"}));
        // The value of --dest is not UTF-8 either, but it is no source and must not be recorded.
        QCOMPARE(lost.size(), 2);
        QCOMPARE(lost.value(QStringLiteral("caf\\xE9.flv")), QByteArray("caf\xe9.flv"));
        QCOMPARE(lost.value(QStringLiteral("caf\\xE8.flv")), QByteArray("caf\xe8.flv"));
    }

    void listFileIsReadOrRefused()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile list(dir.filePath(QStringLiteral("list.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("a.flv\n");
        list.close();
        QString error;
        QCOMPARE(ReadSourceList(list.fileName(), error), std::optional<QByteArray>("a.flv\n"));
        QVERIFY(error.isEmpty());

        const QString missing = dir.filePath(QStringLiteral("missing.txt"));
        QVERIFY(!ReadSourceList(missing, error));
        QVERIFY2(error.startsWith(QStringLiteral("--files-from: '%1': ").arg(missing)),
                 qPrintable(error));
        // A directory exists but cannot be read as a list. The error string still holds the
        // previous message, so the path in the prefix shows that it was replaced.
        QVERIFY(!ReadSourceList(dir.path(), error));
        QVERIFY2(error.startsWith(QStringLiteral("--files-from: '%1': ").arg(dir.path())),
                 qPrintable(error));
    }

    void eachFileIsKeptOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Opening a file for writing does not create its parent folder.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        for (const char *name : {"a.flv", "sub/b.flv"}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.flv")),
                            dir.filePath(QStringLiteral("link.flv"))));
        // Relative names count from the folder passed in. Four spellings reach a.flv, one of them
        // through a symbolic link, and two reach sub/b.flv. A missing file still repeats by name,
        // while sub/B.flv differs in case and stays separate.
        const QStringList given{
            "a.flv",        "sub/b.flv",   dir.filePath(QStringLiteral("a.flv")),
            "sub/../a.flv", "link.flv",    "./sub/b.flv",
            "missing.flv",  "missing.flv", "sub/B.flv"};
        const DistinctSources distinct = WithoutRepeats(given, dir.path());
        QCOMPARE(distinct.files, QStringList({"a.flv", "sub/b.flv", "missing.flv", "sub/B.flv"}));
        // Repeats keep the spelling and order in which they were given, not the name of the file
        // kept.
        QCOMPARE(distinct.repeated,
                 QStringList({dir.filePath(QStringLiteral("a.flv")), "sub/../a.flv", "link.flv",
                              "./sub/b.flv", "missing.flv"}));
        QCOMPARE(RepeatedSourceWarning(QStringLiteral("a.flv")),
                 QStringLiteral("'a.flv' is given more than once; it is converted once"));
    }
};

QTEST_GUILESS_MAIN(BatchSourcesTest)
#include "tst_batchsources.moc"
