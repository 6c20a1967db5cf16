// The advanced settings dialog as the main window opens it: which row it
// opens on, what OK writes into the selected rows and the boxes, and how a
// profile saved in it reaches the profile box, a restart and new files.

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "areas/convert/convertarea.h"
#include "fakeencoder.h"
#include "formfixture.h"
#include "areas/list/listarea.h"
#include "modaldialogs.h"
#include "profilerows.h"
#include "dialogs/saveas.h"
#include "dialogs/setting.h"
#include "settings/inifile.h"
#include "settings/profilefiles.h"
#include "skin/skinbutton.h"
#include "testmedia.h"

using namespace profiletest;
using modaltest::onModal;

namespace {

// Compared exactly with what the prompter recorded, so this must match the program's message
// character for character.
const QString FirstSelect = QStringLiteral("First select a file(s)!");
// The entry text is the typed name plus the extension of the profile the dialog stood on. Saving
// "My phone" from the 3GP profile gives exactly this.
const QString MyPhone = QStringLiteral("My phone (*.3gp)");

// Passes its arguments to the base in swapped order, so a restart test can give just `sameUser`.
// With null there, the window starts on its own user folder instead of another window's.
struct Window : ProfileWindow {
    explicit Window(const vidlark::StartupValues *sameUser = nullptr,
                    const QByteArray &userProfiles = QByteArray())
        : ProfileWindow(userProfiles, sameUser)
    {
    }

    // A reference into this window's own fixture. A test that hands the values to a second window
    // copies them first.
    const vidlark::StartupValues &values() const { return fixture.context.values; }
    JobItem *row(const QString &name) const
    {
        // Every row lives under the same source folder, so the expected destination follows from
        // the name alone: clip.flv under the 3GP profile becomes clip.3gp.
        return addRow(*form, fixture.home.path() + QStringLiteral("/src/") + name);
    }
    QString userProfileValue(const QString &section, const QString &key) const
    {
        return vidlark::IniFile(values().UserProfileIniPath).readString(section, key, "<none>");
    }
};

// Saves the dialog's boxes under `name` through Save As.
void saveAs(TSettingFrm *dialog, const QString &name)
{
    // The handler has to be armed before the click, because the click does not return until Save
    // As has been answered.
    const auto watch = onModal<TsaveasFrm>([name](TsaveasFrm *saveas) {
        saveas->profileEdit1->setText(name);
        saveas->okBtn->click();
    });
    // By the time this returns the profile has been stored or refused, so callers may read the
    // dialog's boxes on their next line.
    dialog->saveasBtn->click();
}

void chooseText(QComboBox *box, const QString &text)
{
    // A text that is not among the items gives index -1 and clears the choice, so a misspelt text
    // shows up in the later comparison. setCurrentIndex does not emit activated, the signal of a
    // user's choice, so slots that wait for that signal do not run.
    box->setCurrentIndex(box->findText(text));
}

}  // namespace

// Each test builds its own Window, arms an onModal handler and then clicks the main window's
// settingBtn. The handler runs while that click is still waiting, so whatever can be seen only
// during the dialog is copied into locals there and compared afterwards. Checking `ran` first
// matters: without it, a dialog that never opened would leave the locals empty and the later
// failures misleading. BitBtn3 is the dialog's Cancel button.
class TestProfileAreaSetting : public QObject {
    Q_OBJECT

private slots:
    void noTargetRowShowsMessage_data();
    void noTargetRowShowsMessage();
    void opensOnTheOnlyRowAndSelectsIt();
    void missingLibraryOpensNothing();
    void okWritesEverySelectedRow();
    void okWithAnotherExtensionComposesDestination_data();
    void okWithAnotherExtensionComposesDestination();
    void cancelChangesNoRow();
    void saveAsThenCancelListsProfileKeepsChoice();
    void savedProfileSurvivesRestartAndAddsFiles();
    void convertingRowKeepsItsRecord();
};

// One unselected row is left out on purpose: a lone row is taken as the target, as
// opensOnTheOnlyRowAndSelectsIt shows. None and two are the cases where no target can be chosen.
void TestProfileAreaSetting::noTargetRowShowsMessage_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("empty list") << 0;
    QTest::newRow("two rows, none selected") << 2;
}

