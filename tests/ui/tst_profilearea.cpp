// The profile and quality boxes of the main window: listing the user's
// profiles, choosing a profile or a quality for the selected rows, and
// showing a clicked row's profile and qualities.

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "formfixture.h"
#include "profilerows.h"
#include "settings/profilefiles.h"

using namespace profiletest;

namespace {

// A user profile whose presets differ from every default.
const QByteArray PhoneProfile =
    "[Phone (*.3gp)]\r\n"
    "VideoSize=640*480\r\n"
    "VFR=25\r\n"
    "VideoCodec=mpeg4\r\n"
    "VBRH=300 kbps\r\n"
    "VBRN=150 kbps\r\n"
    "VBRL=70 kbps\r\n"
    "ASR=44100 Hz\r\n"
    "AC=2 Channels Stereo\r\n"
    "AudioCodec=aac\r\n"
    "ABRH=64 kbps\r\n"
    "ABRN=32 kbps\r\n"
    "ABRL=16 kbps\r\n";

// A saved profile: no picture size, no High video and no Low audio preset.
const QByteArray SparseProfile =
    "[Sparse (*.mp4)]\r\n"
    "VFR=12\r\n"
    "VBRN=100 kbps\r\n"
    "VBRL=50 kbps\r\n"
    "ABRH=40 kbps\r\n"
    "ABRN=20 kbps\r\n";

// Sets the Normal rates only, with a fractional audio rate to test the comparison of decimals.
const QByteArray VoiceProfile =
    "[Voice (*.3gp)]\r\n"
    "VBRN=120 kbps\r\n"
    "ABRN=12.2 kbps\r\n";

// The inherited constructors take the content of the user's profile file, or nothing when a test
// needs just the built-in profiles.
struct Window : ProfileWindow {
    using ProfileWindow::ProfileWindow;

    QStringList profiles() const { return form->profileArea().profiles(); }
    // Gives -1 for a profile that is not listed; the match is exact, letter case included.
    int indexOf(const QString &profile) const { return profiles().indexOf(profile); }
    // Shows a profile in the box without running its handler.
    void show(const QString &profile) const
    {
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user. An
        // unlisted name clears the box and fails the check below, but QVERIFY leaves this helper
        // only: the calling test runs on.
        form->profileBox->setCurrentIndex(indexOf(profile));
        QVERIFY(form->profileBox->currentIndex() >= 0);
    }
    void selectAll() const { form->listview->selectAll(); }
};

}  // namespace

// Two ways to set a box are kept apart here. show() and setCurrentIndex change what the box
// displays and leave the rows alone, while choose() acts as the user's choice and writes to the
// selected rows. Each test builds its own Window, so no list, profile file or selection carries
// over.
class TestProfileArea : public QObject {
    Q_OBJECT

private slots:
    void listsUserProfilesAtStart_data();
    void listsUserProfilesAtStart();
    void damagedProfileFileGivesDefaults_data();
    void damagedProfileFileGivesDefaults();
    void newRecordTakesShownProfileAndQualities();
    void qualityChoiceWritesEverySelectedRow_data();
    void qualityChoiceWritesEverySelectedRow();
    void qualityChoiceReadsTheShownProfile();
    void profileChoiceRewritesTheRows();
    void profileChoiceComposesUniqueDestination_data();
    void profileChoiceComposesUniqueDestination();
    void noTargetLeavesEveryRow();
    void onlyRowIsSelectedAndChanged();
    void rowProfileShowsItsQualities_data();
    void rowProfileShowsItsQualities();
    void showingRowProfileLeavesRowsAlone();
};

