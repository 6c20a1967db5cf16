// The advanced profile settings dialog and its Save As dialog, driven
// through their controls on a private program folder and profile folder.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "fakeprompter.h"
#include "modaldriver.h"
#include "dialogs/saveas.h"
#include "dialogs/setting.h"
#include "settings/inifile.h"
#include "settings/libraryfile.h"
#include "settings/starterprofile.h"
#include "settings/userprofilesave.h"
#include "testpaths.h"

using namespace vidlark;

namespace {

// The text doubles as the profile's name and its extension pattern. Save As takes ".3gp" from such
// a text to build the entry for a new name.
const QString Builtin3gp = QStringLiteral("3GP - 3GPP Video (*.3gp)");
const QString Builtin3g2 = QStringLiteral("3G2 - 3GPP2 Video (*.3g2)");
// Two wordings for nearly the same trouble: this one when the dialog is refused on opening, the
// next when a choice or Default inside the dialog finds no library. The tests compare them
// exactly, so they must not be merged.
const QString OpeningMissing = QStringLiteral("Can't found  library file for selected profile!");
const QString ChoiceMissing = QStringLiteral("Cannot found  library file for selected profile!");

QByteArray readFile(const QString &path) {
    QFile file(path);
    // The marker keeps a missing file apart from an empty one, which would otherwise both read as
    // no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &content) {
    QFile file(path);
    // A half-prepared folder would make later checks meaningless, so the whole run stops here. The
    // file is opened without text translation, so the line ends arrive on disk as given.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Answers the Save As dialog each time it comes up: a text is typed and
// confirmed, a null text cancels.
void answerSaveAs(QStringList answers, bool *focusOnEdit = nullptr) {
    // Ends the recursion: once the answers are used up, no further handler is armed.
    if (answers.isEmpty())
        return;
    // The lambda owns a copy of the answers and is mutable so that it can take the first one off.
    modaltest::whenModal([answers, focusOnEdit](QDialog *dialog) mutable {
        auto *saveas = qobject_cast<TsaveasFrm *>(dialog);
        const QString answer = answers.takeFirst();
        // The handler for the next Save As is armed before this one is answered, because the click
        // below may bring the next dialog up before it returns.
        answerSaveAs(answers, focusOnEdit);
        if (!saveas)
            return;
        // Looked up before any text is set, so it shows where the dialog itself put the focus.
        if (focusOnEdit)
            *focusOnEdit = saveas->profileEdit1->hasFocus();
        // Null, not merely empty: QString() cancels, while a text of blanks is typed and
        // confirmed.
        if (answer.isNull()) {
            saveas->cancelBtn->click();
            return;
        }
        saveas->profileEdit1->setText(answer);
        saveas->okBtn->click();
    });
}

// Records where the questions were placed.
struct PlacingPrompter : FakePrompter {
    QList<QPoint> places;
    bool confirm(QWidget *parent, const QString &text, QPoint topLeft) override {
        // Notes the position, then leaves the recording of the text and the answer to the base
        // class.
        places << topLeft;
        return FakePrompter::confirm(parent, text, topLeft);
    }
};

// A program folder with the built-in profiles and libraries, a user
// profile folder, and the dialog over a main window.
struct Fixture {
    // Declared first and therefore destroyed last, so the folder outlives the dialogs that use it.
    QTemporaryDir root;
    StartupValues values;
    PlacingPrompter prompter;
    // Parent of both dialogs. It is declared before them, so the unique_ptrs delete the dialogs
    // first; the other way round the parent would delete its children and the pointers would
    // delete them again.
    QWidget main;
    std::unique_ptr<TsaveasFrm> saveas;
    std::unique_ptr<TSettingFrm> dialog;

    Fixture() {
        values.ProgramDir = root.filePath(QStringLiteral("program"));
        values.ConfigIniPath = values.ProgramDir + QStringLiteral("/Config/config.ini");
        values.ProfileDir = root.filePath(QStringLiteral("profile"));
        values.UserProfileIniPath = values.ProfileDir + QStringLiteral("/userprofile.ini");
        values.DestinationIniPath = values.ProfileDir + QStringLiteral("/destination.ini");
        // The folders come before the copies, since QFile::copy does not create them.
        QDir().mkpath(values.ProgramDir + QStringLiteral("/Config"));
        QDir().mkpath(values.ProfileDir);
        QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/Config/config.ini"),
                    values.ConfigIniPath);
        for (const char *lib : {"/Config/3gp.lib", "/Config/3g2.lib"})
            QFile::copy(testsupport::programDir() + QLatin1String(lib),
                        values.ProgramDir + QLatin1String(lib));
        // Frameless, as the program's main window is.
        main.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        // The position tests calculate with these numbers: left 100, top 60, width 795.
        main.setGeometry(100, 60, 795, 562);
        saveas = std::make_unique<TsaveasFrm>(&main);
        // The dialog holds a plain pointer to the Save As dialog, which therefore has to exist
        // first and live longer.
        dialog = std::make_unique<TSettingFrm>(saveas.get(), &prompter, &main);
    }

    SettingOpening opening(const TStartRecord &row, const QStringList &userProfiles = {}) const {
        SettingOpening o;
        o.row = row;
        // The built-in profiles take indexes 0 and 1, so the first user profile is always index 2
        // in these tests.
        o.profiles = QStringList{Builtin3gp, Builtin3g2} + userProfiles;
        // Differs from the entry of row3gp, which is 0, so a test can tell the main window's
        // choice from the row's profile.
        o.profileBoxIndex = 1;
        o.values = values;
        return o;
    }

    // Puts a user profile on disk: its section and its library.
    void addUserProfile(const QString &text, const QString &shortName, const LibraryState &library,
                        const QByteArray &extraKeys = {}) {
        // The library's path is what links section and file: the dialog finds the library through
        // the section's filename key, not through the profile's name.
        const QString path = values.ProfileDir + QLatin1Char('/') + shortName;
        QVERIFY(SaveLibraryFile(path, library));
        QFile ini(values.UserProfileIniPath);
        // Appending lets a test add several profiles one after the other.
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("[" + text.toUtf8() + "]\r\nfilename=" + path.toUtf8() + "\r\n" + extraKeys);
    }

    template <typename T>
    T *find(const char *name) const {
        // Looks the control up by object name and gives null when no such child of that type
        // exists, so a renamed control breaks the test that uses it.
        return dialog->findChild<T *>(QLatin1String(name));
    }
    QComboBox *box(const char *name) const { return find<QComboBox>(name); }
    QStringList items(const char *name) const {
        QStringList list;
        for (int i = 0; i < box(name)->count(); ++i)
            list << box(name)->itemText(i);
        return list;
    }
};

// A row as the list would hold it. Size and both encoders stay empty, so whatever the dialog shows
// there must have come from the library.
TStartRecord row3gp() {
    TStartRecord row;
    row.SourceFile = QStringLiteral("/media/clip.flv");
    row.ProfileName = Builtin3gp;
    row.OutputExt = QStringLiteral(".3gp");
    row.FrameRate = QStringLiteral("25");
    row.VideoBitRate = QStringLiteral("256 kbps");
    row.SampleRate = QStringLiteral("16000 Hz");
    row.Channels = QStringLiteral("2 Channels Stereo");
    row.AudioBitRate = QStringLiteral("32 kbps");
    return row;
}

LibraryState libraryWithResolution(bool enabled) {
    LibraryState state;
    // Every box first gets the same two items with the second one chosen, so "two" in any box
    // proves that this library was loaded.
    for (ComboState &box : state.boxes)
        box = ComboState{{"one", "two"}, "two", 1, true};
    // The picture size is the one box whose enabled state varies, because a user profile's
    // ResolutionMuti key can act on it.
    state.boxes[VresolutionBox] = ComboState{{"320*240", "640*480"}, "640*480", 1, enabled};
    return state;
}

}  // namespace