void TestProfileAreaSetting::noTargetRowShowsMessage()
{
    QFETCH(int, rows);
    Window w;
    for (int i = 0; i < rows; ++i)
        w.row(QStringLiteral("clip%1.flv").arg(i));

    w.form->settingBtn->click();
    // Comparing the whole list also proves that the message came exactly once.
    QCOMPARE(w.fixture.prompter.shown, QStringList{FirstSelect});
    // With two rows, the refused click must not have picked one of them either.
    QVERIFY(w.form->listview->selectedItems().isEmpty());
    // The dialog is created on demand, so a null pointer is as good an answer here as a hidden
    // dialog.
    TSettingFrm *dialog = w.form->profileArea().settingDialog();
    QVERIFY(!dialog || !dialog->isVisible());
}

void TestProfileAreaSetting::opensOnTheOnlyRowAndSelectsIt()
{
    Window w;
    // The row is added while the box stands on 3G2, and the box then goes back to 3GP. Row and box
    // now disagree, so a dialog showing 3G2 must have taken its profile from the row.
    w.form->profileBox->setCurrentIndex(1);
    JobItem *row = w.row(QStringLiteral("clip.flv"));
    w.form->profileBox->setCurrentIndex(0);
    // Makes sure that the selection seen later comes from the settings button and not from adding
    // the row.
    QVERIFY(!row->isSelected());

    bool selected = false;
    QString shownProfile, shownVideoBitRate;
    QPoint at, expected;
    const auto watch = onModal<TSettingFrm>([&](TSettingFrm *dialog) {
        // Read inside the handler, because the row has to be selected before the dialog comes up,
        // not after it closes.
        selected = row->isSelected();
        shownProfile = dialog->profileComBox->currentText();
        shownVideoBitRate = dialog->VBitRateCombox->currentText();
        at = dialog->pos();
        // The expected corner depends on the dialog's frame size, so both are taken while the
        // dialog is on screen.
        expected = w.form->dialogTopLeft(dialog->frameGeometry().size());
        dialog->BitBtn3->click();
    });
    w.form->settingBtn->click();

    QVERIFY(watch->ran);
    QVERIFY(selected);
    QCOMPARE(shownProfile, Profile3g2);
    QCOMPARE(shownVideoBitRate, row->record().VideoBitRate.str());
    QCOMPARE(at, expected);
    QVERIFY(w.fixture.prompter.shown.isEmpty());
    // The dialog is made once and kept.
    TSettingFrm *first = w.form->profileArea().settingDialog();
    // The first handler has already served its dialog, so the second opening needs one of its own.
    const auto again = onModal<TSettingFrm>([](TSettingFrm *dialog) { dialog->BitBtn3->click(); });
    w.form->settingBtn->click();
    QVERIFY(again->ran);
    QCOMPARE(w.form->profileArea().settingDialog(), first);
}

void TestProfileAreaSetting::missingLibraryOpensNothing()
{
    const QString lost = QStringLiteral("Lost (*.3gp)");
    // The section is complete except that its library file does not exist. The profile is
    // therefore listed and gives new rows its frame rate, but the dialog has nothing to fill its
    // boxes from.
    Window w(nullptr, "[Lost (*.3gp)]\r\nVFR=12\r\nfilename=/nowhere/Lost\r\n");
    // Index 2 is the first user profile, behind the two built-in ones.
    w.form->profileBox->setCurrentIndex(2);
    JobItem *row = w.row(QStringLiteral("clip.flv"));
    QCOMPARE(row->record().ProfileName.str(), lost);

    // Expected not to run. It is armed so that a dialog opened by mistake is cancelled and the
    // test fails instead of waiting for input.
    const auto watch = onModal<TSettingFrm>([](TSettingFrm *dialog) { dialog->BitBtn3->click(); });
    w.form->settingBtn->click();
    QVERIFY(!watch->ran);
    QCOMPARE(w.fixture.prompter.shown,
             QStringList{QStringLiteral("Can't found  library file for selected profile!")});
    // VFR=12 from the section reached the row when it was added, and the refused opening left it
    // there.
    QCOMPARE(row->record().FrameRate.str(), QStringLiteral("12"));
    QCOMPARE(w.form->profileBox->currentIndex(), 2);
}