void TestProfileArea::listsUserProfilesAtStart_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("userItems");

    // A default QByteArray is null, while QByteArray("") is empty but not null; that difference is
    // what separates a missing file from an empty one.
    QTest::newRow("no file") << QByteArray() << QStringList();
    QTest::newRow("empty file") << QByteArray("") << QStringList();
    // The sections are neither sorted nor filtered: Mid stays after Zeta, and it is listed
    // although it has no keys.
    QTest::newRow("file order")
        << QByteArray("[Zeta (*.mp4)]\r\nVFR=10\r\n[alpha (*.3gp)]\r\nVFR=12\r\n[Mid (*.avi)]\r\n")
        << QStringList{"Zeta (*.mp4)", "alpha (*.3gp)", "Mid (*.avi)"};
    // A key ahead of the first header belongs to no section and adds no item. This file also ends
    // its lines with a bare line feed.
    QTest::newRow("keys before the first section")
        << QByteArray("VFR=10\n[Only (*.mp4)]\nVFR=12\n") << QStringList{"Only (*.mp4)"};
}

void TestProfileArea::listsUserProfilesAtStart()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, userItems);

    Window w(file);
    // The two built-in profiles come first, so user profiles start at index 2: in the "file order"
    // row, Zeta is at 2, alpha at 3 and Mid at 4.
    QCOMPARE(w.profiles(), (QStringList{Profile3gp, Profile3g2} + userItems));
    QCOMPARE(w.form->profileBox->currentIndex(), 0);
}

void TestProfileArea::damagedProfileFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("profile");  // a listed user profile to choose
    QTest::addColumn<QString>("frameRate");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("videoBitRate");
    QTest::addColumn<QString>("channels");

    QByteArray garbage;
    // A fixed formula, so the bytes are the same on each run: 13, then 252, and so on. As 7919 is
    // odd, each run of 256 steps goes through all 256 byte values, so zeros, brackets and line
    // breaks are among them.
    for (int i = 0; i < 2048; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    // The leading line feed puts the header on a line of its own after the garbage, so this
    // section can still be found.
    garbage.append("\n[Survivor (*.avi)]\nVFR=\x01\xff\x02\n");
    // The byte 0xFF is not valid UTF-8 and is read as the replacement character, written here as
    // EF BF BD; the bytes around it are kept.
    QTest::newRow("binary garbage")
        << garbage << "Survivor (*.avi)" << QString::fromUtf8("\x01\xef\xbf\xbd\x02") << ""
        << "120 kbps"
        << "1 Channel Mono";

    // Reading has to stop at the next header: the frame rate must be the default "Auto" and not
    // the 30 of the section that follows.
    QTest::newRow("section without keys")
        << QByteArray("[Empty (*.avi)]\r\n[Next (*.mp4)]\r\nVFR=30\r\n") << "Empty (*.avi)"
        << "Auto"
        << ""
        << "120 kbps"
        << "1 Channel Mono";

    // The names differ in letter case alone and count as one profile. The frame rate is 10 and not
    // 20, and the codec stays empty because h263 stands in the second section.
    QTest::newRow("duplicate sections: listed once, only the first one read")
        << QByteArray(
               "[Dup (*.avi)]\r\nVFR=10\r\n[Other (*.mp4)]\r\n[dup (*.avi)]\r\nVFR=20\r\n"
               "VideoCodec=h263\r\n")
        << "Dup (*.avi)"
        << "10"
        << ""
        << "120 kbps"
        << "1 Channel Mono";

    // The values are cut to what the record keeps: 10 characters of the frame rate and of the bit
    // rate, 18 of the channels.
    const QByteArray longValue(500, 'x');
    QTest::newRow("500-character values")
        << QByteArray("[Long (*.avi)]\r\nVFR=" + longValue + "\r\nVBRN=" + longValue +
                      "\r\nAC=" + longValue + "\r\n")
        << "Long (*.avi)" << QString(10, 'x') << "" << QString(10, 'x') << QString(18, 'x');
}

