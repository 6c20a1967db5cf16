/*
 * Lets the user pick a start and an end time, by typing or by playing the source and marking
 * points on the bar. The TrimBoxes object holds the times and decides what is accepted; each edit
 * goes to it, then showBoxes() copies its state back to the widgets and report() handles focus and
 * messages. Playback runs in an external player embedded in the panel, and a one-second ticker
 * moves the bar along with it. load() must come before the dialog is shown, because activation is
 * what fills the boxes.
 */
#include "dialogs/Trimwindow.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "dialogs/dialogcontrols.h"
#include "previewplayer.h"
#include "services/prompter.h"
#include "record/timetext.h"
#include "skin/selectionslider.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "skin/timeboxedit.h"
#include "tools/trimplayercommand.h"

using vidlark::TrimBoxes;

namespace {

// Looks for the player's window before giving up (50 ms apart).
const int kPlayerLooks = 31;

QLabel *caption(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = Named(new QLabel(text, parent), name, text);
    label->move(x, y);
    label->adjustSize();
    return label;
}

TimeBoxEdit *timeBox(QWidget *parent, const char *name, const QString &accessible, int x, int y)
{
    auto *box = Named(new TimeBoxEdit(parent), name, accessible);
    box->setText(QStringLiteral("00:00:00"));
    box->setGeometry(x, y, 100, 22);
    return box;
}

SkinButton *imageButton(QWidget *parent, const char *name, Glyph glyph, const QString &text,
                        const QString &hint, int x, int y)
{
    auto *button = Named(new SkinButton(glyph, text, parent), name, hint);
    button->setToolTip(hint);
    button->setGeometry(x, y, 29, 28);
    return button;
}

}  // namespace

TtrimFrm::TtrimFrm(Prompter &prompter, std::unique_ptr<vidlark::PreviewPlayer> player,
                   const QString &programDir, const QString &accessToken, QWidget *parent)
    : QDialog(parent, DialogFrameFlags()),
      m_prompter(prompter),
      m_player(std::move(player)),
      m_programDir(programDir),
      m_accessToken(accessToken)
{
    SetUpDialogWindow(this, "TtrimFrm", QStringLiteral("Trim"), QSize(445, 369));
    createControls();

    // The ticker is the dialog's only clock for the playing position, as the player is never asked
    // for it. A precise timer keeps the count from drifting, where Qt's default coarse timer may
    // be off by up to 5 percent.
    m_ticker.setInterval(1000);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &TtrimFrm::TrimPreviewTick);
    connect(m_player.get(), &vidlark::PreviewPlayer::lookFinished, this,
            &TtrimFrm::playerLookFinished);

    // A typed digit comes with the text before it and its position, so that a refusal can be
    // undone and shown; other edits only hand over the new text.
    connect(edit1, &TimeBoxEdit::digitTyped, this, [this](const QString &before, int at) {
        digitTyped(TrimBoxes::Box::Start, before, at);
    });
    connect(edit2, &TimeBoxEdit::digitTyped, this,
            [this](const QString &before, int at) { digitTyped(TrimBoxes::Box::End, before, at); });
    connect(edit1, &TimeBoxEdit::otherEdit, this, [this] { boxEdited(TrimBoxes::Box::Start); });
    connect(edit2, &TimeBoxEdit::otherEdit, this, [this] { boxEdited(TrimBoxes::Box::End); });
    connect(TrackBar1, &QSlider::valueChanged, this, &TtrimFrm::TrackBar1Change);
    connect(startBtn, &SkinButton::clicked, this, &TtrimFrm::startBtnClick);
    connect(endBtn, &SkinButton::clicked, this, &TtrimFrm::endBtnClick);
    connect(resetBtn, &QPushButton::clicked, this, &TtrimFrm::resetBtnClick);
    connect(playBtn, &SkinButton::clicked, this, &TtrimFrm::playBtnClick);
    connect(pauseBtn, &SkinButton::clicked, this, &TtrimFrm::pauseBtnClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TtrimFrm::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TtrimFrm::BitBtn5Click);
}

