// A row's crop, zoom and volume, set through their dialogs, reach the
// converted file: checked on the output itself, not on the command text.
#include "convertfixture.h"
#include "dialogs/crop.h"
#include "areas/editing/dialogarea.h"
#include "dialogs/effect.h"
#include "modaldriver.h"
#include "testmedia.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using converttest::ConvertFixture;
using modaltest::whenModal;

namespace {

// Average brightness of picture rows [from, to) of the first frame.
double rowBrightness(const QString &path, int width, int from, int to)
{
    // The width has to be the frame's real width, because rows are found by offset alone. A
    // failure at any stage returns -1, a value no average of bytes can take.
    QProcess ffmpeg;
    // Placed after -i, the -ss option makes ffmpeg decode from the start and drop what comes
    // before one second, so the measured frame lies one second into the clip.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                  QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-ss"),
                  QStringLiteral("1"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                  QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("gray"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(60000))
        return -1;
    const QByteArray frame = ffmpeg.readAllStandardOutput();
    // Gray has one byte per pixel, so row r starts at width * r. For rows up to 100 at width 176
    // at least 17600 bytes are needed; an ffmpeg run that wrote nothing ends here.
    if (frame.size() < width * to)
        return -1;
    // Plain char may be signed, and a brightness of 200 would then be summed as -56.
    qint64 sum = 0;
    for (int i = width * from; i < width * to; ++i)
        sum += quint8(frame.at(i));
    return double(sum) / (width * (to - from));
}

}  // namespace

class CropEffectConvertTest : public QObject {
    Q_OBJECT
private slots:
    void dialogSettingsReachTheOutput()
    {
        QTemporaryDir media;
        const QString a = media.filePath(QStringLiteral("loud.flv"));
        const QString b = media.filePath(QStringLiteral("plain.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 3;
        QVERIFY(testsupport::makeClip(a, clipSpec));
        QVERIFY(testsupport::makeClip(b, clipSpec));

        ConvertFixture c;
        QVERIFY(c.add({a, b}));
        TForm1 &form = *c.form;
        // Only row 0 is selected when the dialogs open. Row 1 keeps its defaults and serves as the
        // reference for loudness.
        form.listview->clearSelection();
        c.row(0)->setSelected(true);

        // The handler is set up before the click that opens the dialog, because it has to act
        // while that dialog is open.
        whenModal([](QDialog *dialog) {
            auto *crop = qobject_cast<TCropFrm *>(dialog);
            QVERIFY(crop);
            crop->zoomCombox->setCurrentIndex(2);  // 16:9
            crop->Upedit->setValue(10);
            crop->suiButton2->click();
        });
        form.dialogArea().CropBtnClick();
        whenModal([](QDialog *dialog) {
            auto *effect = qobject_cast<TEffectFrm *>(dialog);
            QVERIFY(effect);
            effect->TrackBar1->setValue(200);
            effect->okBtn->click();
        });
        form.dialogArea().effectBtnClick();

        QCOMPARE(c.row(0)->record().ZoomMode, 2);
        QCOMPARE(c.row(0)->record().CropTop.str(), QStringLiteral("10"));
        QCOMPARE(c.row(0)->record().Volume, 200);
        QCOMPARE(c.row(1)->record().Volume, 100);

        QVERIFY(c.runQueue());
        QCOMPARE(c.status(0), QStringLiteral("100%"));
        QCOMPARE(c.status(1), QStringLiteral("100%"));

        // 16:9 inside the 3GP profile's 176*144: a 176x100 picture with 22
        // black rows above and below it.
        const QString loud = c.output(0);
        QCOMPARE(testsupport::probeStreamField(loud, QStringLiteral("v"), QStringLiteral("width")),
                 QStringLiteral("176"));
        QCOMPARE(testsupport::probeStreamField(loud, QStringLiteral("v"), QStringLiteral("height")),
                 QStringLiteral("144"));
        // Rows 2 to 17 lie inside the top bar (0 to 21) and rows 40 to 99 inside the picture (22
        // to 121), clear of the blurred edge between them.
        const double border = rowBrightness(loud, 176, 2, 18);
        const double picture = rowBrightness(loud, 176, 40, 100);
        QVERIFY2(border >= 0 && border < 30, qPrintable(QString::number(border)));
        QVERIFY2(picture > border + 20, qPrintable(QString::number(picture)));

        const double louder = converttest::MeanVolume(loud);
        const double normal = converttest::MeanVolume(c.output(1));
        // Doubling an amplitude adds about 6 dB, so a threshold of 3 dB leaves room for clipping
        // and encoding loss.
        QVERIFY2(louder > normal + 3.0,
                 qPrintable(QStringLiteral("%1 dB vs %2 dB").arg(louder).arg(normal)));
    }
};

QTEST_MAIN(CropEffectConvertTest)
#include "tst_cropeffect_convert.moc"