void TestProfileArea::damagedProfileFileGivesDefaults()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, profile);
    QFETCH(QString, frameRate);
    QFETCH(QString, videoCodec);
    QFETCH(QString, videoBitRate);
    QFETCH(QString, channels);

    Window w(file);
    const QStringList items = w.profiles();
    QCOMPARE(items.mid(0, 2), (QStringList{Profile3gp, Profile3g2}));
    QCOMPARE(items.count(profile), 1);
    // The exact count above would miss a second entry in another letter case; this filter ignores
    // case and finds it.
    QCOMPARE(items.filter(profile, Qt::CaseInsensitive).size(), 1);
    QCOMPARE(w.form->profileBox->currentIndex(), 0);

    JobItem *row = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/clip.flv"));
    // The row was not selected by hand. The choice reaches it because it is the only row in the
    // list, a rule that onlyRowIsSelectedAndChanged tests by itself.
    choose(w.form->profileBox, w.indexOf(profile));
    const vidlark::TStartRecord &r = row->record();
    QCOMPARE(r.ProfileName.str(), profile);
    QCOMPARE(r.FrameRate.str(), frameRate);
    QCOMPARE(r.VideoCodec.str(), videoCodec);
    QCOMPARE(r.VideoBitRate.str(), videoBitRate);
    QCOMPARE(r.Channels.str(), channels);
    // No data row sets a sample rate or an audio bit rate for the chosen profile, so both defaults
    // are expected throughout.
    QCOMPARE(r.SampleRate.str(), QStringLiteral("8000 Hz"));
    QCOMPARE(r.AudioBitRate.str(), QStringLiteral("48 kbps"));
    // A damaged file is passed over without a message to the user.
    QVERIFY(w.fixture.prompter.shown.isEmpty());
}

void TestProfileArea::newRecordTakesShownProfileAndQualities()
{
    Window w(PhoneProfile + SparseProfile);
    w.show(QStringLiteral("Phone (*.3gp)"));
    w.form->VQualityBtn->setCurrentIndex(vidlark::QualityLow);
    w.form->AQualityBtn->setCurrentIndex(vidlark::QualityHigh);
    // The record is made from the boxes alone, with no row in the list: Low video takes VBRL, 70
    // kbps, and High audio takes ABRH, 64 kbps.
    vidlark::TStartRecord r = vidlark::NewRowRecord(w.form->profileArea().choice());
    QCOMPARE(r.ProfileName.str(), QStringLiteral("Phone (*.3gp)"));
    QCOMPARE(r.OutputExt.str(), QStringLiteral(".3gp"));
    QCOMPARE(r.VideoSize.str(), QStringLiteral("640*480"));
    QCOMPARE(r.FrameRate.str(), QStringLiteral("25"));
    QCOMPARE(r.VideoBitRate.str(), QStringLiteral("70 kbps"));
    QCOMPARE(r.AudioBitRate.str(), QStringLiteral("64 kbps"));
    QCOMPARE(r.Channels.str(), QStringLiteral("2 Channels Stereo"));

    // A saved profile has no picture size: the source keeps its own.
    w.show(QStringLiteral("Sparse (*.mp4)"));
    w.form->VQualityBtn->setCurrentIndex(vidlark::QualityHigh);
    r = vidlark::NewRowRecord(w.form->profileArea().choice());
    QCOMPARE(r.VideoSize.str(), QString());
    QCOMPARE(r.OutputExt.str(), QStringLiteral(".mp4"));
    // Sparse has no VBRH. A new record gets 512 kbps for it, whereas a quality choice on existing
    // rows gives 120 kbps for the same missing preset, as the "missing VBRH" row below expects.
    // Keep the two fallbacks apart when changing either.
    QCOMPARE(r.VideoBitRate.str(), QStringLiteral("512 kbps"));
}