// Each test has a Fixture of its own, so nothing carries over from one to the next. Tests that
// need only the boxes call prepare() and then outcome(), without showing anything; those about
// placement, keys or Save As let a real modal dialog run, with its handler armed beforehand.
// Results are read back both from the boxes and from the files on disk, since Save As has to keep
// the two in step. FakePrompter's record of messages tells whether a step was refused.
class TestSetting : public QObject {
    Q_OBJECT

private slots:
    void controls() {
        // No prepare() here: these are the values the controls have before any library is loaded.
        Fixture f;
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Advanced Profile Settings"));
        QCOMPARE(f.dialog->size(), QSize(482, 361));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(f.dialog->minimumSize(), f.dialog->maximumSize());
        QVERIFY(f.box("VresolutionCombox")->isEditable());
        QCOMPARE(f.box("VresolutionCombox")->currentText(), QStringLiteral("320*240"));
        QCOMPARE(f.box("VframeRateCombox")->currentText(), QStringLiteral("Auto"));
        // The rate boxes have items but no choice yet, unlike the boxes checked before them.
        QCOMPARE(f.box("VBitRateCombox")->currentIndex(), -1);
        QCOMPARE(f.items("VBitRateCombox"), QStringList({"256 kbps", "512 kbps", "1000 kbps",
                                                         "1200 kbps", "1500 kbps", "2500 kbps"}));
        QCOMPARE(f.box("AsampleRateCombox")->currentText(), QStringLiteral("44100 Hz"));
        QCOMPARE(f.box("AChannelCombox")->currentText(), QStringLiteral("2 Channels Stereo"));
        QCOMPARE(f.box("ABitRateCombox")->currentIndex(), -1);
        QCOMPARE(f.items("ABitRateCombox").size(), 14);
        QCOMPARE(f.find<QPushButton>("saveasBtn")->text(), QStringLiteral("Save as"));
        QCOMPARE(f.find<QPushButton>("BitBtn3")->text(), QStringLiteral("Cancel"));
        for (const char *name : {"profileComBox", "VresolutionCombox", "VframeRateCombox",
                                 "VencoderCombox", "VBitRateCombox", "AsampleRateCombox",
                                 "AencoderCombox", "AChannelCombox", "ABitRateCombox"})
            QVERIFY2(!f.box(name)->accessibleName().isEmpty(), name);

        QCOMPARE(f.saveas->windowTitle(), QStringLiteral("Save AS"));
        QCOMPARE(f.saveas->size(), QSize(348, 150));
        // The edit starts with a single blank, not with an empty text.
        QCOMPARE(f.saveas->profileEdit1->text(), QStringLiteral(" "));
        QVERIFY(f.saveas->okBtn->isDefault());
    }

