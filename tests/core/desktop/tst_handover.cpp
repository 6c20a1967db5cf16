/*
 * Checks a small text message that carries file paths. EncodeHandOver() writes it, and
 * ParseHandOver() reads it back as Complete, Incomplete or Invalid. Without files it is the one
 * line "raise"; with files it is "open", a line for each path and an empty line as the end mark.
 * CommandLineFiles() turns arguments into the absolute paths that the reader insists on.
 */
#include <QtTest>

#include "desktop/handover.h"

using namespace vidlark;

class HandOverTest : public QObject {
    Q_OBJECT
private slots:
    // A start without files still sends exactly the old raise request.
    void withoutFilesOnlyRaise()
    {
        QCOMPARE(EncodeHandOver({}), QByteArray("raise\n"));
        const HandOverRequest request = ParseHandOver("raise\n");
        QCOMPARE(request.state, HandOverRequest::Complete);
        QVERIFY(request.files.isEmpty());
    }

    void filesSurviveTheTrip_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("one") << QStringList{"/home/u/clip.flv"};
        QTest::newRow("blanks, percent and non-ASCII")
            << QStringList{"/home/u/My Videos/100% fun.mp4", "/home/u/vidéos/日本.mkv"};
        // A line break also separates the parts of the message, so a raw one inside a name would
        // split that name in two.
        QTest::newRow("new line and carriage return in a name")
            << QStringList{"/tmp/two\nlines.flv", "/tmp/cr\r.flv", "/tmp/raise"};
        QTest::newRow("a file named like the words") << QStringList{"/open", "/raise"};
    }
    void filesSurviveTheTrip()
    {
        QFETCH(QStringList, files);
        const QByteArray wire = EncodeHandOver(files);
        const HandOverRequest request = ParseHandOver(wire);
        QCOMPARE(request.state, HandOverRequest::Complete);
        QCOMPARE(request.files, files);
        // Every shorter piece is only the beginning: the reader waits.
        for (qsizetype length = 0; length < wire.size(); ++length)
            QCOMPARE(ParseHandOver(wire.left(length)).state, HandOverRequest::Incomplete);
    }

    void foreignBytesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("unknown word") << QByteArray("quit\n");
        // No line end has come yet, but this can no longer grow into "raise" or "open", so the
        // answer is Invalid and not Incomplete.
        QTest::newRow("long first line") << QByteArray("GET / HTTP/1.1");
        QTest::newRow("relative path") << QByteArray("open\nclip.flv\n\n");
        // The path is absolute, but it would clean to /etc/passwd. The reader refuses it, whereas
        // CommandLineFiles() cleans such paths.
        QTest::newRow("path with dot-dot") << QByteArray("open\n/home/u/../../etc/passwd\n\n");
        QTest::newRow("NUL in a path") << QByteArray("open\n/tmp/a%00b\n\n");
        // The six bytes of "open\n/" come on top of MaxHandOverBytes. Without the limit this would
        // pass as Incomplete, and a reader would go on collecting.
        QTest::newRow("too long") << QByteArray("open\n/") + QByteArray(MaxHandOverBytes, 'a');
    }
    void foreignBytesAreRefused()
    {
        QFETCH(QByteArray, received);
        const HandOverRequest request = ParseHandOver(received);
        QCOMPARE(request.state, HandOverRequest::Invalid);
        QVERIFY(request.files.isEmpty());
    }

    void commandLineFilesAreAbsolute_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("relative to the caller's folder")
            << QStringList{"clip.flv", "sub/b.mp4", "../up.mkv", "./here.avi"}
            << QStringList{"/home/u/videos/clip.flv", "/home/u/videos/sub/b.mp4", "/home/u/up.mkv",
                           "/home/u/videos/here.avi"};
        QTest::newRow("absolute kept, cleaned") << QStringList{"/data/a.flv", "/data//x/../b.flv"}
                                                << QStringList{"/data/a.flv", "/data/b.flv"};
        // The result can be shorter than the input: of three arguments only the file URL is left,
        // with %20 decoded to a blank.
        QTest::newRow("file URLs as local paths, other URLs left out")
            << QStringList{"file:///tmp/a%20b.flv", "https://example.org/v.mp4", ""}
            << QStringList{"/tmp/a b.flv"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void commandLineFilesAreAbsolute()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        // The folder is passed in, so the result does not depend on where the test runs.
        QCOMPARE(CommandLineFiles(arguments, QStringLiteral("/home/u/videos")), expected);
    }
};

QTEST_GUILESS_MAIN(HandOverTest)
#include "tst_handover.moc"