void TestProfileArea::qualityChoiceWritesEverySelectedRow_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QString>("bitRate");

    const QString phone = QStringLiteral("Phone (*.3gp)");
    const QString sparse = QStringLiteral("Sparse (*.mp4)");
    // The quality is cast because the column is declared as int, and Qt Test demands that the type
    // put into a column matches it exactly.
    QTest::newRow("video Low") << phone << true << int(vidlark::QualityLow) << "70 kbps";
    QTest::newRow("video High") << phone << true << int(vidlark::QualityHigh) << "300 kbps";
    QTest::newRow("audio Low") << phone << false << int(vidlark::QualityLow) << "16 kbps";
    QTest::newRow("audio Normal") << phone << false << int(vidlark::QualityNormal) << "32 kbps";
    // A missing preset falls back to a default rate and not to another preset of the profile: 120
    // kbps and not VBRN's 100, 48 kbps and not ABRN's 20.
    QTest::newRow("missing VBRH") << sparse << true << int(vidlark::QualityHigh) << "120 kbps";
    QTest::newRow("missing ABRL") << sparse << false << int(vidlark::QualityLow) << "48 kbps";
}

void TestProfileArea::qualityChoiceWritesEverySelectedRow()
{
    QFETCH(QString, profile);
    QFETCH(bool, video);
    QFETCH(int, quality);
    QFETCH(QString, bitRate);

    Window w(PhoneProfile + SparseProfile);
    w.show(profile);
    QList<JobItem *> rows;
    for (const char *name : {"a.flv", "b.flv", "c.flv", "d.flv"})
        rows << addRow(*w.form, w.fixture.home.path() + QLatin1Char('/') + QLatin1String(name));
    // The fourth row stays unselected and serves as the control.
    for (int i = 0; i < 3; ++i)
        rows[i]->setSelected(true);
    // Copied as strings before the choice, so a later write to the row's record cannot change what
    // it is compared with.
    const QString otherVideo = rows[3]->record().VideoBitRate;
    const QString otherAudio = rows[3]->record().AudioBitRate;

    choose(video ? w.form->VQualityBtn : w.form->AQualityBtn, quality);

    for (int i = 0; i < 3; ++i) {
        const vidlark::TStartRecord &r = rows[i]->record();
        QCOMPARE((video ? r.VideoBitRate : r.AudioBitRate).str(), bitRate);
    }
    // Both rates of the unselected row are checked, whichever box was used.
    QCOMPARE(rows[3]->record().VideoBitRate.str(), otherVideo);
    QCOMPARE(rows[3]->record().AudioBitRate.str(), otherAudio);
}

void TestProfileArea::qualityChoiceReadsTheShownProfile()
{
    Window w(PhoneProfile + SparseProfile);
    // Added under the built-in profile shown at the start, and the next row under Sparse. So
    // neither row holds the Phone profile when the quality is chosen.
    JobItem *phoneRow = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv"));
    w.show(QStringLiteral("Sparse (*.mp4)"));
    JobItem *sparseRow = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/b.flv"));
    w.show(QStringLiteral("Phone (*.3gp)"));
    // Needed because there are two rows: with none selected, a choice would change nothing.
    w.selectAll();

    choose(w.form->VQualityBtn, vidlark::QualityHigh);

    // Both rows get Phone's VBRH. Had the second row's own profile been read, its missing High
    // preset would have given 120 kbps.
    QCOMPARE(phoneRow->record().VideoBitRate.str(), QStringLiteral("300 kbps"));
    QCOMPARE(sparseRow->record().VideoBitRate.str(), QStringLiteral("300 kbps"));
    // The quality changes the bit rate only, not the row's profile.
    QCOMPARE(sparseRow->record().ProfileName.str(), QStringLiteral("Sparse (*.mp4)"));
}

