/*
 * Opens the Crop and Effect dialogs from a main form and checks what they show and what they leave
 * in the row they were opened for. The usual path is to build a form, add rows, hand a step to
 * openCrop or openEffect, and compare locals and the row's record once the opener has returned.
 * The step runs while the dialog is up, so it copies widget values into locals and ends by
 * pressing a button or closing the window. OK writes to the row; Cancel and the title bar close
 * must not. A few tests skip the form and build the Effect dialog alone, to look at its slider and
 * readout.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include "dialogs/crop.h"
#include "skin/croppicture.h"
#include "testmedia.h"
#include "areas/editing/dialogarea.h"
#include "dialogrows.h"
#include "dialogs/effect.h"
#include "formfixture.h"
#include "modaldriver.h"
#include "skin/skinbutton.h"

using dialogtest::addRow;
using modaltest::whenModal;

namespace {

// The dialog class can't be deduced from the opener, so callers name it explicitly. The cast gives
// the step a null pointer when the dialog that came up is of another class.
template <typename D>
void openDialog(void (DialogArea::*opener)(), TForm1 &form, const std::function<void(D *)> &step)
{
    // The step has to be registered before the opener runs, because the callers read its results
    // as soon as the opener returns. The lambda holds its own copy of the step, so it doesn't
    // depend on the caller's argument staying alive.
    whenModal([step](QDialog *dialog) { step(qobject_cast<D *>(dialog)); });
    (form.dialogArea().*opener)();
}

void openCrop(TForm1 &form, const std::function<void(TCropFrm *)> &step)
{
    openDialog<TCropFrm>(&DialogArea::CropBtnClick, form, step);
}

void openEffect(TForm1 &form, const std::function<void(TEffectFrm *)> &step)
{
    openDialog<TEffectFrm>(&DialogArea::effectBtnClick, form, step);
}

// Same order as cropFields: top, left, right, bottom. Keep the two in step, so that expected lists
// for the widgets and for the record can be read alike.
QList<int> margins(TCropFrm *crop)
{
    return {crop->Upedit->value(), crop->leftedit->value(), crop->rightedit->value(),
            crop->downedit->value()};
}

// The record keeps margins as text, and a margin of 0 is stored as an empty string, not as "0".
QStringList cropFields(const JobItem *row)
{
    const vidlark::TStartRecord &r = row->record();
    return {r.CropTop, r.CropLeft, r.CropRight, r.CropBottom};
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data feeds its table to the slot
// of the same name. Each test makes its own form or dialog, so rows and edits don't carry over
// from one to the next.
class CropEffectTest : public QObject {
    Q_OBJECT
private slots:
    // Zero rows and two unselected rows both leave no target. One row is left out on purpose: the
    // other tests add a single row without selecting it, and the dialog opens for it.
    void noTargetRowNoDialog_data()
    {
        QTest::addColumn<int>("dialog");  // 0 Trim, 1 Crop, 2 Effect
        QTest::addColumn<int>("rows");
        for (int rows : {0, 2}) {
            QTest::addRow("Trim, %d rows", rows) << 0 << rows;
            QTest::addRow("Crop, %d rows", rows) << 1 << rows;
            QTest::addRow("Effect, %d rows", rows) << 2 << rows;
        }
    }
    void noTargetRowNoDialog()
    {
        QFETCH(int, dialog);
        QFETCH(int, rows);
        FormFixture f;
        TForm1 &form = f.make();
        for (int i = 0; i < rows; ++i)
            addRow(form, QStringLiteral("c%1.flv").arg(i), QStringLiteral("00:00:10"));
        bool opened = false;
        whenModal([&opened](QDialog *) { opened = true; }, 300);
        DialogArea &area = form.dialogArea();
        // The order must match the numbers in the "dialog" column, which is used as the index
        // here.
        const QList<void (DialogArea::*)()> openers{
            &DialogArea::trimBtnClick, &DialogArea::CropBtnClick, &DialogArea::effectBtnClick};
        (area.*openers.at(dialog))();
        QCOMPARE(f.prompter.shown, QStringList({"First select a file in the filelist!"}));
        // The event loop gets time to bring up a late dialog; checking the flag at once could pass
        // too early.
        QTest::qWait(400);
        QVERIFY(!opened);
        // Being refused must not select a row as a side effect.
        for (int i = 0; i < rows; ++i)
            QVERIFY(!form.jobs().item(i)->isSelected());
    }

    void buttonsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Trim") << "trimBtn"
                              << "TtrimFrm"
                              << "Trim" << QSize(445, 369);
        QTest::newRow("Crop") << "CropBtn"
                              << "TCropFrm"
                              << "Crop" << QSize(551, 274);
        QTest::newRow("Effect") << "effectBtn"
                                << "TEffectFrm"
                                << "Effect" << QSize(413, 176);
    }
    // Goes through the button on the form instead of calling the slot, which also covers the
    // connection between them. The second click checks that the same dialog object comes back.
    void buttonsOpenTheirDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        FormFixture f;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        auto *opener = form.findChild<SkinButton *>(button);
        QVERIFY(opener);
        // Enabled by hand, so the test doesn't depend on what the form makes of the button's state
        // for this row.
        opener->setEnabled(true);

        QString name, title;
        QSize client;
        QDialog *first = nullptr;
        QDialog *second = nullptr;
        whenModal([&](QDialog *d) {
            first = d;
            name = d->objectName();
            title = d->windowTitle();
            client = d->size();
            d->reject();
        });
        opener->click();
        whenModal([&](QDialog *d) { second = d; });
        opener->click();

        QCOMPARE(name, dialog);
        QCOMPARE(title, caption);
        QCOMPARE(client, size);
        // Without this check two null pointers would compare equal below, and the test would pass
        // with no dialog at all.
        QVERIFY(first);
        QCOMPARE(second, first);  // made once and kept
    }

    void cropNewRowOpensAtKeepOriginal()
    {
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        QString zoom;
        QStringList items;
        QList<int> shown;
        openCrop(form, [&](TCropFrm *crop) {
            zoom = crop->zoomCombox->currentText();
            for (int i = 0; i < crop->zoomCombox->count(); ++i)
                items << crop->zoomCombox->itemText(i);
            shown = margins(crop);
            crop->suiButton2->click();
        });
        // The order of the entries matters: the index is what the record holds as ZoomMode, so
        // "Keep Original" at index 1 matches the 1 expected below.
        QCOMPARE(items, QStringList({"Full Screen", "Keep Original", "16:9", "4:3"}));
        QCOMPARE(zoom, QStringLiteral("Keep Original"));
        QCOMPARE(shown, QList<int>({0, 0, 0, 0}));
        QCOMPARE(row->record().ZoomMode, 1);
        QCOMPARE(cropFields(row), QStringList({"", "", "", ""}));
    }

    // Collects the value after each kind of input. The top margin ends at 10 and the right one
    // back at 0, which is why the row finally holds "10" and three empty strings.
    void marginsStepByTwoWithinRange()
    {
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        QList<int> seen;
        bool enterIsOk = false;
        openCrop(form, [&](TCropFrm *crop) {
            QSpinBox *top = crop->Upedit;
            top->setFocus();
            QTest::keyClick(top, Qt::Key_Down);  // stays at 0
            seen << top->value();
            // Five steps of 2 lead from 0 to 10.
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(top, Qt::Key_Up);
            seen << top->value();
            // A number can be typed too, in pixels; one past the range is refused.
            top->selectAll();
            QTest::keyClicks(top, QStringLiteral("37"));
            seen << top->value();
            top->selectAll();
            // The digits arrive one at a time: 1 and 15 are accepted, and the last 0 would make
            // 150, above the limit of 100, so the box stays at 15.
            QTest::keyClicks(top, QStringLiteral("150"));
            seen << top->value();
            top->selectAll();
            QTest::keyClicks(top, QStringLiteral("10"));
            // The first step goes from 98 to 100, the second finds the limit and changes nothing.
            crop->rightedit->setValue(98);
            crop->rightedit->stepUp();
            crop->rightedit->stepUp();
            seen << crop->rightedit->value();
            crop->rightedit->setValue(0);
            enterIsOk = crop->suiButton2->isDefault();
            // The key goes to the spin box, not to the button. It confirms the dialog because
            // suiButton2 is the default button, which the line before records.
            QTest::keyClick(top, Qt::Key_Return);
        });
        QCOMPARE(seen, QList<int>({0, 10, 37, 15, 100}));
        QVERIFY(enterIsOk);
        QCOMPARE(cropFields(row), QStringList({"10", "", "", ""}));
    }

    // The dialog shows a frame of the row's own file, and shades the
    // margins to be cut as they change; a file without a picture says so.
    void cropShowsTheRowsPicture()
    {
        QTemporaryDir media;
        // Blanks, quotes and accented letters in the name check that the path reaches the frame
        // reader unharmed.
        const QString clip = media.filePath(QStringLiteral("holiday 'sea' \u00e9t\u00e9.flv"));
        testsupport::ClipSpec clipSpec;
        clipSpec.seconds = 10;
        QVERIFY(testsupport::makeClip(clip, clipSpec));
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        // The row is added under a plain name and then pointed at the real clip, before the dialog
        // opens and reads it.
        form.jobs().change(row, [&](vidlark::TStartRecord &r) { r.SourceFile = clip; });

        QSize frameSize;
        // Lightness runs from 0 to 255, so a -1 left here can't be mistaken for a measured value.
        int before = -1, after = -1, untouched = -1, untouchedAfter = -1;
        openCrop(form, [&](TCropFrm *crop) {
            CropPicture *picture = crop->cropPicture;
            // The frame arrives some time after the dialog has opened, so the step polls for it,
            // for up to 30 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(!picture->frame().isNull(), 30000);
            frameSize = picture->frame().size();
            const QRect shown = picture->frameRect();
            // Two sample points, one 3 pixels below the top edge and one in the centre. A top
            // margin of 60 out of 240 lines covers the upper quarter: the first point falls inside
            // it, the second stays outside.
            const QPoint inTop(shown.center().x(), shown.top() + 3);
            const QPoint middle = shown.center();
            const auto lightness = [&](const QPoint &at) {
                // grab() renders the widget anew on each call, so the new margin shows without
                // waiting for a paint event.
                return picture->grab().toImage().pixelColor(at).lightness();
            };
            before = lightness(inTop);
            untouched = lightness(middle);
            crop->Upedit->setValue(60);
            after = lightness(inTop);
            untouchedAfter = lightness(middle);
            crop->suiButton3->click();
        });
        QCOMPARE(frameSize, QSize(320, 240));
        // Compares before with after instead of fixed colours, so the check doesn't hang on the
        // exact shade or on the clip's content.
        QVERIFY2(after < before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QCOMPARE(untouchedAfter, untouched);
    }

    // A file that can't be read must not block the dialog: the message stands in for the frame and
    // OK still closes it.
    void cropWithoutAPicture()
    {
        FormFixture f;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("missing.flv"), QStringLiteral("00:00:10"));
        openCrop(form, [&](TCropFrm *crop) {
            QTRY_COMPARE_WITH_TIMEOUT(
                crop->cropPicture->accessibleDescription(), QStringLiteral("No picture of this file."),
                30000);
            QVERIFY(crop->cropPicture->frame().isNull());
            crop->suiButton2->click();
        });
    }

    // Starts from a row with a left margin of 8 and the 4:3 zoom. The values seen on opening are
    // checked too, since a reset would prove nothing if the dialog had never loaded them.
    void resetThenOkEmptiesTheMargins()
    {
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        form.jobs().change(row, [&](vidlark::TStartRecord &r) {
            r.CropLeft = QStringLiteral("8");
            r.ZoomMode = vidlark::Zoom4x3;
        });
        QList<int> shown;
        QString zoom;
        openCrop(form, [&](TCropFrm *crop) {
            shown = margins(crop);
            zoom = crop->zoomCombox->currentText();
            crop->suiButton1->click();
            crop->suiButton2->click();
        });
        QCOMPARE(shown, QList<int>({0, 8, 0, 0}));
        QCOMPARE(zoom, QStringLiteral("4:3"));
        QCOMPARE(row->record().ZoomMode, 1);
        QCOMPARE(cropFields(row), QStringList({"", "", "", ""}));
    }

    void cropCancelAndCloseLeaveTheRow_data()
    {
        QTest::addColumn<bool>("titleBarClose");
        QTest::newRow("Cancel") << false;
        QTest::newRow("title bar close") << true;
    }
    // Makes two edits, a reset and a top margin of 20, and then leaves without OK. The row must
    // keep its left margin of 8 and its zoom 2, the index of "16:9".
    void cropCancelAndCloseLeaveTheRow()
    {
        QFETCH(bool, titleBarClose);
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        form.jobs().change(row, [&](vidlark::TStartRecord &r) {
            r.CropLeft = QStringLiteral("8");
            r.ZoomMode = vidlark::Zoom16x9;
        });
        openCrop(form, [&](TCropFrm *crop) {
            crop->suiButton1->click();
            crop->Upedit->setValue(20);
            if (titleBarClose)
                crop->close();
            else
                crop->suiButton3->click();
        });
        QCOMPARE(row->record().ZoomMode, 2);
        QCOMPARE(cropFields(row), QStringList({"", "8", "", ""}));
    }

    // Rows b and c are both selected, and b comes first in the list, so b alone takes the new
    // values.
    void cropOkChangesOnlyTheFirstSelectedRow()
    {
        FormFixture f;
        TForm1 &form = f.make();
        addRow(form, QStringLiteral("a.flv"), QStringLiteral("00:00:10"));
        JobItem *b = addRow(form, QStringLiteral("b.flv"), QStringLiteral("00:00:10"));
        JobItem *c = addRow(form, QStringLiteral("c.flv"), QStringLiteral("00:00:10"));
        b->setSelected(true);
        c->setSelected(true);
        openCrop(form, [&](TCropFrm *crop) {
            // Index 0 differs from the 1 a new row starts with, so the change is visible in b and
            // its absence in c.
            crop->zoomCombox->setCurrentIndex(0);
            crop->downedit->setValue(4);
            crop->suiButton2->click();
        });
        QCOMPARE(b->record().ZoomMode, 0);
        QCOMPARE(cropFields(b), QStringList({"", "", "", "4"}));
        QCOMPARE(c->record().ZoomMode, 1);
        QCOMPARE(cropFields(c), QStringList({"", "", "", ""}));
    }

    // A new row has volume 100, and the slider position is the volume itself. The readout stays
    // hidden until the slider moves; at 250 it sits at x 245, which agrees with the offset of -5
    // seen at 208 and 347 in the table below.
    void effectOpensAtTheRowsVolume()
    {
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        int position = -1;
        bool readoutShown = true;
        QString readout;
        int readoutLeft = -1;
        openEffect(form, [&](TEffectFrm *effect) {
            position = effect->TrackBar1->value();
            readoutShown = effect->vsize->isVisible();
            effect->TrackBar1->setValue(250);
            readout = effect->vsize->text();
            readoutLeft = effect->vsize->x();
            effect->okBtn->click();
        });
        QCOMPARE(position, 100);
        QVERIFY(!readoutShown);
        QCOMPARE(readout, QStringLiteral("250"));
        QCOMPARE(readoutLeft, 245);
        QCOMPARE(row->record().Volume, 250);
    }

    void readoutFollowsTheThumb_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("left");
        // Two pairs of neighbours, each across a jump in the offset between position and left
        // edge: +12 at 207 but -5 at 208, then -5 at 347 but -11 at 348. One step to the right
        // therefore moves the label to the left at these two places.
        QTest::newRow("207") << 207 << 219;
        QTest::newRow("208") << 208 << 203;
        QTest::newRow("347") << 347 << 342;
        QTest::newRow("348") << 348 << 337;
    }
    void readoutFollowsTheThumb()
    {
        QFETCH(int, position);
        QFETCH(int, left);
        TEffectFrm effect(nullptr);
        effect.show();
        effect.TrackBar1->setValue(position);
        QVERIFY(effect.vsize->isVisible());
        // The x compared below is relative to the parent widget. With the group at x 0 it is also
        // the distance from the dialog's left edge.
        QCOMPARE(effect.vsize->parentWidget(), effect.volumeGroup);
        QCOMPARE(effect.volumeGroup->x(), 0);
        QCOMPARE(effect.vsize->x(), left);
        QCOMPARE(effect.vsize->text(), QString::number(position));
        // Inside the group at every place.
        QVERIFY(effect.vsize->geometry().right() < effect.volumeGroup->width());
    }

    void sliderKeysAndLimits()
    {
        TEffectFrm effect(nullptr);
        effect.show();
        // Keyboard focus takes effect only in an active window, and both the keys and the hiding
        // of the readout depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&effect));
        QSlider *slider = effect.TrackBar1;
        slider->setFocus();
        // The slider starts at 100; an arrow key adds 1 and a page key 2, hence 101 and 103.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), 101);
        QTest::keyClick(slider, Qt::Key_PageUp);
        QCOMPARE(slider->value(), 103);
        // Values outside 0 to 400 are pulled to the nearer limit, not rejected.
        slider->setValue(-5);
        QCOMPARE(slider->value(), 0);
        slider->setValue(450);
        QCOMPARE(slider->value(), 400);
        QVERIFY(effect.vsize->isVisible());
        // Leaving the slider hides the readout.
        effect.okBtn->setFocus();
        QVERIFY(!effect.vsize->isVisible());
    }

    void effectResetThenCancelLeavesTheRow_data()
    {
        QTest::addColumn<bool>("titleBarClose");
        QTest::newRow("Cancel") << false;
        QTest::newRow("title bar close") << true;
    }
    // Reset moves just the slider, from the row's 40 to 100, and leaving without OK keeps the 40.
    // The second opening repeats the reset with OK, which shows that the value does reach the row
    // that way.
    void effectResetThenCancelLeavesTheRow()
    {
        QFETCH(bool, titleBarClose);
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        form.jobs().change(row, [&](vidlark::TStartRecord &r) {
            r.Volume = 40;
        });
        int opened = -1, afterReset = -1;
        openEffect(form, [&](TEffectFrm *effect) {
            opened = effect->TrackBar1->value();
            effect->suiButton4->click();
            afterReset = effect->TrackBar1->value();
            if (titleBarClose)
                effect->close();
            else
                effect->suiButton3->click();
        });
        QCOMPARE(opened, 40);
        QCOMPARE(afterReset, 100);
        QCOMPARE(row->record().Volume, 40);

        openEffect(form, [](TEffectFrm *effect) {
            effect->suiButton4->click();
            effect->okBtn->click();
        });
        QCOMPARE(row->record().Volume, 100);
    }

    // Volume 0 must be stored as a value of its own and not be taken for "not set" and replaced by
    // the default of 100.
    void silenceIsStored()
    {
        FormFixture f;
        TForm1 &form = f.make();
        JobItem *row = addRow(form, QStringLiteral("clip.flv"), QStringLiteral("00:00:10"));
        openEffect(form, [](TEffectFrm *effect) {
            effect->TrackBar1->setValue(0);
            effect->okBtn->click();
        });
        QCOMPARE(row->record().Volume, 0);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included at
// the end, after the class definition.
QTEST_MAIN(CropEffectTest)
#include "tst_dialogs_cropeffect.moc"
