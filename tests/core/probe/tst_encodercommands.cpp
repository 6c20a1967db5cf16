/*
 * Checks the commands built for the encoder tool, one to probe a source and one to save a picture
 * from a given second; nothing is run here. A ToolCommand holds the same command in two forms. The
 * text is a single line with quotes and uneven blanks, while program and arguments hold the full
 * path of the tool and one unquoted entry per argument.
 */
#include <QDir>
#include <QtTest>

#include "probe/encodercommands.h"

using namespace vidlark;

class EncoderCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void probe()
    {
        const ToolCommand c = BuildProbeCommand({QStringLiteral("/opt/vl"), QStringLiteral("zlt")},
                                                QStringLiteral("/v/my clip.flv"));
        // The comparison is exact, so the two blanks before the output file count. The text names
        // the tool without its folder; program has the folder too.
        QCOMPARE(
            c.text,
            QStringLiteral(
                "dizAredera zlt -y -i \"/v/my clip.flv\" -t 0.001  \"/opt/vl/inadd.wmv\""));
        QCOMPARE(c.program, QStringLiteral("/opt/vl/dizAredera"));
        QCOMPARE(c.arguments, QStringList({"zlt", "-y", "-i", "/v/my clip.flv", "-t",
                                           "0.001", "/opt/vl/inadd.wmv"}));
    }

    void probeMakesSourceAbsolute()
    {
        const ToolCommand c = BuildProbeCommand({QStringLiteral("/opt/vl"), QStringLiteral("zlt")},
                                                QStringLiteral("-odd name.flv"));
        QCOMPARE(c.arguments.at(4),
                 QDir::current().absoluteFilePath(QStringLiteral("-odd name.flv")));
    }

    void snapshot_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("output");
        QTest::newRow("second 42")
            << 42
            << "dizAredera zlt -i \"/video/clip.flv\"   -f  image2  -t  0.0001 -ss  42"
               "   \"/out/clip.flv-42.bmp\""
            << "/out/clip.flv-42.bmp";
        // Zero is written out like other seconds, both after -ss and in the file name.
        QTest::newRow("second 0")
            << 0
            << "dizAredera zlt -i \"/video/clip.flv\"   -f  image2  -t  0.0001 -ss  0"
               "   \"/out/clip.flv-0.bmp\""
            << "/out/clip.flv-0.bmp";
    }
    void snapshot()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QFETCH(QString, output);
        // The picture's name is the folder, the source's file name, a dash and the second: /out/
        // and /video/clip.flv at 42 give /out/clip.flv-42.bmp.
        const ToolCommand c = BuildSnapshotCommand(
            {QStringLiteral("/opt/vl"), QStringLiteral("zlt")}, QStringLiteral("/video/clip.flv"),
            QStringLiteral("/out/"), seconds);
        QCOMPARE(c.text, text);
        QCOMPARE(c.arguments, QStringList({"zlt", "-i", "/video/clip.flv", "-f", "image2", "-t",
                                           "0.0001", "-ss", QString::number(seconds), output}));
    }
};

QTEST_GUILESS_MAIN(EncoderCommandsTest)
#include "tst_encodercommands.moc"