void TestProfileArea::profileChoiceRewritesTheRows()
{
    Window w(PhoneProfile + SparseProfile);
    JobItem *row = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/src/clip.flv"));
    row->setSelected(true);
    // Set without running a handler, so the profile choice below has to read the quality from the
    // box: video gets Low, 70 kbps, while the untouched audio box stands at Normal, 32 kbps.
    w.form->VQualityBtn->setCurrentIndex(vidlark::QualityLow);

    choose(w.form->profileBox, w.indexOf(QStringLiteral("Phone (*.3gp)")));
    // A reference into the row, so the checks after the second choice see the new values without
    // fetching the record again.
    const vidlark::TStartRecord &r = row->record();
    QCOMPARE(r.ProfileName.str(), QStringLiteral("Phone (*.3gp)"));
    QCOMPARE(r.OutputExt.str(), QStringLiteral(".3gp"));
    QCOMPARE(r.VideoSize.str(), QStringLiteral("640*480"));
    QCOMPARE(r.FrameRate.str(), QStringLiteral("25"));
    QCOMPARE(r.VideoCodec.str(), QStringLiteral("mpeg4"));
    QCOMPARE(r.VideoBitRate.str(), QStringLiteral("70 kbps"));
    QCOMPARE(r.SampleRate.str(), QStringLiteral("44100 Hz"));
    QCOMPARE(r.Channels.str(), QStringLiteral("2 Channels Stereo"));
    QCOMPARE(r.AudioCodec.str(), QStringLiteral("aac"));
    QCOMPARE(r.AudioBitRate.str(), QStringLiteral("32 kbps"));

    // A profile without a picture size gives the row the source's own.
    choose(w.form->profileBox, w.indexOf(QStringLiteral("Sparse (*.mp4)")));
    QCOMPARE(r.VideoSize.str(), QString());
    QCOMPARE(r.FrameRate.str(), QStringLiteral("12"));
    // Keys missing in Sparse go back to their defaults and do not keep Phone's values: the codec
    // from mpeg4 to empty, the sample rate from 44100 Hz to 8000 Hz.
    QCOMPARE(r.VideoCodec.str(), QString());
    QCOMPARE(r.VideoBitRate.str(), QStringLiteral("50 kbps"));
    QCOMPARE(r.SampleRate.str(), QStringLiteral("8000 Hz"));
    QCOMPARE(r.AudioBitRate.str(), QStringLiteral("20 kbps"));
    // The file goes to the output folder although the source lies in src, and its extension comes
    // from the profile's name. The list column shows the file name without the folder.
    QCOMPARE(r.DestinationFile.str(), w.out + QStringLiteral("/clip.mp4"));
    QCOMPARE(row->text(vidlark::ColDestination), QStringLiteral("clip.mp4"));
}

void TestProfileArea::profileChoiceComposesUniqueDestination_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free name") << QStringList() << "clip.3g2";
    // "(new)" is put before the extension until a name is free: with clip.3g2 and clip(new).3g2
    // both taken, the third try is clip(new)(new).3g2.
    QTest::newRow("taken") << QStringList{"clip.3g2"} << "clip(new).3g2";
    QTest::newRow("taken twice") << QStringList{"clip.3g2", "clip(new).3g2"}
                                 << "clip(new)(new).3g2";
    // The name is tested with its new extension, so a file under the row's old name does not count
    // as taken.
    QTest::newRow("only the old output exists") << QStringList{"clip.3gp"} << "clip.3g2";
}

void TestProfileArea::profileChoiceComposesUniqueDestination()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    Window w;
    JobItem *row = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/clip.flv"));
    QCOMPARE(row->record().DestinationFile.str(), w.out + QStringLiteral("/clip.3gp"));
    // Written after the row was added, so they can affect only the destination composed by the
    // choice below, not the clip.3gp checked above.
    for (const QString &name : existing)
        writeFile(w.out + QLatin1Char('/') + name, "x");
    row->setSelected(true);

    // Index 1 is the second built-in profile.
    choose(w.form->profileBox, 1);
    QCOMPARE(row->record().ProfileName.str(), Profile3g2);
    QCOMPARE(row->record().OutputExt.str(), QStringLiteral(".3g2"));
    QCOMPARE(row->record().DestinationFile.str(), w.out + QLatin1Char('/') + expected);
    QCOMPARE(row->text(vidlark::ColDestination), expected);
}

