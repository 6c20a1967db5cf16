/*
 * Plays the target row's source in a player embedded in playpanel, and keeps the playing time
 * itself. Play starts the player at the slider's second; the ticker and the Playing state begin
 * only when lookFinished reports the player's window. From then on each tick raises m_seconds and
 * moves the slider until the duration is passed. Stop, a released seek, another row and a reset
 * end the player, or drop a look still marked by m_looking. Changes to m_state go out through
 * stateChanged.
 */
#include "areas/preview/previewarea.h"

#include <QFileInfo>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTreeWidget>
#include <QUrl>

#include "model/jobitem.h"
#include "model/windowchoices.h"
#include "previewplayer.h"
#include "probe/encodercommands.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "record/rowpaths.h"
#include "record/timetext.h"
#include "record/trimrules.h"
#include "settings/destinationfolder.h"
#include "skin/skinbutton.h"
#include "skin/skinpanel.h"
#include "tools/encodertool.h"
#include "tools/previewtext.h"
#include "tools/toolprocess.h"

namespace {

const QString kNoPreview = QStringLiteral("Preview the source file");
const int kPlayerLooks = 41;

}  // namespace

PreviewArea::PreviewArea(const PreviewControls &controls, ListJobs &jobs,
                         const AppContext &context, WindowChoices &choices, QWidget *window)
    : QObject(window),
      m_controls(controls),
      m_jobs(jobs),
      m_context(context),
      m_choices(choices),
      m_window(window),
      m_player(new vidlark::PreviewPlayer(context.values.ProgramDir, this))
{
    // A tick counts as one second of video, because PreviewTick() adds one to m_seconds. Another
    // interval would make the slider and the player drift apart.
    m_ticker.setInterval(1000);
    // Qt's default coarse timer may be off by about 5 percent, which would add up over a long
    // video.
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &PreviewArea::PreviewTick);
    connect(m_player, &vidlark::PreviewPlayer::lookFinished, this, &PreviewArea::onLookFinished);
    connect(controls.previewBtn, &SkinButton::clicked, this, &PreviewArea::previewBtnClick);
    connect(controls.pauseBtn, &SkinButton::clicked, this, &PreviewArea::pauseBtnClick);
    connect(controls.stopBtn, &SkinButton::clicked, this, &PreviewArea::stopBtnClick);
    connect(controls.snapshotBtn, &SkinButton::clicked, this, &PreviewArea::snapshotBtnClick);
    connect(controls.shotDirButton, &SkinButton::clicked, this, &PreviewArea::shotDirButtonClick);
    // Ticks, drags and setValue() calls from code all end here, so the time label follows the
    // slider whoever moves it.
    connect(controls.TrackBar1, &QSlider::valueChanged, this, &PreviewArea::TrackBar1Change);
    controls.TrackBar1->installEventFilter(this);
    // The panel grows and shrinks with the window; the player it holds follows.
    controls.playpanel->installEventFilter(this);
}

PreviewArea::~PreviewArea() = default;

bool PreviewArea::hasPlayer() const
{
    // Goes by the player's window and not by m_state, so it is still false between start() and a
    // successful look.
    return m_player->window() != 0;
}

bool PreviewArea::hasPlayerOrIsLooking() const
{
    return hasPlayer() || m_looking;
}

void PreviewArea::inform(const QString &text)
{
    if (Prompter *prompter = m_context.prompter)
        prompter->inform(m_window, text);
}

void PreviewArea::setPlayer(PreviewState::Player player)
{
    m_state.player = player;
    emit stateChanged();
}

// The member pointer lets one method set whichever bool the caller names. The signal goes out even
// when the value stays the same.
void PreviewArea::setFlag(bool PreviewState::*flag, bool on)
{
    m_state.*flag = on;
    emit stateChanged();
}

void PreviewArea::showPosition(int seconds)
{
    m_controls.pretimeLabel->setText(vidlark::SecondsToTimeText(seconds) + QStringLiteral(" / ") +
                                 m_durationText);
}

