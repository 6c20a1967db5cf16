// The window's place and size kept between starts in window.ini, beside
// the files at a time.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/windowsettings.h"

using namespace vidlark;

namespace {

// The widths of 795 and the height of 562 expected in keptText_data come from this size.
const QSize kMinimum(795, 562);

// Opened without text mode, so the CRLF line ends reach the disk unchanged.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, just like one with no content.
QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class WindowSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void savedPlaceComesBack_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("grown, normal") << QRect(40, 30, 1200, 800) << false;
        // The negative left edge must survive, and the geometry is kept apart from the maximised
        // flag.
        QTest::newRow("maximised") << QRect(-8, 0, 900, 600) << true;
    }
    void savedPlaceComesBack()
    {
        QFETCH(QRect, geometry);
        QFETCH(bool, maximized);
        QTemporaryDir dir;
        const QString path = WindowSettingsPath(dir.path());
        // Written first, so that the last check shows SaveWindowPlace left this value alone.
        QVERIFY(SaveFilesAtATime(path, 3));
        QVERIFY(SaveWindowPlace(path, {geometry, maximized}));

        const auto place = ReadWindowPlace(path, kMinimum);
        // Stops the test before an empty optional is dereferenced.
        QVERIFY(place);
        QCOMPARE(place->geometry, geometry);
        QCOMPARE(place->maximized, maximized);
        QCOMPARE(ReadFilesAtATime(path), 3);
    }

    // What was not kept whole gives no place (the window then opens at its
    // first size where the window manager puts it); a size too small for
    // the controls grows to the smallest one.
    void keptText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("hasPlace");
        QTest::addColumn<QRect>("geometry");
        // With empty text keptText writes nothing, so this row reads a missing file, not an empty
        // one.
        QTest::newRow("no file") << QByteArray() << false << QRect();
        QTest::newRow("only the files at a time")
            << QByteArray("[Window]\r\nFilesAtATime=2\r\n") << false << QRect();
        // One bad number drops the whole place, though the other three are good.
        QTest::newRow("a size that is no number")
            << QByteArray("[Window]\r\nLeft=1\r\nTop=2\r\nWidth=wide\r\nHeight=600\r\n") << false
            << QRect();
        // Each side grows on its own: width 100 becomes 795, while height 900 is above 562 and
        // stays.
        QTest::newRow("too small")
            << QByteArray("[Window]\r\nLeft=5\r\nTop=6\r\nWidth=100\r\nHeight=900\r\n") << true
            << QRect(5, 6, 795, 900);
        // Minus one still reads as a number, so the place is kept and both sides grow to the
        // minimum.
        QTest::newRow("negative size")
            << QByteArray("[Window]\r\nLeft=0\r\nTop=0\r\nWidth=-1\r\nHeight=-1\r\n") << true
            << QRect(0, 0, 795, 562);
    }
    void keptText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, hasPlace);
        QFETCH(QRect, geometry);
        QTemporaryDir dir;
        const QString path = WindowSettingsPath(dir.path());
        if (!text.isEmpty())
            writeText(path, text);
        const auto place = ReadWindowPlace(path, kMinimum);
        QCOMPARE(bool(place), hasPlace);
        if (place) {
            QCOMPARE(place->geometry, geometry);
            // No row holds a line for the maximised state, and without one the window counts as
            // normal.
            QVERIFY(!place->maximized);
        }
    }

    // Keeping the place leaves the user's other lines as they were.
    void savingKeepsTheOtherLines()
    {
        QTemporaryDir dir;
        const QString path = WindowSettingsPath(dir.path());
        writeText(path, "; my note\r\n[Window]\r\nFilesAtATime=4\r\n");
        QVERIFY(SaveWindowPlace(path, {QRect(1, 2, 800, 600), false}));
        const QByteArray text = readText(path);
        // Comparing the start of the file pins the note, the section and the old key in their
        // order; the new keys may only follow them.
        QVERIFY(text.startsWith("; my note\r\n[Window]\r\nFilesAtATime=4\r\n"));
        // The added lines must end in CRLF like the rest.
        QVERIFY(text.contains("Width=800\r\n"));
    }

    void unwritableFolderIsReported()
    {
        // The folder is missing, so the write fails and the caller must learn it from the return
        // value.
        QVERIFY(!SaveWindowPlace(QStringLiteral("/nonexistent-folder/window.ini"),
                                 {QRect(0, 0, 800, 600), false}));
    }
};

QTEST_GUILESS_MAIN(WindowSettingsTest)
#include "tst_windowsettings.moc"