void TestProfileArea::noTargetLeavesEveryRow()
{
    Window w(PhoneProfile);
    // Two rows on purpose: a lone row would be selected by the choice itself.
    const QList<JobItem *> rows{addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv")),
                                addRow(*w.form, w.fixture.home.path() + QStringLiteral("/b.flv"))};
    // Turns both rows into one list of strings, eight per row, so a single comparison covers them.
    // The strings are copies, which keeps the first list as it was whatever happens to the
    // records.
    const auto snapshot = [&rows] {
        QStringList fields;
        for (JobItem *row : rows) {
            const vidlark::TStartRecord &r = row->record();
            fields << r.ProfileName << r.OutputExt << r.VideoSize << r.FrameRate << r.VideoBitRate
                   << r.AudioBitRate << r.DestinationFile << row->text(vidlark::ColDestination);
        }
        return fields;
    };
    const QStringList before = snapshot();

    // If a row were written by mistake, these choices would leave Phone's 300 kbps and 16 kbps in
    // it and the lists would differ.
    choose(w.form->profileBox, w.indexOf(QStringLiteral("Phone (*.3gp)")));
    choose(w.form->VQualityBtn, vidlark::QualityHigh);
    choose(w.form->AQualityBtn, vidlark::QualityLow);

    QCOMPARE(snapshot(), before);
    // With more than one row, the choices must not select any by themselves either.
    QVERIFY(w.form->listview->selectedItems().isEmpty());
    QVERIFY(w.fixture.prompter.shown.isEmpty());
    // The box keeps the choice for the files added next.
    QCOMPARE(w.form->profileBox->currentText(), QStringLiteral("Phone (*.3gp)"));
}

void TestProfileArea::onlyRowIsSelectedAndChanged()
{
    Window w(PhoneProfile);
    JobItem *row = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv"));
    QVERIFY(!row->isSelected());

    choose(w.form->profileBox, w.indexOf(QStringLiteral("Phone (*.3gp)")));
    // The choice selects the lone row before it writes to it, so the user sees which row was
    // changed. The quality boxes were not touched, hence the Normal rate VBRN, 150 kbps.
    QVERIFY(row->isSelected());
    QCOMPARE(row->record().ProfileName.str(), QStringLiteral("Phone (*.3gp)"));
    QCOMPARE(row->record().VideoBitRate.str(), QStringLiteral("150 kbps"));
}

void TestProfileArea::rowProfileShowsItsQualities_data()
{
    // The first three columns fill the record to be shown; the other three are what the boxes must
    // display. A rate is set against the profile's Normal preset: equal gives Normal, higher gives
    // High, lower gives Low.
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("videoBitRate");
    QTest::addColumn<QString>("audioBitRate");
    QTest::addColumn<int>("profileIndex");
    QTest::addColumn<QString>("videoQuality");
    QTest::addColumn<QString>("audioQuality");

    const QString voice = QStringLiteral("Voice (*.3gp)");
    // The built-in 3GP profile's Normal video rate is 120 kbps.
    QTest::newRow("above Normal") << Profile3gp << "256 kbps"
                                  << "24 kbps" << 0 << "High"
                                  << "Normal";
    QTest::newRow("below Normal") << Profile3gp << "64 kbps"
                                  << "24 kbps" << 0 << "Low"
                                  << "Normal";
    QTest::newRow("at Normal") << Profile3gp << "120 kbps"
                               << "24 kbps" << 0 << "Normal"
                               << "Normal";
    // Voice is at index 3, after the two built-in profiles and Phone. Its Normal audio rate is
    // 12.2 kbps, so 12.2 is Normal, 10.2 is Low and 48 is High.
    QTest::newRow("audio 12.2 against 12.2") << voice << "120 kbps"
                                             << "12.2 kbps" << 3 << "Normal"
                                             << "Normal";
    QTest::newRow("audio 10.2 against 12.2") << voice << "120 kbps"
                                             << "10.2 kbps" << 3 << "Normal"
                                             << "Low";
    QTest::newRow("audio 48 against 12.2") << voice << "120 kbps"
                                           << "48 kbps" << 3 << "Normal"
                                           << "High";
    // The lookup ignores letter case, so the record still finds index 3: 256 is above 120 and 8 is
    // below 12.2.
    QTest::newRow("profile in another letter case") << QStringLiteral("voice (*.3GP)") << "256 kbps"
                                                    << "8 kbps" << 3 << "High"
                                                    << "Low";
    // Not listed: no profile chosen, compared with the default presets.
    QTest::newRow("unknown profile") << QStringLiteral("Gone (*.avi)") << "130 kbps"
                                     << "48 kbps" << -1 << "High"
                                     << "Normal";
    // A video rate without "kbps" has no number: that box stays as it was.
    QTest::newRow("unreadable video rate") << Profile3gp << "fast"
                                           << "64 kbps" << 0 << "Low"
                                           << "High";
}