// The duration is checked before anything is stored, so on false the previous path, duration and
// labels still stand and the caller must not go on. A row with "00:01:30" keeps that text for the
// label, while m_duration becomes 90.
bool PreviewArea::takeRow(const JobItem &row)
{
    const QString &durationText = row.record().Duration;
    const std::optional<int> duration = vidlark::TimeTextToSeconds(durationText);
    if (!duration) {
        inform(vidlark::InvalidTimeMessage(durationText));
        return false;
    }
    m_durationText = durationText;
    m_duration = *duration;
    m_previewPath = row.record().SourceFile;
    m_controls.videoNamelabel->setText(vidlark::ShortPreviewName(vidlark::FileNameOf(m_previewPath)));
    m_controls.videoNamelabel->setToolTip(m_previewPath);
    m_controls.pretimeLabel->setText(QStringLiteral("00:00:00 / ") + m_durationText);
    return true;
}

// With a player window present this is a resume: the pause key goes out and the count continues
// from m_seconds. Otherwise a new player is started for the target row, and Playing is set later
// by onLookFinished().
void PreviewArea::previewBtnClick()
{
    if (hasPlayer()) {
        m_ticker.start();
        m_player->sendPauseKey();
        setPlayer(PreviewState::Player::Playing);
        return;
    }
    JobItem *row = m_jobs.targetRow();
    if (!row) {
        inform(QStringLiteral("First select a file in the filelist!"));
        return;
    }
    // The name being edited is stored first, as a loss of focus would.
    emit aboutToPlay();
    setFlag(&PreviewState::sourceLoaded, true);
    if (!takeRow(*row))
        return;
    // The range comes before the value is read, because setRange() pulls the value inside it: a
    // slider at 200 with a row of 90 seconds gives m_seconds 90. After a seek the slider still
    // holds the place of release, which is how the new player starts there.
    m_controls.TrackBar1->setRange(0, m_duration);
    m_seconds = m_controls.TrackBar1->value();
    const AppContext &context = m_context;
    // Cleared first, so that a lookFinished arriving while start() runs is not taken for the new
    // look. The result of start() then says whether one is under way.
    m_looking = false;
    m_looking = m_player->start(
        vidlark::BuildPreviewCommand(context.values.ProgramDir, context.values.AccessToken,
                                     m_previewPath, m_seconds),
        m_controls.playpanel->winId(), kPlayerLooks);
}

void PreviewArea::onLookFinished(bool found)
{
    // Kept before the flag is cleared. It is already false when the look was given up, and whoever
    // gave it up has called endAll() as well.
    const bool ours = m_looking;
    m_looking = false;
    if (!found) {
        // A player whose window never came would play unseen and unstoppable.
        if (ours)
            m_player->endAll();
        return;
    }
    // Counting starts here and not in previewBtnClick(), so the time spent looking for the window
    // is not counted as played.
    m_ticker.start();
    setPlayer(PreviewState::Player::Playing);
}

// Looks run while the window stays usable: a Stop, a new row or a reset in
// that time means the player about to appear is no longer wanted.
void PreviewArea::abandonLooking()
{
    if (!m_looking)
        return;
    // Cleared before endAll(), so that a failed look reported as a result does not call endAll() a
    // second time.
    m_looking = false;
    m_player->endAll();
}

void PreviewArea::PreviewTick()
{
    // With a duration of 90, the tick that reaches 90 is still shown; the next one makes 91 and
    // ends the player.
    ++m_seconds;
    if (m_seconds <= m_duration) {
        m_controls.TrackBar1->setValue(m_seconds);
        showPosition(m_seconds);
        return;
    }
    // The key is sent while the window is still known. m_seconds stays past the end here, but the
    // next Play takes it from the slider, which goes back to 0 below.
    m_player->sendQuitKey();
    m_ticker.stop();
    m_player->forgetWindow();
    setPlayer(PreviewState::Player::None);
    m_controls.TrackBar1->setValue(0);
    m_controls.pretimeLabel->setText(QStringLiteral("00:00:00 / ") + m_durationText);
}

