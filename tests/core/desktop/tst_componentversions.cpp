/*
 * Checks that FfmpegVersionOf() takes the word after "ffmpeg version" from the first line of the
 * tool's output, and gives an empty string for other output. The comparison treats a null and an
 * empty QString as equal.
 */
#include <QtTest>

#include "desktop/componentversions.h"

using namespace vidlark;

class ComponentVersionsTest : public QObject {
    Q_OBJECT
private slots:
    void ffmpegVersion_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("version");
        QTest::newRow("Debian") << "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the "
                                   "FFmpeg developers\nbuilt with gcc 12 (Debian 12.2.0-14)\n"
                                << "5.1.6-0+deb12u1";
        QTest::newRow("git build") << "ffmpeg version N-112233-gabcdef Copyright (c) 2000-2023"
                                   << "N-112233-gabcdef";
        QTest::newRow("not ffmpeg") << "avconv version 12" << QString();
        // The second line would match, but it is not searched, so the result stays empty.
        QTest::newRow("version on a later line") << "warning\nffmpeg version 6.0" << QString();
        QTest::newRow("nothing") << QString() << QString();
    }

    void ffmpegVersion()
    {
        QFETCH(QString, output);
        QTEST(FfmpegVersionOf(output), "version");
    }
};

QTEST_GUILESS_MAIN(ComponentVersionsTest)
#include "tst_componentversions.moc"