void TestProfileArea::rowProfileShowsItsQualities()
{
    QFETCH(QString, profile);
    QFETCH(QString, videoBitRate);
    QFETCH(QString, audioBitRate);
    QFETCH(int, profileIndex);
    QFETCH(QString, videoQuality);
    QFETCH(QString, audioQuality);

    Window w(PhoneProfile + VoiceProfile);
    // No data row expects index 1, so a profile box that was left alone would be noticed. Low is
    // also the value that the video box keeps when the rate cannot be read.
    w.form->profileBox->setCurrentIndex(1);
    w.form->VQualityBtn->setCurrentIndex(vidlark::QualityLow);
    w.form->AQualityBtn->setCurrentIndex(vidlark::QualityLow);
    // A record made by hand, with the list empty: showing a profile needs no row.
    vidlark::TStartRecord r;
    r.ProfileName = profile;
    r.VideoBitRate = videoBitRate;
    r.AudioBitRate = audioBitRate;

    w.form->profileArea().showRowProfile(r);
    QCOMPARE(w.form->profileBox->currentIndex(), profileIndex);
    QCOMPARE(w.form->VQualityBtn->currentText(), videoQuality);
    QCOMPARE(w.form->AQualityBtn->currentText(), audioQuality);
}

void TestProfileArea::showingRowProfileLeavesRowsAlone()
{
    Window w(PhoneProfile);
    JobItem *row = addRow(*w.form, w.fixture.home.path() + QStringLiteral("/a.flv"));
    // Selected, so that a handler started by mistake would write to this row.
    row->setSelected(true);
    // A copy and not a reference, because it must still hold the old values at the end.
    const vidlark::TStartRecord before = row->record();
    // Counts choices made as if by the user; merely showing a profile must cause none.
    QSignalSpy profileChoices(w.form->profileBox, &QComboBox::activated);

    // Both rates differ clearly from Phone's Normal presets, so both quality boxes have to move:
    // 999 is above 150 and gives High, 1 is below 32 and gives Low.
    vidlark::TStartRecord other;
    other.ProfileName = QStringLiteral("Phone (*.3gp)");
    other.VideoBitRate = QStringLiteral("999 kbps");
    other.AudioBitRate = QStringLiteral("1 kbps");
    w.form->profileArea().showRowProfile(other);

    QCOMPARE(w.form->VQualityBtn->currentIndex(), int(vidlark::QualityHigh));
    QCOMPARE(w.form->AQualityBtn->currentIndex(), int(vidlark::QualityLow));
    QCOMPARE(profileChoices.count(), 0);
    QCOMPARE(row->record().ProfileName.str(), before.ProfileName.str());
    QCOMPARE(row->record().VideoBitRate.str(), before.VideoBitRate.str());
    QCOMPARE(row->record().AudioBitRate.str(), before.AudioBitRate.str());
    QCOMPARE(row->record().DestinationFile.str(), before.DestinationFile.str());
}

// The test class is declared in this source file, so its moc code has to be included after it, or
// the Q_OBJECT members would not link.
QTEST_MAIN(TestProfileArea)
#include "tst_profilearea.moc"