TtrimFrm::~TtrimFrm() = default;

void TtrimFrm::createControls()
{
    caption(this, "Label1", QStringLiteral("Set Start Time:"), 16, 12);
    edit1 = timeBox(this, "edit1", QStringLiteral("Set Start Time:"), 16, 30);
    caption(this, "Label2", QStringLiteral("Set End Time:"), 16, 62);
    edit2 = timeBox(this, "edit2", QStringLiteral("Set End Time:"), 16, 80);
    caption(this, "Label3", QStringLiteral("Selected Length:"), 16, 112);
    Edit3 = Named(new QLineEdit(QStringLiteral("========"), this), "Edit3",
                  QStringLiteral("Selected Length:"));
    Edit3->setReadOnly(true);
    Edit3->setMaxLength(8);
    Edit3->setGeometry(16, 130, 100, 22);
    resetBtn = TextButton(this, "resetBtn", QStringLiteral("Reset"), QRect(16, 168, 100, 26));

    playpanel = Named(new StillPanel(this), "playpanel", QStringLiteral("Preview"));
    playpanel->setGeometry(170, 12, 259, 194);
    playBtn =
        imageButton(this, "playBtn", Glyph::Play, QString(), QStringLiteral("Play"), 170, 216);
    // Lies exactly on the play button. showPlayButton() swaps the two, so one of them is visible
    // at a time.
    pauseBtn =
        imageButton(this, "pauseBtn", Glyph::Pause, QString(), QStringLiteral("Pause"), 170, 216);
    pauseBtn->hide();
    pauseBtn->setEnabled(false);
    startBtn = imageButton(this, "startBtn", Glyph::None, QStringLiteral("["),
                           QStringLiteral("Set Start Point"), 210, 216);
    endBtn = imageButton(this, "endBtn", Glyph::None, QStringLiteral("]"),
                         QStringLiteral("Set End Poiont"), 250, 216);

    TrackBar1 = Named(new SelectionSlider(this), "TrackBar1", QStringLiteral("Seek"));
    TrackBar1->setGeometry(16, 262, 330, 24);
    // Provisional range: showBoxes() sets the real maximum and selection, in seconds, once a row
    // is in the boxes.
    TrackBar1->setRange(0, 100);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(5);
    TrackBar1->setSelection(0, 100);
    StaticText1 = caption(this, "StaticText1", QStringLiteral("00:00:00"), 358, 266);

    BitBtn3 = TextButton(this, "BitBtn3", QStringLiteral("OK"), QRect(256, 322, 80, 28));
    BitBtn5 = TextButton(this, "BitBtn5", QStringLiteral("Cancel"), QRect(346, 322, 80, 28));
}

// Only stores the row and asks for a reload; the widgets change in FormActivate(), at the next
// window activation.
void TtrimFrm::load(const vidlark::TrimValues &values)
{
    m_boxes.load(values);
    m_reloadOnActivate = true;
}

bool TtrimFrm::event(QEvent *event)
{
    // Only leaving for another window of this program is leaving the
    // dialog. The embedded player takes the keyboard focus when its window
    // appears, and the user may look at another program and come back:
    // neither may end the player nor reload the row over what was typed.
    // The dialog's own message boxes do not count either.
    if (event->type() == QEvent::WindowActivate) {
        if (m_reloadOnActivate) {
            // Cleared before FormActivate(), which may show a message box. When that closes, the
            // dialog becomes active again and must not reload the row a second time.
            m_reloadOnActivate = false;
            FormActivate();
        }
    } else if (event->type() == QEvent::WindowDeactivate) {
        if (leftForAnotherOwnWindow()) {
            m_reloadOnActivate = true;
            FormDeactivate();
        }
    }
    return QDialog::event(event);
}

bool TtrimFrm::leftForAnotherOwnWindow() const
{
    // Qt names the newly active window before it tells the old one; none
    // means the activation went to a window of another process.
    const QWidget *now = QApplication::activeWindow();
    if (!now || now == this)
        return false;
    // Walks up the parents of the newly active window. A message box whose parent is this dialog
    // leads back here and does not count as leaving; the main window does not lead here, so it
    // does.
    for (const QWidget *w = now->parentWidget(); w; w = w->parentWidget()) {
        if (w == this)
            return false;
    }
    return true;
}