void PreviewArea::pauseBtnClick()
{
    m_player->sendPauseKey();
    setPlayer(PreviewState::Player::Paused);
    // m_seconds keeps its value, so Play continues the count from the paused second.
    m_ticker.stop();
}

// Also called by loadRow() and stopForAnotherPlayer(). It covers both stages of a player: the quit
// key is for one with a window, abandonLooking() for one whose window has not come yet.
void PreviewArea::stopBtnClick()
{
    m_ticker.stop();
    m_controls.TrackBar1->setValue(0);
    m_seconds = 0;
    m_player->sendQuitKey();
    m_player->forgetWindow();
    abandonLooking();
    setPlayer(PreviewState::Player::None);
    setFlag(&PreviewState::playArmed, true);
    if (m_jobs.selectedRows().isEmpty())
        m_controls.videoNamelabel->setText(kNoPreview);
}

void PreviewArea::TrackBar1Change(int position)
{
    showPosition(position);
}

// Only watches: the base class returns false, so the slider and the panel still handle their
// events themselves.
bool PreviewArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controls.playpanel) {
        if (event->type() == QEvent::Resize && hasPlayer())
            m_player->fitToHost();
        return QObject::eventFilter(watched, event);
    }
    // A disabled bar still passes its mouse events through here.
    if (watched != m_controls.TrackBar1 || !m_controls.TrackBar1->isEnabled())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            setFlag(&PreviewState::seeking, true);
            m_controls.moveEdit->raise();
            break;
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The mouse position is relative to the slider, so the slider's own x is added. With
            // the slider at 40 and the mouse at 100, the label goes to 124, a little left of the
            // pointer.
            m_controls.moveEdit->move(m_controls.TrackBar1->x() + int(mouse->position().x()) - 16,
                                  m_controls.moveEdit->y());
            m_controls.moveEdit->setText(vidlark::SecondsToTimeText(m_controls.TrackBar1->value()));
            m_controls.moveEdit->adjustSize();
            break;
        }
        case QEvent::MouseButtonRelease:
            // The ticker must not move the bar away from where it was released;
            // the new player waits until the bar has taken its final position.
            m_ticker.stop();
            QTimer::singleShot(0, this, &PreviewArea::TrackBar1MouseUp);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void PreviewArea::TrackBar1MouseUp()
{
    // A look that succeeded after the release may have started the ticker again.
    m_ticker.stop();
    // The old player is ended, not asked to quit: also when no new one can
    // start (no row to play), which would leave it playing out of reach.
    abandonLooking();
    m_player->endAll();
    setPlayer(PreviewState::Player::None);
    setFlag(&PreviewState::playArmed, true);
    // No player window may be left at this point, or the call would count as a resume and ignore
    // the new position.
    previewBtnClick();
    setFlag(&PreviewState::seeking, false);
    // takeRow() has written 00:00:00 into the label, and an unmoved slider sends no signal to
    // correct it. Released at 75, the label must read 00:01:15.
    showPosition(m_controls.TrackBar1->value());
}

void PreviewArea::loadRow(const JobItem &row)
{
    // The old player is stopped before takeRow() replaces the path and duration that belong to it.
    stopBtnClick();
    setFlag(&PreviewState::sourceLoaded, true);
    if (!takeRow(row))
        return;
    m_snapshotDir = vidlark::FolderWithSlashOf(row.record().DestinationFile);
    m_controls.TrackBar1->setRange(0, m_duration);
    m_controls.TrackBar1->setValue(0);
}