void TestProfileAreaSetting::okWritesEverySelectedRow()
{
    Window w;
    // The outer two of three rows are selected, so the middle one would reveal a write that covers
    // the whole range between them.
    const QList<JobItem *> rows{w.row(QStringLiteral("a.flv")), w.row(QStringLiteral("b.flv")),
                                w.row(QStringLiteral("c.flv"))};
    rows[0]->setSelected(true);
    rows[2]->setSelected(true);
    // A copy of the record, because the row's own record is what OK could change.
    const vidlark::TStartRecord untouched = rows[1]->record();
    const QString destination = rows[0]->record().DestinationFile;
    // Another folder in the box does not move a row whose extension stays.
    const QString elsewhere = w.fixture.home.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    w.form->pathdir->setText(elsewhere);

    // 192 kbps is above the profile's Normal rate and 16 kbps below it; had
    // the quality handlers run, the rows would hold the High and Low presets.
    const auto watch = onModal<TSettingFrm>([](TSettingFrm *dialog) {
        // These four texts differ from what the dialog would write if left alone; the remaining
        // boxes stay as they were filled on opening.
        chooseText(dialog->VframeRateCombox, QStringLiteral("25"));
        chooseText(dialog->VBitRateCombox, QStringLiteral("192 kbps"));
        chooseText(dialog->ABitRateCombox, QStringLiteral("16 kbps"));
        chooseText(dialog->AsampleRateCombox, QStringLiteral("16000 Hz"));
        dialog->okBtn->click();
    });
    w.form->settingBtn->click();
    QVERIFY(watch->ran);

    for (JobItem *row : {rows[0], rows[2]}) {
        const vidlark::TStartRecord &r = row->record();
        QCOMPARE(r.ProfileName.str(), Profile3gp);
        QCOMPARE(r.FrameRate.str(), QStringLiteral("25"));
        QCOMPARE(r.VideoBitRate.str(), QStringLiteral("192 kbps"));
        QCOMPARE(r.AudioBitRate.str(), QStringLiteral("16 kbps"));
        QCOMPARE(r.SampleRate.str(), QStringLiteral("16000 Hz"));
        // Size, codecs and channels were not touched in the handler, so these are the values the
        // dialog opened with.
        QCOMPARE(r.VideoSize.str(), QStringLiteral("176*144"));
        QCOMPARE(r.VideoCodec.str(), QStringLiteral("h263"));
        QCOMPARE(r.Channels.str(), QStringLiteral("1 Channel Mono"));
        QCOMPARE(r.AudioCodec.str(), QStringLiteral("libfaac"));
        // Both rows keep the old output folder although the path box names another one, because
        // their extension is still .3gp.
        QCOMPARE(vidlark::FolderWithSlashOf(r.DestinationFile), w.out + QLatin1Char('/'));
    }
    QCOMPARE(rows[0]->record().DestinationFile.str(), destination);
    QCOMPARE(rows[1]->record().FrameRate.str(), untouched.FrameRate.str());
    QCOMPARE(rows[1]->record().VideoBitRate.str(), untouched.VideoBitRate.str());
    QCOMPARE(rows[1]->record().SampleRate.str(), untouched.SampleRate.str());
    // The quality boxes follow the written rates by comparison with Normal: 192 kbps lies above it
    // and shows High, 16 kbps lies below it and shows Low. The rows must still hold 192 and 16, as
    // checked above.
    QCOMPARE(w.form->VQualityBtn->currentText(), QStringLiteral("High"));
    QCOMPARE(w.form->AQualityBtn->currentText(), QStringLiteral("Low"));
    QCOMPARE(w.form->profileBox->currentIndex(), 0);
}

// A new extension means a new destination name, and that name may already be on disk. The second
// case expects "(new)" before the extension: clip.3g2 is taken, so clip(new).3g2 is used.
void TestProfileAreaSetting::okWithAnotherExtensionComposesDestination_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free name") << QStringList() << "clip.3g2";
    QTest::newRow("taken") << QStringList{"clip.3g2"} << "clip(new).3g2";
}

