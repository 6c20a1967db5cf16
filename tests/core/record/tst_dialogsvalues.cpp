/*
 * Pins down where VolumeReadoutLeft puts its readout for a position, and how zoom mode and crop
 * margins travel between a TStartRecord and CropValues. The record holds margins as text and
 * CropValues holds them as integers; CropValuesOf reads them and ApplyCrop writes them back.
 */
#include <QtTest>

#include "record/cropvalues.h"
#include "record/volumereadout.h"

using namespace vidlark;

class DialogValuesTest : public QObject {
    Q_OBJECT
private slots:
    void volumeReadout_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("left");
        QTest::newRow("0") << 0 << 12;
        QTest::newRow("207") << 207 << 219;
        // The distance to the position changes in steps: 207 + 12 = 219, then 208 - 5 = 203, and
        // from 348 on 348 - 11 = 337. The rows sit on both sides of each step.
        QTest::newRow("208") << 208 << 203;
        QTest::newRow("250") << 250 << 245;
        QTest::newRow("347") << 347 << 342;
        QTest::newRow("348") << 348 << 337;
        QTest::newRow("400") << 400 << 389;
    }
    void volumeReadout() {
        QFETCH(int, position);
        QFETCH(int, left);
        QCOMPARE(VolumeReadoutLeft(position), left);
    }

    void cropFromRecord_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("top");
        QTest::addColumn<int>("shownZoom");
        QTest::addColumn<int>("shownTop");
        QTest::newRow("new row") << 1 << "" << 1 << 0;
        QTest::newRow("set margin") << 3 << "10" << 3 << 10;
        QTest::newRow("not a number") << 0 << "ab" << 0 << 0;
        // An unknown mode falls back to 1, but the margin beside it is kept.
        QTest::newRow("unknown zoom mode") << 7 << "8" << 1 << 8;
    }
    void cropFromRecord() {
        QFETCH(int, zoom);
        QFETCH(QString, top);
        QFETCH(int, shownZoom);
        QFETCH(int, shownTop);
        TStartRecord record;
        record.ZoomMode = zoom;
        record.CropTop = top;
        // Left and bottom stay unset, to show that an empty margin reads as 0.
        record.CropRight = QStringLiteral("4");
        const CropValues values = CropValuesOf(record);
        QCOMPARE(values.zoomMode, shownZoom);
        QCOMPARE(values.top, shownTop);
        QCOMPARE(values.left, 0);
        QCOMPARE(values.right, 4);
        QCOMPARE(values.bottom, 0);
    }

    void cropIntoRecord() {
        TStartRecord record;
        record.CropLeft = QStringLiteral("8");
        record.CropBottom = QStringLiteral("6");
        CropValues values;
        values.zoomMode = Zoom16x9;
        values.top = 10;
        values.bottom = 100;
        // Left and right were given no margin, so both must end as empty text; the old left margin
        // of 8 must not survive.
        ApplyCrop(record, values);
        QCOMPARE(record.ZoomMode, qint32(Zoom16x9));
        QCOMPARE(record.CropTop.str(), QStringLiteral("10"));
        QVERIFY(record.CropLeft.isEmpty());
        QVERIFY(record.CropRight.isEmpty());
        QCOMPARE(record.CropBottom.str(), QStringLiteral("100"));
    }
};

QTEST_GUILESS_MAIN(DialogValuesTest)
#include "tst_dialogsvalues.moc"