void PreviewArea::reset()
{
    m_previewPath.clear();
    m_duration = 0;
    m_controls.videoNamelabel->setText(kNoPreview);
    m_controls.videoNamelabel->setToolTip(QString());
    m_controls.TrackBar1->setValue(0);
    // Written after the slider is moved, because that signal fills the label with the old
    // m_durationText.
    m_controls.pretimeLabel->setText(QStringLiteral("00:00:00 / 00:00:00"));
    // Replacing the whole state also takes back playArmed, which Stop would set.
    m_state = PreviewState{};
    emit stateChanged();
    if (hasPlayer()) {
        m_player->sendQuitKey();
        m_player->forgetWindow();
        m_ticker.stop();
    }
    abandonLooking();
}

// Leaves labels and state alone and emits no stateChanged. endAll() runs unconditionally, so it
// also covers a player still being looked for.
void PreviewArea::quitPlayer()
{
    m_ticker.stop();
    m_player->sendQuitKey();
    m_player->forgetWindow();
    m_looking = false;
    m_player->endAll();
}

void PreviewArea::snapshotBtnClick()
{
    if (!hasPlayer() || !vidlark::NamesExistingFolder(m_snapshotDir))
        return;
    const vidlark::EncoderTool tool{m_context.values.ProgramDir, m_context.values.AccessToken};
    auto *run = new vidlark::ToolProcess(this);
    // Nobody waits for the snapshot; the run cleans up after itself and
    // says where the picture went, so the user need not look for it.
    const QString picture = vidlark::SnapshotPath(m_previewPath, m_snapshotDir, m_seconds);
    // The picture's path is captured by value, since the previewed file and m_seconds can change
    // before the encoder ends.
    connect(run, &vidlark::ToolProcess::ended, this, [this, run, picture] {
        // The run is still sending this signal, so it may only be deleted once control is back in
        // the event loop.
        run->deleteLater();
        emit statusText(QFileInfo(picture).isFile() && !run->endedAbnormally()
                            ? QStringLiteral("Snapshot saved: %1").arg(picture)
                            : QStringLiteral("The snapshot could not be saved in %1").arg(m_snapshotDir));
    });
    connect(run, &vidlark::ToolProcess::failedToStart, this, [this, run] {
        run->deleteLater();
        emit statusText(QStringLiteral("The snapshot could not be taken: the encoder did not start"));
    });
    // Started after both connections are made, so an immediate failure is reported too.
    run->start(vidlark::BuildSnapshotCommand(tool, m_previewPath, m_snapshotDir, m_seconds));
}

void PreviewArea::openFolder(const QString &folder, const QString &failureText)
{
    if (!vidlark::NamesExistingFolder(folder)) {
        inform(failureText);
        return;
    }
    if (m_context.openUrl)
        m_context.openUrl(QUrl::fromLocalFile(folder));
}

// With rows selected, the folder opened also becomes the one for later snapshots. Without a
// selection the general destination folder is opened and m_snapshotDir stays.
void PreviewArea::shotDirButtonClick()
{
    const QList<JobItem *> selected = m_jobs.selectedRows();
    if (selected.isEmpty()) {
        const QString box = m_choices.destinationFolder();
        openFolder(box, box + QStringLiteral(" : is not valid!"));
        return;
    }
    // The first selected row in list order, not in order of selecting.
    m_snapshotDir = vidlark::FolderWithSlashOf(selected.first()->record().DestinationFile);
    openFolder(m_snapshotDir, QStringLiteral("Destination path  ") + m_snapshotDir +
                                  QStringLiteral(" : is not valid!"));
}

void PreviewArea::armPlay()
{
    setFlag(&PreviewState::playArmed, true);
}

void PreviewArea::showNoSourceUnlessPlaying()
{
    if (!hasPlayer())
        m_controls.videoNamelabel->setText(kNoPreview);
}

void PreviewArea::stopForAnotherPlayer()
{
    // An idle panel is left alone, because stopBtnClick() would move its slider to 0 and arm Play.
    if (m_state.player != PreviewState::Player::None || hasPlayerOrIsLooking())
        stopBtnClick();
}