void TestProfileAreaSetting::okWithAnotherExtensionComposesDestination()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    Window w;
    JobItem *row = w.row(QStringLiteral("clip.flv"));
    // Fixes the starting point: the name ends in .3gp before the dialog changes the profile.
    QCOMPARE(row->text(vidlark::ColDestination), QStringLiteral("clip.3gp"));
    // The clashing file appears after the row was added, so the clash can be noticed only when OK
    // composes the new name.
    for (const QString &name : existing)
        writeFile(w.out + QLatin1Char('/') + name, "x");
    // A user's choice in this box rewrites the selected rows, as convertingRowKeepsItsRecord
    // shows. OK must move the box without that signal, or the profile's presets could replace what
    // the dialog has just written.
    QSignalSpy profileChoices(w.form->profileBox, &QComboBox::activated);

    const auto watch = onModal<TSettingFrm>([](TSettingFrm *dialog) {
        // The profile comes first, because choosing it refills the boxes from its library and
        // would wipe out a size picked earlier.
        choose(dialog->profileComBox, 1);
        chooseText(dialog->VresolutionCombox, QStringLiteral("320*240"));
        dialog->okBtn->click();
    });
    w.form->settingBtn->click();
    QVERIFY(watch->ran);

    const vidlark::TStartRecord &r = row->record();
    QCOMPARE(r.ProfileName.str(), Profile3g2);
    QCOMPARE(r.OutputExt.str(), QStringLiteral(".3g2"));
    QCOMPARE(r.DestinationFile.str(), w.out + QLatin1Char('/') + expected);
    QCOMPARE(row->text(vidlark::ColDestination), expected);
    QCOMPARE(r.VideoSize.str(), QStringLiteral("320*240"));
    // mpeg4 was not chosen by hand; it came in with the library of the 3G2 profile.
    QCOMPARE(r.VideoCodec.str(), QStringLiteral("mpeg4"));
    QCOMPARE(w.form->profileBox->currentIndex(), 1);
    QCOMPARE(profileChoices.count(), 0);
}

void TestProfileAreaSetting::cancelChangesNoRow()
{
    Window w;
    JobItem *row = w.row(QStringLiteral("clip.flv"));
    row->setSelected(true);
    // Copied before the dialog opens, so that the comparison does not read the live record on both
    // sides.
    const vidlark::TStartRecord before = row->record();
    // Set to Low so that a Cancel that recomputed the quality from the row's rate could be told
    // from one that left the box alone.
    w.form->VQualityBtn->setCurrentIndex(vidlark::QualityLow);

    const auto watch = onModal<TSettingFrm>([](TSettingFrm *dialog) {
        choose(dialog->profileComBox, 1);
        chooseText(dialog->VBitRateCombox, QStringLiteral("512 kbps"));
        dialog->BitBtn3->click();
    });
    w.form->settingBtn->click();
    QVERIFY(watch->ran);

    QCOMPARE(row->record().ProfileName.str(), before.ProfileName.str());
    QCOMPARE(row->record().VideoBitRate.str(), before.VideoBitRate.str());
    QCOMPARE(row->record().DestinationFile.str(), before.DestinationFile.str());
    QCOMPARE(w.form->profileBox->currentIndex(), 0);
    QCOMPARE(w.form->VQualityBtn->currentIndex(), int(vidlark::QualityLow));
}

void TestProfileAreaSetting::saveAsThenCancelListsProfileKeepsChoice()
{
    Window w;
    JobItem *row = w.row(QStringLiteral("clip.flv"));
    // Moves the main box away from the row's profile. After Cancel it must still stand on 1,
    // neither on the row's entry 0 nor on the new entry 2.
    w.form->profileBox->setCurrentIndex(1);
    const QString frameRate = row->record().FrameRate;

    QString listedInDialog;
    const auto watch = onModal<TSettingFrm>([&](TSettingFrm *dialog) {
        chooseText(dialog->VframeRateCombox, QStringLiteral("10"));
        // The blanks around the name must not reach the entry, the section or the file name.
        saveAs(dialog, QStringLiteral(" My phone "));
        listedInDialog = dialog->profileComBox->currentText();
        dialog->BitBtn3->click();
    });
    w.form->settingBtn->click();
    QVERIFY(watch->ran);

    QCOMPARE(listedInDialog, MyPhone);
    QCOMPARE(w.form->profileArea().profiles(), (QStringList{Profile3gp, Profile3g2, MyPhone}));
    QCOMPARE(w.form->profileBox->currentIndex(), 1);
    QCOMPARE(row->record().FrameRate.str(), frameRate);
    // Save As writes at once, so Cancel does not take the stored profile back.
    QCOMPARE(w.userProfileValue(MyPhone, vidlark::ProfileKey::FrameRate), QStringLiteral("10"));
    // The library file carries the bare name; the "(*.3gp)" part belongs to the entry and section
    // text only.
    QVERIFY(QFileInfo(w.values().ProfileDir + QStringLiteral("/My phone")).isFile());
}