// Puts the loaded row into the boxes afresh, dropping edits made before. The bar returns to 0 only
// when the row's times were accepted.
void TtrimFrm::FormActivate()
{
    const TrimBoxes::Outcome outcome = m_boxes.activate();
    showBoxes();
    if (outcome.ok())
        TrackBar1->setValue(0);
    report(outcome);
}

// Stops playback and any pending search for the player's window. Clearing m_looking makes
// playerLookFinished() ignore a failed search that is reported afterwards.
void TtrimFrm::FormDeactivate()
{
    m_looking = false;
    m_ticker.stop();
    m_player->endAll();
    showPlayButton(true);
}

TimeBoxEdit *TtrimFrm::boxEdit(TrimBoxes::Box box) const
{
    return box == TrimBoxes::Box::Start ? edit1 : edit2;
}

// Copies the state of m_boxes to both time boxes, the length and the bar. Handlers call it before
// report(), so the widgets are already up to date when a message appears.
void TtrimFrm::showBoxes()
{
    for (TrimBoxes::Box box : {TrimBoxes::Box::Start, TrimBoxes::Box::End}) {
        TimeBoxEdit *edit = boxEdit(box);
        const QString text = m_boxes.text(box);
        if (edit->text() == text)
            continue;
        // setText() moves the cursor to the end, so the old position is put back. Boxes whose text
        // is already right are skipped above and keep their cursor and selection.
        const int anchor = edit->selectionAnchor();
        edit->setText(text);
        edit->setCursorPosition(anchor);
    }
    Edit3->setText(m_boxes.length());
    // If the new maximum lies below the bar's position, QSlider clamps the value and emits
    // valueChanged, which also refreshes the time text beside the bar.
    TrackBar1->setMaximum(m_boxes.maximum());
    TrackBar1->setSelection(m_boxes.selectionStart(), m_boxes.selectionEnd());
}

// Focus and message are independent: an outcome may carry one, both or neither.
void TtrimFrm::report(const TrimBoxes::Outcome &outcome)
{
    if (outcome.focus)
        boxEdit(*outcome.focus)->setFocus();
    if (outcome.unreadable)
        m_prompter.inform(this, vidlark::InvalidTimeMessage(*outcome.unreadable));
}

// The box already holds the new digit when this runs. Say 7 is typed at position 3 of "00:00:00":
// the box reads "00:70:00", and if typeDigit() refuses that, showBoxes() restores "00:00:00" and
// the 0 at position 3 is selected.
void TtrimFrm::digitTyped(TrimBoxes::Box box, const QString &before, int at)
{
    TimeBoxEdit *edit = boxEdit(box);
    const TrimBoxes::Outcome outcome = m_boxes.typeDigit(box, edit->text(), before);
    showBoxes();
    // A digit taken back shows the character it had replaced, selected.
    if (edit->text() == before)
        edit->setSelection(at, 1);
    report(outcome);
}

void TtrimFrm::boxEdited(TrimBoxes::Box box)
{
    const TrimBoxes::Outcome outcome = m_boxes.setText(box, boxEdit(box)->text());
    showBoxes();
    report(outcome);
}

void TtrimFrm::TrackBar1Change(int position)
{
    StaticText1->setText(vidlark::SecondsToTimeText(position));
    StaticText1->adjustSize();
}

// Takes the bar's position in seconds as the new start time; endBtnClick() does the same for the
// end. Both work during playback too, since the ticker keeps moving the bar.
void TtrimFrm::startBtnClick()
{
    const TrimBoxes::Outcome outcome = m_boxes.setStartPoint(TrackBar1->value());
    showBoxes();
    report(outcome);
}

void TtrimFrm::endBtnClick()
{
    const TrimBoxes::Outcome outcome = m_boxes.setEndPoint(TrackBar1->value());
    showBoxes();
    report(outcome);
}