    void openingLoadsTheLibraryAndChoosesTheRowsValues() {
        Fixture f;
        TStartRecord row = row3gp();
        row.ProfileName = QStringLiteral("3gp - 3gpp video (*.3GP)");  // found in any case
        QVERIFY(f.dialog->prepare(f.opening(row, {"Mine (*.mp4)"})));
        QVERIFY(f.prompter.shown.isEmpty());
        QCOMPARE(f.box("profileComBox")->currentIndex(), 0);
        QCOMPARE(f.items("profileComBox"), QStringList({Builtin3gp, Builtin3g2, "Mine (*.mp4)"}));
        // From the library: the picture size and the encoders.
        QCOMPARE(f.box("VresolutionCombox")->currentText(), QStringLiteral("176*144"));
        // The 3GP library itself stores the size box as disabled, so typedSizeIsTextOnly has to
        // enable it by hand.
        QVERIFY(!f.box("VresolutionCombox")->isEnabled());
        QCOMPARE(f.items("VencoderCombox"), QStringList{"h263"});
        QCOMPARE(f.box("AencoderCombox")->currentText(), QStringLiteral("libfaac"));
        // The row's own values.
        const SettingTexts texts = f.dialog->texts();
        // These five replace what the library chose: it is loaded first, and the row's values are
        // then looked up among its items.
        QCOMPARE(texts.FrameRate, QStringLiteral("25"));
        QCOMPARE(texts.VideoBitRate, QStringLiteral("256 kbps"));
        QCOMPARE(texts.SampleRate, QStringLiteral("16000 Hz"));
        QCOMPARE(texts.Channels, QStringLiteral("2 Channels Stereo"));
        QCOMPARE(texts.AudioBitRate, QStringLiteral("32 kbps"));
    }

    void rowValueNotAmongTheItemsChoosesNothing() {
        Fixture f;
        TStartRecord row = row3gp();
        // Three ways to miss an item: a rate that is not offered, a trailing blank, and other
        // letter case. Each must clear the box instead of leaving the library's choice, which the
        // row does not have.
        row.VideoBitRate = QStringLiteral("999 kbps");
        row.FrameRate = QStringLiteral("15 ");  // exact text only
        row.AudioBitRate = QStringLiteral("24 KBPS");
        QVERIFY(f.dialog->prepare(f.opening(row)));
        QCOMPARE(f.box("VBitRateCombox")->currentIndex(), -1);
        QCOMPARE(f.box("VframeRateCombox")->currentIndex(), -1);
        QCOMPARE(f.box("ABitRateCombox")->currentIndex(), -1);
        // A miss in one box does not stop the others from taking the row's values.
        QCOMPARE(f.box("AsampleRateCombox")->currentText(), QStringLiteral("16000 Hz"));
    }