void TestProfileAreaSetting::savedProfileSurvivesRestartAndAddsFiles()
{
    Window first;
    JobItem *row = first.row(QStringLiteral("clip.flv"));
    const auto saved = onModal<TSettingFrm>([](TSettingFrm *dialog) {
        chooseText(dialog->VframeRateCombox, QStringLiteral("10"));
        chooseText(dialog->ABitRateCombox, QStringLiteral("16 kbps"));
        saveAs(dialog, QStringLiteral("My phone"));
        dialog->okBtn->click();
    });
    first.form->settingBtn->click();
    QVERIFY(saved->ran);
    QCOMPARE(first.form->profileBox->currentText(), MyPhone);
    QCOMPARE(row->record().ProfileName.str(), MyPhone);
    QCOMPARE(row->record().FrameRate.str(), QStringLiteral("10"));
    QCOMPARE(row->record().AudioBitRate.str(), QStringLiteral("16 kbps"));
    // Compared with the new profile's Normal rates, copied from 3GP.
    QCOMPARE(first.form->VQualityBtn->currentText(), QStringLiteral("Normal"));
    // The row holds 16 kbps and the new profile's Normal audio rate is 24 kbps, hence Low. The
    // video rate was left at the Normal 120 kbps.
    QCOMPARE(first.form->AQualityBtn->currentText(), QStringLiteral("Low"));

    // The program ends; the next start finds the user folder as it was left.
    first.fixture.form.reset();
    // Only the form has been destroyed. `first` itself stays in scope, so its user folder is still
    // there for the second window.
    const vidlark::StartupValues user = first.values();
    Window second(&user);
    QCOMPARE(second.form->profileArea().profiles(), (QStringList{Profile3gp, Profile3g2, MyPhone}));
    // The saved profile is listed after the restart but not chosen; the box starts on the first
    // entry.
    QCOMPARE(second.form->profileBox->currentIndex(), 0);

    // A file added under the saved profile takes its keys.
    second.form->profileBox->setCurrentIndex(2);
    const QString clip = second.fixture.home.path() + QStringLiteral("/new.flv");
    QVERIFY(testsupport::makeClip(clip));
    // The spy must exist before addFiles, since the signal reports the end of probing that
    // addFiles starts.
    QSignalSpy finished(&second.form->listArea(), &ListArea::probesFinished);
    second.form->listArea().addFiles({clip});
    QVERIFY(finished.wait(60000));
    QCOMPARE(second.form->jobs().rowCount(), 1);
    const vidlark::TStartRecord &r = second.form->jobs().item(0)->record();
    QCOMPARE(r.ProfileName.str(), MyPhone);
    QCOMPARE(r.OutputExt.str(), QStringLiteral(".3gp"));
    QCOMPARE(r.FrameRate.str(), QStringLiteral("10"));
    QCOMPARE(r.VideoCodec.str(), QStringLiteral("h263"));
    QCOMPARE(r.VideoSize.str(), QString());
    QCOMPARE(r.VideoBitRate.str(), QStringLiteral("120 kbps"));
    // 24, not the 16 picked in the dialog: a new row takes the profile's Normal rate, and Save As
    // copied that from 3GP. The frame rate has no such presets, so the saved 10 does reach the
    // row.
    QCOMPARE(r.AudioBitRate.str(), QStringLiteral("24 kbps"));
    QCOMPARE(r.DestinationFile.str(), second.out + QStringLiteral("/new.3gp"));

    // The dialog opens on it with the saved boxes.
    QString shownProfile, shownFrameRate;
    const auto watch = onModal<TSettingFrm>([&](TSettingFrm *dialog) {
        shownProfile = dialog->profileComBox->currentText();
        shownFrameRate = dialog->VframeRateCombox->currentText();
        dialog->BitBtn3->click();
    });
    second.form->settingBtn->click();
    QVERIFY(watch->ran);
    QCOMPARE(shownProfile, MyPhone);
    QCOMPARE(shownFrameRate, QStringLiteral("10"));
    QVERIFY(second.fixture.prompter.shown.isEmpty());
}

