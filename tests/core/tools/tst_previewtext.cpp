/*
 * Pins down two text helpers: one shortens a file name for display, the other builds the command
 * that plays a source from a given second. Each test runs once per row of its data function, so a
 * new case needs just a new row.
 */
#include <QtTest>

#include "tools/previewtext.h"

using namespace vidlark;

class PreviewTextTest : public QObject {
    Q_OBJECT
private slots:
    void shortName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // The longest name that stays whole is 22 characters.
        QTest::newRow("22 characters, whole") << "abcdefghijklmnopqr.flv"
                                              << "abcdefghijklmnopqr.flv";
        // At 23 characters the name becomes its first 4 characters, three dots and its last 8,
        // here 15 in all; the last 8 include the extension.
        QTest::newRow("23 characters, shortened") << "abcdefghijklmnopqrs.flv"
                                                  << "abcd...pqrs.flv";
        QTest::newRow("32 characters, shortened") << "Holiday 2009 - the beach day.flv"
                                                  << "Holi... day.flv";
        QTest::newRow("short") << "a.flv"
                               << "a.flv";
    }
    void shortName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(ShortPreviewName(name), shown);
    }

    void command_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("text");
        QTest::newRow("from the start")
            << "/v/clip.flv" << 0 << "preview zlt  -ss  0 -x 320 -y 240  \"/v/clip.flv\"";
        QTest::newRow("blanks, later second")
            << "/v/my holiday clip.flv" << 125
            << "preview zlt  -ss  125 -x 320 -y 240  \"/v/my holiday clip.flv\"";
        // The text puts the path between quotes without escaping the quotes inside it, so the
        // argument list is compared separately.
        QTest::newRow("quotes") << "/v/say \"hi\".flv" << 7
                                << "preview zlt  -ss  7 -x 320 -y 240  \"/v/say \"hi\".flv\"";
        // A path that begins like an option must still arrive unchanged as the last argument.
        QTest::newRow("leading dash, relative")
            << "-ss 99.flv" << 3 << "preview zlt  -ss  3 -x 320 -y 240  \"-ss 99.flv\"";
    }
    void command()
    {
        QFETCH(QString, source);
        QFETCH(int, second);
        QFETCH(QString, text);
        const ToolCommand c =
            BuildPreviewCommand(QStringLiteral("/opt/vl"), QStringLiteral("zlt"), source, second);
        QCOMPARE(c.text, text);
        QCOMPARE(c.program, QStringLiteral("/opt/vl/preview"));
        // Whatever the path holds, it stays one argument, the last one.
        QCOMPARE(c.arguments, QStringList({"zlt", "-ss", QString::number(second), "-x", "320", "-y",
                                           "240", source}));
    }
};

QTEST_GUILESS_MAIN(PreviewTextTest)
#include "tst_previewtext.moc"