void TtrimFrm::resetBtnClick()
{
    const TrimBoxes::Outcome outcome = m_boxes.reset();
    showBoxes();
    report(outcome);
}

void TtrimFrm::showPlayButton(bool play)
{
    playBtn->setVisible(play);
    playBtn->setEnabled(play);
    pauseBtn->setVisible(!play);
    pauseBtn->setEnabled(!play);
}

// Resumes a paused player or starts a new one. Resuming needs a player window and a bar that has
// not moved since the pause; otherwise playback starts anew at the bar's position.
void TtrimFrm::playBtnClick()
{
    // Paused where the bar still stands: carry on with the same player.
    if (m_player->window() != 0 && TrackBar1->value() == m_trimSeconds) {
        m_ticker.start();
        // The same key pauses and resumes, so it may only be sent here while the player is paused.
        m_player->sendPauseKey();
        showPlayButton(false);
        return;
    }
    // From here on m_trimSeconds is the position the ticker counts from. The ticker itself and the
    // pause button wait for playerLookFinished(), so the bar does not run ahead of a player that
    // has yet to appear. With 31 looks 50 ms apart, that takes about a second and a half at most.
    m_trimSeconds = TrackBar1->value();
    const vidlark::ToolCommand command = vidlark::BuildTrimPlayerCommand(
        m_programDir, m_accessToken, m_trimSeconds, m_boxes.loaded().sourcePath);
    // The player ends earlier players itself; a failed start shows nothing.
    m_looking = m_player->start(command, playpanel->winId(), kPlayerLooks);
}

void TtrimFrm::playerLookFinished(bool found)
{
    // Read before it is cleared: it tells whether this search is still wanted or FormDeactivate()
    // has already called it off.
    const bool ours = m_looking;
    m_looking = false;
    if (!found) {
        // A player whose window never came would play unseen and unstoppable.
        if (ours)
            m_player->endAll();
        return;
    }
    m_ticker.start();
    TrackBar1->setEnabled(true);
    showPlayButton(false);
}

// Stopping the ticker leaves m_trimSeconds equal to the bar, which is what playBtnClick() checks
// in order to resume.
void TtrimFrm::pauseBtnClick()
{
    m_player->sendPauseKey();
    m_ticker.stop();
    showPlayButton(true);
}

// Runs once a second during playback. With m_trimSeconds and the bar both at 12, it moves both to
// 13. If the user has dragged the bar to 40 meanwhile, the two differ and a new player starts at
// 40.
void TtrimFrm::TrimPreviewTick()
{
    // The user moved the bar: play from there with a new player.
    if (TrackBar1->value() != m_trimSeconds) {
        m_ticker.stop();
        m_player->forgetWindow();
        playBtnClick();
        return;
    }
    ++m_trimSeconds;
    // With a maximum of 90, the tick at 90 counts to 91 and ends playback; the bar then returns to
    // the start of the selection.
    if (m_trimSeconds > TrackBar1->maximum()) {
        m_ticker.stop();
        m_player->sendQuitKey();
        m_player->forgetWindow();
        showPlayButton(true);
        TrackBar1->setValue(m_boxes.selectionStart());
        // Called directly because setValue() emits nothing when the bar already stands at that
        // value.
        TrackBar1Change(m_boxes.selectionStart());
        return;
    }
    // Keeps the bar equal to m_trimSeconds; otherwise the next tick would take the difference for
    // a move by the user.
    TrackBar1->setValue(m_trimSeconds);
}

void TtrimFrm::BitBtn3Click()
{
    // A time the boxes refused can still stand in them (put there by the
    // dialog or a paste); storing it would only make the conversion fail.
    if (const auto refused = m_boxes.refusal()) {
        m_prompter.inform(this, refused->message);
        boxEdit(refused->box)->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

void TtrimFrm::BitBtn5Click()
{
    reject();
}

void TtrimFrm::done(int result)
{
    // OK, Cancel and the title bar's close button all end the player first.
    FormDeactivate();
    // m_boxes is left untouched, so the caller can still read trimResult() after exec() returns.
    QDialog::done(result);
}