void TestProfileAreaSetting::convertingRowKeepsItsRecord()
{
    // A program folder whose encoder is the scripted stand-in, beside the
    // real built-in profiles.
    QTemporaryDir program;
    QVERIFY(testsupport::installFakeEncoder(program.path()));
    for (const char *name : {"config.ini", "3gp.lib", "3g2.lib"}) {
        const QString rel = QStringLiteral("/Config/") + QLatin1String(name);
        // QFile::copy creates no folders, so Config must already exist here, and it returns false
        // when the target file is there already.
        QVERIFY(QFile::copy(testsupport::programDir() + rel, program.path() + rel));
    }
    FormFixture fixture;
    // The paths are replaced before make() builds the form, so the window starts on the private
    // program folder.
    fixture.context.values.ProgramDir = program.path();
    fixture.context.values.ConfigIniPath = program.path() + QStringLiteral("/Config/config.ini");
    TForm1 &form = fixture.make();
    const QString out = fixture.home.path() + QStringLiteral("/out");
    QDir().mkpath(out);
    form.pathdir->setText(out);
    QList<JobItem *> rows;
    for (const char *name : {"busy.flv", "waiting.flv"}) {
        const QString source = fixture.home.path() + QLatin1Char('/') + QLatin1String(name);
        // The script keeps the encoder from finishing, so the first row stays in conversion while
        // the rest of the test changes settings.
        QVERIFY(testsupport::writeFakeSource(source, QStringLiteral("hang")));
        rows << addRow(form, source);
        form.jobs().change(rows.last(), [&](vidlark::TStartRecord &r) {
            r.SourceWidth = 320;
            r.SourceHeight = 240;
        });
    }

    form.convertArea().startButtonClick();
    // Starting is asynchronous. The reference copies below are taken only once the first row is
    // really converting, so nothing set up at the start counts as a change.
    QTRY_COMPARE(form.convertArea().convertingRow(), 0);
    const vidlark::TStartRecord running = rows[0]->record();
    const QString runningName = rows[0]->text(vidlark::ColDestination);
    // The converting row is selected too. It has to be skipped because it is converting, not
    // because it was no target.
    form.listview->selectAll();

    choose(form.VQualityBtn, vidlark::QualityLow);
    choose(form.profileBox, 1);
    // The waiting row proves that the choices took effect: it gets the 3G2 profile and its rate at
    // Low. Without that, the unchanged first row would prove nothing.
    QCOMPARE(rows[1]->record().ProfileName.str(), Profile3g2);
    QCOMPARE(rows[1]->record().VideoBitRate.str(), QStringLiteral("64 kbps"));

    const auto watch = onModal<TSettingFrm>([](TSettingFrm *dialog) {
        chooseText(dialog->VframeRateCombox, QStringLiteral("8"));
        dialog->okBtn->click();
    });
    form.settingBtn->click();
    QVERIFY(watch->ran);
    QCOMPARE(rows[1]->record().FrameRate.str(), QStringLiteral("8"));

    const vidlark::TStartRecord &r = rows[0]->record();
    QCOMPARE(r.ProfileName.str(), running.ProfileName.str());
    QCOMPARE(r.OutputExt.str(), running.OutputExt.str());
    QCOMPARE(r.VideoBitRate.str(), running.VideoBitRate.str());
    QCOMPARE(r.FrameRate.str(), running.FrameRate.str());
    QCOMPARE(r.DestinationFile.str(), running.DestinationFile.str());
    QCOMPARE(rows[0]->text(vidlark::ColDestination), runningName);

    // The hanging encoder would not end by itself. Waiting until the abort has taken effect keeps
    // the form from being destroyed in the middle of a conversion.
    form.convertArea().abort();
    QTRY_VERIFY_WITH_TIMEOUT(!form.convertArea().isConverting(), 20000);
}

QTEST_MAIN(TestProfileAreaSetting)
#include "tst_profilearea_setting.moc"