    void openingWithoutALibraryIsRefused_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QByteArray>("library");  // null: no file
        // The one case without a usable entry: the profile is missing from the list, so no library
        // is even looked for.
        QTest::newRow("not in the list") << "Gone (*.3gp)" << QByteArray();
        QTest::newRow("library missing") << "Mine (*.mp4)" << QByteArray();
        QTest::newRow("library truncated")
            << "Mine (*.mp4)" << EncodeLibrary(libraryWithResolution(true)).left(100);
        QTest::newRow("library of another format")
            << "Mine (*.mp4)" << QByteArray("[Mine]\r\nVBRN=1 kbps\r\n");
        // QByteArray("") is empty but not null, so this case writes a file of zero bytes, while
        // QByteArray() above writes none.
        QTest::newRow("library empty") << "Mine (*.mp4)" << QByteArray("");
    }
    void openingWithoutALibraryIsRefused() {
        QFETCH(QString, profile);
        QFETCH(QByteArray, library);
        Fixture f;
        // The section is there in every case, so the library file, or the profile's absence from
        // the list, is what makes the opening fail.
        writeFile(f.values.UserProfileIniPath,
                  "[Mine (*.mp4)]\r\nfilename=" + f.values.ProfileDir.toUtf8() + "/Mine\r\n");
        if (!library.isNull())
            writeFile(f.values.ProfileDir + QStringLiteral("/Mine"), library);
        TStartRecord row = row3gp();
        row.ProfileName = profile;
        const QStringList before = f.items("VBitRateCombox");
        // No modal handler is armed, because a refused open() returns at once without showing the
        // dialog.
        QCOMPARE(f.dialog->open(f.opening(row, {"Mine (*.mp4)"})).shown, false);
        QCOMPARE(f.prompter.shown, QStringList{OpeningMissing});
        // A refusal must leave the boxes as they were, not half filled.
        QCOMPARE(f.items("VBitRateCombox"), before);
    }

    void openPlacesTheDialogOverTheMainWindow() {
        Fixture f;
        QPoint at;
        modaltest::whenModal([&](QDialog *dialog) {
            at = dialog->pos();
            f.find<QPushButton>("okBtn")->click();
        });
        const SettingOutcome outcome = f.dialog->open(f.opening(row3gp()));
        QVERIFY(outcome.shown);
        QVERIFY(outcome.accepted);
        const QRect main = f.main.frameGeometry();
        // Centred across, at a fixed distance from the top: left 100 + (795 - 482) / 2 = 256 with
        // integer division, top 60 + 94 = 154.
        QCOMPARE(at, QPoint(main.left() + (main.width() - 482) / 2, main.top() + 94));
    }

    void okCarriesTheChoice() {
        Fixture f;
        QVERIFY(f.dialog->prepare(f.opening(row3gp())));
        f.box("profileComBox")->setCurrentIndex(1);
        // setCurrentIndex emits no activated signal, so the slot behind a user's choice is called
        // directly. It loads the 3G2 library and therefore has to come before the two edits below.
        f.dialog->profileComBoxSelect();
        f.box("VresolutionCombox")->setEditText(QStringLiteral("200*100"));
        f.box("VBitRateCombox")->setCurrentText(QStringLiteral("512 kbps"));
        const SettingOutcome ok = f.dialog->outcome(QDialog::Accepted);
        QVERIFY(ok.accepted);
        QCOMPARE(ok.profileBoxIndex, 1);
        QCOMPARE(ok.profileText, Builtin3g2);
        QVERIFY(!ok.profilesChanged);
        const SettingTexts &t = ok.texts;
        // Only the size and the video rate were set by hand. The rest comes from the 3G2 library,
        // which is why the row's 25 frames and stereo have given way to 15 and mono.
        QCOMPARE(QStringList({t.VideoSize, t.FrameRate, t.VideoCodec, t.VideoBitRate, t.AudioCodec,
                              t.Channels, t.SampleRate, t.AudioBitRate}),
                 QStringList({"200*100", "15", "mpeg4", "512 kbps", "libfaac", "1 Channel Mono",
                              "22050 Hz", "32 kbps"}));
        // Cancel keeps the main box's own choice.
        QCOMPARE(f.dialog->outcome(QDialog::Rejected).profileBoxIndex, 1);
        QVERIFY(!f.dialog->outcome(QDialog::Rejected).accepted);
    }

    void typedSizeIsTextOnly() {
        Fixture f;
        QVERIFY(f.dialog->prepare(f.opening(row3gp())));
        // Shown without running modally, so the test can send keys itself and see whether the
        // dialog closes.
        f.dialog->show();
        QComboBox *size = f.box("VresolutionCombox");
        // Keys do not reach a disabled widget, and the 3GP library disables this box.
        size->setEnabled(true);
        const QStringList before = f.items("VresolutionCombox");
        size->lineEdit()->clear();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("200*100"));
        // By default Return would add the text to an editable combo box, and in a dialog it may
        // also press the default button. Neither may happen here.
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);
        // Neither a new item nor a closed dialog.
        QCOMPARE(f.items("VresolutionCombox"), before);
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.dialog->texts().VideoSize, QStringLiteral("200*100"));
        // The typed text matches no item, so the saved state holds the text with index -1 instead
        // of pointing at an unrelated item.
        QCOMPARE(f.dialog->libraryState().boxes[VresolutionBox].itemIndex, -1);
        f.dialog->hide();
    }

    void escapeCancels() {
        Fixture f;
        // Escape must end the dialog like Cancel: it was shown, but nothing was accepted.
        modaltest::whenModal([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        const SettingOutcome outcome = f.dialog->open(f.opening(row3gp()));
        QVERIFY(outcome.shown);
        QVERIFY(!outcome.accepted);
    }

    // The size box ends up enabled if the library says so or if ResolutionMuti is exactly "T". The
    // key can switch the box on but never off: with an enabled library, "F" still leaves it
    // enabled.
    void choosingAProfile_data() {
        QTest::addColumn<bool>("libraryEnabled");
        QTest::addColumn<QByteArray>("multi");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("T enables") << false << QByteArray("ResolutionMuti=T\r\n") << true;
        QTest::newRow("F keeps disabled") << false << QByteArray("ResolutionMuti=F\r\n") << false;
        QTest::newRow("missing keeps disabled") << false << QByteArray() << false;
        QTest::newRow("lower-case t is not T")
            << false << QByteArray("resolutionmuti=t\r\n") << false;
        QTest::newRow("F keeps enabled") << true << QByteArray("ResolutionMuti=F\r\n") << true;
    }
    void choosingAProfile() {
        QFETCH(bool, libraryEnabled);
        QFETCH(QByteArray, multi);
        QFETCH(bool, enabled);
        Fixture f;
        f.addUserProfile(QStringLiteral("Mine (*.mp4)"), QStringLiteral("Mine"),
                         libraryWithResolution(libraryEnabled), multi);
        QVERIFY(f.dialog->prepare(f.opening(row3gp(), {"Mine (*.mp4)"})));
        // setCurrentIndex moves the box silently; the signal after it plays the part of the user's
        // choice and reaches the connected slot.
        f.box("profileComBox")->setCurrentIndex(2);
        emit f.box("profileComBox")->activated(2);
        QVERIFY(f.prompter.shown.isEmpty());
        QCOMPARE(f.items("VresolutionCombox"), QStringList({"320*240", "640*480"}));
        QCOMPARE(f.box("VresolutionCombox")->currentText(), QStringLiteral("640*480"));
        QCOMPARE(f.box("VresolutionCombox")->isEnabled(), enabled);
        // Choosing a profile takes its library as it stands. The row's 32 kbps, shown on opening,
        // is not applied again.
        QCOMPARE(f.box("ABitRateCombox")->currentText(), QStringLiteral("two"));
    }

    // Damaged user profile files: the choice either loads the library named
    // by the section's first "filename" or tells the user and keeps the boxes.
    void choosingFromADamagedProfileFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loads");
        // Repeatable garbage: 7, 138, 13 and so on. Since 131 is odd, the sequence runs through
        // all 256 byte values before it repeats, so 3000 bytes contain line ends, brackets and
        // zero bytes, and every run sees the same content.
        QByteArray garbage;
        for (int i = 0; i < 3000; ++i)
            garbage.append(char((i * 131 + 7) % 256));
        // The line break after the first garbage puts the section header at the start of a line.
        // @LIB@ marks where the test inserts the real library path, which is not known until its
        // folder exists.
        QTest::newRow("garbage around the section")
            << garbage + "\n[Mine (*.mp4)]\nfilename=@LIB@\n" + garbage << true;
        QTest::newRow("duplicate sections, first counts")
            << QByteArray("[Mine (*.mp4)]\nfilename=@LIB@\n[Mine (*.mp4)]\nfilename=/nowhere\n")
            << true;
        // The second section differs in letter case alone and names a good library, yet the first
        // one decides and the choice fails.
        QTest::newRow("duplicate sections, first is missing")
            << QByteArray("[Mine (*.mp4)]\nfilename=/nowhere\n[mine (*.MP4)]\nfilename=@LIB@\n")
            << false;
        QTest::newRow("section without keys")
            << QByteArray("[Mine (*.mp4)]\n[Other]\nx=1\n") << false;
        // The path runs on past the real file name, so no library exists under it, even if the
        // beginning is right.
        QTest::newRow("500-character value")
            << "[Mine (*.mp4)]\nfilename=@LIB@" + QByteArray(500, 'x') + "\n"
            << false;
        QTest::newRow("nothing but garbage") << garbage << false;
    }
    void choosingFromADamagedProfileFile() {
        QFETCH(QByteArray, content);
        QFETCH(bool, loads);
        Fixture f;
        const QString lib = f.values.ProfileDir + QStringLiteral("/Mine");
        // The library is intact in every case, so a refusal can come only from the profile file.
        QVERIFY(SaveLibraryFile(lib, libraryWithResolution(true)));
        writeFile(f.values.UserProfileIniPath, content.replace("@LIB@", lib.toUtf8()));
        QVERIFY(f.dialog->prepare(f.opening(row3gp(), {"Mine (*.mp4)"})));
        // Taken after prepare(), when the boxes hold the 3GP library with the row's values.
        const LibraryState before = f.dialog->libraryState();
        f.box("profileComBox")->setCurrentIndex(2);
        f.dialog->profileComBoxSelect();
        if (loads) {
            QVERIFY(f.prompter.shown.isEmpty());
            QCOMPARE(f.box("VresolutionCombox")->currentText(), QStringLiteral("640*480"));
        } else {
            QCOMPARE(f.prompter.shown, QStringList{ChoiceMissing});
            // The profile box already stands on the new entry, but the other boxes must still show
            // the old state in full.
            QVERIFY(f.dialog->libraryState() == before);
        }
    }

    void defaultRestoresTheStoredBoxes() {
        Fixture f;
        // Library and key disagree on purpose: the library stores the size box as disabled, while
        // the key would enable it on a choice.
        f.addUserProfile(QStringLiteral("Mine (*.mp4)"), QStringLiteral("Mine"),
                         libraryWithResolution(false), "ResolutionMuti=T\r\n");
        TStartRecord row = row3gp();
        row.ProfileName = QStringLiteral("Mine (*.mp4)");
        QVERIFY(f.dialog->prepare(f.opening(row, {"Mine (*.mp4)"})));
        // Moves one box off its stored item and enables another, so Default has both a choice and
        // an enabled state to restore.
        f.box("VframeRateCombox")->setCurrentIndex(0);
        f.box("VresolutionCombox")->setEnabled(true);
        f.find<QPushButton>("defaultBtn")->click();
        QVERIFY(f.prompter.shown.isEmpty());
        // The library as stored; ResolutionMuti plays no part here.
        QVERIFY(f.dialog->libraryState() == libraryWithResolution(false));

        // Default reads the library from disk at each press, so deleting the file makes the next
        // press fail.
        QFile::remove(f.values.ProfileDir + QStringLiteral("/Mine"));
        f.box("VframeRateCombox")->setCurrentIndex(0);
        f.find<QPushButton>("defaultBtn")->click();
        QCOMPARE(f.prompter.shown, QStringList{ChoiceMissing});
        // The box keeps the changed item 0: a failed Default restores nothing, not even from the
        // library loaded earlier.
        QCOMPARE(f.box("VframeRateCombox")->currentIndex(), 0);
    }

    void saveAsTwiceWithYesAddsOneEntry() {
        Fixture f;
        QVERIFY(f.dialog->prepare(f.opening(row3gp())));
        f.box("VBitRateCombox")->setCurrentText(QStringLiteral("120 kbps"));
        bool focused = false;
        answerSaveAs({QStringLiteral(" My phone ")}, &focused);
        f.find<QPushButton>("saveasBtn")->click();
        QVERIFY(focused);
        const QString entry = QStringLiteral("My phone (*.3gp)");
        // The blanks are trimmed and the extension comes from the profile the dialog stood on, so
        // " My phone " becomes "My phone (*.3gp)".
        QCOMPARE(f.items("profileComBox"), QStringList({Builtin3gp, Builtin3g2, entry}));
        // The dialog moves on to the saved profile, which makes it the base for the next Save As.
        QCOMPARE(f.box("profileComBox")->currentIndex(), 2);
        QVERIFY(f.dialog->profilesChanged());
        const QString lib = f.values.ProfileDir + QStringLiteral("/My phone");
        QVERIFY(QFileInfo(lib).isFile());
        // Created once and asked again after the second save: it sees the new contents, so one
        // object serves for both rounds.
        const IniFile user(f.values.UserProfileIniPath);
        QCOMPARE(user.sectionNames(), QStringList{entry});
        QCOMPARE(user.readString(entry, QStringLiteral("VBRN"), {}), QStringLiteral("120 kbps"));
        // VBR holds the rate in the box and VBRN the Normal preset. They agree here because 120
        // kbps is also the Normal rate of 3GP.
        QCOMPARE(user.readString(entry, QStringLiteral("VBR"), {}), QStringLiteral("120 kbps"));
        QCOMPARE(user.readString(entry, QStringLiteral("filename"), {}, 254), lib);
        // The edit box keeps its text for the next use.
        QCOMPARE(f.saveas->profileEdit1->text(), QStringLiteral(" My phone "));

        // Again, now from the new profile itself, with other boxes.
        f.box("VBitRateCombox")->setCurrentText(QStringLiteral("64 kbps"));
        // The name now exists, so a question comes first; this answers it with yes.
        f.prompter.answers = {true};
        answerSaveAs({QStringLiteral("My phone")});
        f.find<QPushButton>("saveasBtn")->click();
        QCOMPARE(f.prompter.shown,
                 QStringList{QStringLiteral("Would you like to replace the existing profile  "
                                            "My phone ?")});
        // The question is placed relative to the main window, 310 to the right and 150 down, which
        // gives 410, 210.
        QCOMPARE(f.prompter.places, QList<QPoint>{QPoint(100 + 310, 60 + 150)});
        QCOMPARE(f.items("profileComBox").count(entry), 1);
        // Section and library are both rewritten. If one were missed, the main window and the
        // dialog would disagree about the profile.
        QCOMPARE(user.readString(entry, QStringLiteral("VBR"), {}), QStringLiteral("64 kbps"));
        QCOMPARE(user.sectionNames(), QStringList{entry});
        const LibraryLoad saved = LoadLibraryFile(lib);
        QVERIFY(saved.state);
        QCOMPARE(saved.state->boxes[VBitRateBox].text, QStringLiteral("64 kbps"));

        // The outcome on Cancel carries the new list and the old choice.
        const SettingOutcome cancelled = f.dialog->outcome(QDialog::Rejected);
        QVERIFY(cancelled.profilesChanged);
        QCOMPARE(cancelled.profiles.size(), 3);
        // Cancel gives back the index from the opening, not 2, the saved entry on which the dialog
        // now stands.
        QCOMPARE(cancelled.profileBoxIndex, 1);
    }

    // The starter profile offers libx264 for H.264, and a profile saved
    // from it stays MP4 with H.264 and AAC at the starter's presets.
    void starterProfileSavesAsMp4() {
        Fixture f;
        // Created requires that the profile was not there before, which a new Fixture guarantees.
        QCOMPARE(CreateStarterProfile(f.values), StarterProfileOutcome::Created);
        TStartRecord row = row3gp();
        row.ProfileName = StarterProfileText();
        row.OutputExt = QStringLiteral(".mp4");
        // This box mixes a quality setting with plain rates. The text must be among the library's
        // items exactly, or the box would stay empty.
        row.VideoBitRate = QStringLiteral("CRF 23");
        row.SampleRate = QStringLiteral("44100 Hz");
        row.AudioBitRate = QStringLiteral("128 kbps");
        QVERIFY(f.dialog->prepare(f.opening(row, {StarterProfileText()})));
        QCOMPARE(f.items("VencoderCombox"), QStringList{QStringLiteral("libx264")});
        QCOMPARE(f.box("VencoderCombox")->currentText(), QStringLiteral("libx264"));
        QCOMPARE(f.box("AencoderCombox")->currentText(), QStringLiteral("aac"));
        QCOMPARE(f.box("VBitRateCombox")->currentText(), QStringLiteral("CRF 23"));

        f.box("VBitRateCombox")->setCurrentText(QStringLiteral("2500 kbps"));
        answerSaveAs({QStringLiteral("Phone")});
        f.find<QPushButton>("saveasBtn")->click();
        const QString entry = QStringLiteral("Phone (*.mp4)");
        QCOMPARE(f.box("profileComBox")->currentText(), entry);
        const IniFile user(f.values.UserProfileIniPath);
        // Creating the starter wrote four sections, and the saved profile is appended behind them.
        // The dialog's own list was given just the starter, so file and list need not match.
        QCOMPARE(user.sectionNames(),
                 (QStringList{StarterProfileText(), "MP4 - Original picture and sound (*.mp4)",
                              "MP3 - Sound only (*.mp3)", "M4A - Sound only (*.m4a)", entry}));
        QCOMPARE(user.readString(entry, QStringLiteral("VideoCodec"), {}),
                 QStringLiteral("libx264"));
        QCOMPARE(user.readString(entry, QStringLiteral("AudioCodec"), {}), QStringLiteral("aac"));
        QCOMPARE(user.readString(entry, QStringLiteral("VBR"), {}), QStringLiteral("2500 kbps"));
        // The saved section mixes two origins: VBR is the 2500 kbps from the box, while the High
        // preset VBRH and ResolutionMuti are copied from the starter profile.
        QCOMPARE(user.readString(entry, QStringLiteral("VBRH"), {}), QStringLiteral("CRF 20"));
        QCOMPARE(user.readString(entry, QStringLiteral("ResolutionMuti"), {}), QStringLiteral("T"));
    }

    void replaceAnsweredNoAsksAgain() {
        Fixture f;
        QVERIFY(f.dialog->prepare(f.opening(row3gp())));
        // There is a library of that name but no section for it. The file alone is enough to bring
        // up the question.
        const QString taken = f.values.ProfileDir + QStringLiteral("/Taken");
        QVERIFY(SaveLibraryFile(taken, libraryWithResolution(false)));
        const QByteArray before = readFile(taken);
        f.prompter.answers = {false};
        // After "no", Save As comes up again; the null answer cancels it, otherwise it would wait
        // for input.
        answerSaveAs({QStringLiteral("Taken"), QString()});
        f.find<QPushButton>("saveasBtn")->click();
        QCOMPARE(f.prompter.shown,
                 QStringList{QStringLiteral("Would you like to replace the existing profile  "
                                            "Taken ?")});
        QVERIFY(!f.dialog->profilesChanged());
        // The profile file did not exist before and must not be created by an attempt that was
        // turned down.
        QVERIFY(!QFileInfo::exists(f.values.UserProfileIniPath));
        QCOMPARE(readFile(taken), before);
    }

    // Saved again under the same name in other letters: the one profile is
    // rewritten, its section and its library, after the question.
    void caseOnlyClashRewritesTheOneProfile() {
        Fixture f;
        QVERIFY(f.dialog->prepare(f.opening(row3gp())));
        f.box("VBitRateCombox")->setCurrentText(QStringLiteral("120 kbps"));
        answerSaveAs({QStringLiteral("My phone")});
        f.find<QPushButton>("saveasBtn")->click();
        const QString entry = QStringLiteral("My phone (*.3gp)");
        QCOMPARE(f.items("profileComBox").last(), entry);
        QVERIFY(f.prompter.shown.isEmpty());

        // Back to the built-in profile, so this save does not start from the entry it is about to
        // replace.
        f.box("profileComBox")->setCurrentIndex(0);
        f.box("VBitRateCombox")->setCurrentText(QStringLiteral("64 kbps"));
        f.prompter.answers = {true};
        answerSaveAs({QStringLiteral("my PHONE")});
        f.find<QPushButton>("saveasBtn")->click();
        // The question repeats the name as typed, while the list, the section and the file keep
        // the spelling of the first save.
        QCOMPARE(f.prompter.shown,
                 QStringList{QStringLiteral("Would you like to replace the existing profile  "
                                            "my PHONE ?")});
        QCOMPARE(f.items("profileComBox"), QStringList({Builtin3gp, Builtin3g2, entry}));
        const IniFile user(f.values.UserProfileIniPath);
        QCOMPARE(user.sectionNames(), QStringList{entry});
        QCOMPARE(user.readString(entry, QStringLiteral("VBR"), {}), QStringLiteral("64 kbps"));
        const QString lib = f.values.ProfileDir + QStringLiteral("/My phone");
        QCOMPARE(user.readString(entry, QStringLiteral("filename"), {}, 254), lib);
        // Where file names are case-sensitive, a second library called "my PHONE" could appear
        // beside the first; the full listing rules that out.
        QCOMPARE(QDir(f.values.ProfileDir).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList({"My phone", "userprofile.ini"}));
        const LibraryLoad saved = LoadLibraryFile(lib);
        QVERIFY(saved.state);
        QCOMPARE(saved.state->boxes[VBitRateBox].text, QStringLiteral("64 kbps"));
    }

    // Each refusal names its reason, writes nothing and asks again; files
    // already in the folder stay as they were.
    void saveAsRefusals_data() {
        QTest::addColumn<QString>("name");
        // A fragment of the message, matched with contains(), except for the built-in case, which
        // gives the full sentence.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QByteArray>("fileThere");  // bytes of a file of that name; none when empty
        const QString builtIn =
            QStringLiteral("Default profile can't be overwritten, please use another name.");
        QTest::newRow("built-in") << "3GP - 3GPP Video" << builtIn << QByteArray();
        QTest::newRow("built-in, other case") << "3gp - 3gpp video" << builtIn << QByteArray();
        // Used as a file name, this would leave the profile folder; the last check of the test
        // looks at the place where it would land.
        QTest::newRow("slash") << "../escape"
                               << "can't contain '/'" << QByteArray();
        QTest::newRow("dots") << ".."
                              << "made of dots only" << QByteArray();
        // A closing bracket inside an ini section header would end the section's name too early.
        QTest::newRow("closing bracket") << "a]b"
                                         << "can't contain ']'" << QByteArray();
        QTest::newRow("too long") << QString(93, QLatin1Char('n')) << "too long" << QByteArray();
        QTest::newRow("the user profile file") << "userprofile.ini"
                                               << "Vidlark's own files" << QByteArray();
        QTest::newRow("the history file, other case") << "DESTINATION.ini"
                                                      << "Vidlark's own files" << QByteArray();
        // An existing file that is not a library is refused outright. There is no offer to replace
        // it, as there is for a real library.
        QTest::newRow("a file that is no library")
            << "notes"
            << "not a profile library" << QByteArray("my notes\n");
    }
    void saveAsRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QFETCH(QByteArray, fileThere);
        Fixture f;
        // One profile beforehand, so the test can see that neither the refusal nor the later save
        // disturbs what is stored.
        const QByteArray profiles("[Kept (*.3gp)]\r\nVBR=1 kbps\r\n");
        writeFile(f.values.UserProfileIniPath, profiles);
        writeFile(f.values.DestinationIniPath, "/somewhere\r\n");
        const QString there = f.values.ProfileDir + QLatin1Char('/') + name;
        if (!fileThere.isEmpty())
            writeFile(there, fileThere);
        QVERIFY(f.dialog->prepare(f.opening(row3gp(), {QStringLiteral("Kept (*.3gp)")})));
        // Refused, asked again, then saved under another name.
        answerSaveAs({name, QStringLiteral("Fine")});
        f.find<QPushButton>("saveasBtn")->click();
        // Exactly one message: the refusal. The second name is free and is saved without a
        // question.
        QCOMPARE(f.prompter.shown.size(), 1);
        QVERIFY2(f.prompter.shown.first().contains(reason), qPrintable(f.prompter.shown.first()));
        QCOMPARE(f.items("profileComBox").last(), QStringLiteral("Fine (*.3gp)"));
        QCOMPARE(IniFile(f.values.UserProfileIniPath).sectionNames(),
                 QStringList({"Kept (*.3gp)", "Fine (*.3gp)"}));
        // The new section is added behind the old ones, whose bytes stay exactly as written.
        QVERIFY(readFile(f.values.UserProfileIniPath).startsWith(profiles));
        QCOMPARE(readFile(f.values.DestinationIniPath), QByteArray("/somewhere\r\n"));
        QStringList expected{"Fine", "destination.ini", "userprofile.ini"};
        if (!fileThere.isEmpty()) {
            QCOMPARE(readFile(there), fileThere);
            expected << name;
        }
        expected.sort();
        // Both lists are sorted the same way before the comparison, so the order in which the
        // folder is read does not matter.
        QStringList files = QDir(f.values.ProfileDir).entryList(QDir::Files | QDir::NoDotAndDotDot);
        files.sort();
        QCOMPARE(files, expected);
        // The folder that "../escape" points to from the profile folder is the fixture's root.
        QVERIFY(!QFileInfo::exists(f.root.filePath(QStringLiteral("escape"))));
    }

    void saveAsEndsOnCancelOrBlankName_data() {
        QTest::addColumn<QString>("answer");
        // A null text makes answerSaveAs press Cancel, while the blanks below are typed and
        // confirmed with OK. Both must end Save As quietly.
        QTest::newRow("cancel") << QString();
        QTest::newRow("blanks") << "   ";
    }
    void saveAsEndsOnCancelOrBlankName() {
        QFETCH(QString, answer);
        Fixture f;
        QVERIFY(f.dialog->prepare(f.opening(row3gp())));
        // One answer is enough, because a blank name ends Save As instead of asking again as a
        // refused name does.
        answerSaveAs({answer});
        f.find<QPushButton>("saveasBtn")->click();
        QVERIFY(f.prompter.shown.isEmpty());
        QCOMPARE(f.items("profileComBox").size(), 2);
        QVERIFY(!f.dialog->profilesChanged());
        // Neither a library nor a profile file may have been started.
        QVERIFY(QDir(f.values.ProfileDir).isEmpty());
    }

    void failedWriteLeavesTheListAlone() {
        Fixture f;
        // The profile file's folder is a plain file: every write fails.
        f.values.UserProfileIniPath = f.values.ConfigIniPath + QStringLiteral("/userprofile.ini");
        // The profile folder itself can still be written, so a library could be stored even though
        // its section cannot. That half-finished state is what the last check rules out.
        QVERIFY(f.dialog->prepare(f.opening(row3gp())));
        answerSaveAs({QStringLiteral("Blocked")});
        f.find<QPushButton>("saveasBtn")->click();
        // The user is told once, and Save As does not come up again; no further answer is armed.
        QCOMPARE(f.prompter.shown.size(), 1);
        QCOMPARE(f.items("profileComBox").size(), 2);
        QVERIFY(!f.dialog->profilesChanged());
        // A profile that could not be stored leaves no library behind.
        QVERIFY(!QFileInfo::exists(f.values.ProfileDir + QStringLiteral("/Blocked")));
    }
};

QTEST_MAIN(TestSetting)
#include "tst_setting.moc"
