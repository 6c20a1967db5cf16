#include "areas/preview/previewarea.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTreeWidget>
#include <QUrl>

#include "model/jobitem.h"
#include "areas/list/listarea.h"
#include "areas/list/listeditor.h"
#include "mainwindow/mainfrm.h"
#include "previewplayer.h"
#include "probe/encodercommands.h"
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

PreviewArea::PreviewArea(TForm1 &form, vidlark::PreviewPlayer *player)
    : QObject(&form),
      m_form(form),
      m_player(player ? player : new vidlark::PreviewPlayer(form.context().values.ProgramDir, this))
{
    m_ticker.setInterval(1000);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &PreviewArea::PreviewTick);
    connect(m_player, &vidlark::PreviewPlayer::lookFinished, this, &PreviewArea::onLookFinished);
    connect(form.previewBtn, &SkinButton::clicked, this, &PreviewArea::previewBtnClick);
    connect(form.pauseBtn, &SkinButton::clicked, this, &PreviewArea::pauseBtnClick);
    connect(form.stopBtn, &SkinButton::clicked, this, &PreviewArea::stopBtnClick);
    connect(form.snapshotBtn, &SkinButton::clicked, this, &PreviewArea::snapshotBtnClick);
    connect(form.shotDirButton, &SkinButton::clicked, this, &PreviewArea::shotDirButtonClick);
    connect(form.TrackBar1, &QSlider::valueChanged, this, &PreviewArea::TrackBar1Change);
    form.TrackBar1->installEventFilter(this);
}

PreviewArea::~PreviewArea() = default;

bool PreviewArea::hasPlayer() const
{
    return m_player->window() != 0;
}

bool PreviewArea::hasPlayerOrIsLooking() const
{
    return hasPlayer() || m_looking;
}

void PreviewArea::inform(const QString &text)
{
    if (Prompter *prompter = m_form.context().prompter)
        prompter->inform(&m_form, text);
}

void PreviewArea::showPlayButton(bool playVisible)
{
    m_form.previewBtn->setVisible(playVisible);
    m_form.previewBtn->setEnabled(playVisible);
    m_form.pauseBtn->setVisible(!playVisible);
    m_form.pauseBtn->setEnabled(!playVisible);
}

void PreviewArea::showPosition(int seconds)
{
    m_form.pretimeLabel->setText(vidlark::SecondsToTimeText(seconds) + QStringLiteral(" / ") +
                                 m_durationText);
}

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
    m_form.videoNamelabel->setText(vidlark::ShortPreviewName(vidlark::FileNameOf(m_previewPath)));
    m_form.videoNamelabel->setToolTip(m_previewPath);
    m_form.pretimeLabel->setText(QStringLiteral("00:00:00 / ") + m_durationText);
    return true;
}

void PreviewArea::previewBtnClick()
{
    if (hasPlayer()) {
        m_ticker.start();
        m_player->sendPauseKey();
        showPlayButton(false);
        return;
    }
    JobItem *row = m_form.jobs().targetRow();
    if (!row) {
        inform(QStringLiteral("First select a file in the filelist!"));
        return;
    }
    // Hiding the editor ends the editing as a loss of focus would.
    m_form.listArea().editor().close();
    m_form.listEdit->hide();
    m_form.TrackBar1->setEnabled(true);
    m_form.previewBtn->setEnabled(true);
    if (!takeRow(*row))
        return;
    m_form.TrackBar1->setRange(0, m_duration);
    m_seconds = m_form.TrackBar1->value();
    const AppContext &context = m_form.context();
    m_looking = false;
    m_looking = m_player->start(
        vidlark::BuildPreviewCommand(context.values.ProgramDir, context.values.AccessToken,
                                     m_previewPath, m_seconds),
        m_form.playpanel->winId(), kPlayerLooks);
}

void PreviewArea::onLookFinished(bool found)
{
    const bool ours = m_looking;
    m_looking = false;
    if (!found) {
        // A player whose window never came would play unseen and unstoppable.
        if (ours)
            m_player->endAll();
        return;
    }
    m_ticker.start();
    showPlayButton(false);
    m_form.stopBtn->setEnabled(true);
}

// Looks run while the window stays usable: a Stop, a new row or a reset in
// that time means the player about to appear is no longer wanted.
void PreviewArea::abandonLooking()
{
    if (!m_looking)
        return;
    m_looking = false;
    m_player->endAll();
}

void PreviewArea::PreviewTick()
{
    ++m_seconds;
    if (m_seconds <= m_duration) {
        m_form.TrackBar1->setValue(m_seconds);
        showPosition(m_seconds);
        return;
    }
    m_player->sendQuitKey();
    m_ticker.stop();
    m_player->forgetWindow();
    showPlayButton(true);
    m_form.stopBtn->setEnabled(false);
    m_form.TrackBar1->setValue(0);
    m_form.pretimeLabel->setText(QStringLiteral("00:00:00 / ") + m_durationText);
}

void PreviewArea::pauseBtnClick()
{
    m_player->sendPauseKey();
    showPlayButton(true);
    m_ticker.stop();
}

void PreviewArea::stopBtnClick()
{
    m_ticker.stop();
    m_form.TrackBar1->setValue(0);
    m_seconds = 0;
    m_player->sendQuitKey();
    m_player->forgetWindow();
    abandonLooking();
    showPlayButton(true);
    m_form.stopBtn->setEnabled(false);
    if (m_form.listview->selectedItems().isEmpty())
        m_form.videoNamelabel->setText(kNoPreview);
}

void PreviewArea::TrackBar1Change(int position)
{
    showPosition(position);
}

bool PreviewArea::eventFilter(QObject *watched, QEvent *event)
{
    // A disabled bar still passes its mouse events through here.
    if (watched != m_form.TrackBar1 || !m_form.TrackBar1->isEnabled())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_form.moveEdit->show();
            m_form.moveEdit->raise();
            break;
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            m_form.moveEdit->move(m_form.TrackBar1->x() + int(mouse->position().x()) - 16,
                                  m_form.moveEdit->y());
            m_form.moveEdit->setText(vidlark::SecondsToTimeText(m_form.TrackBar1->value()));
            m_form.moveEdit->adjustSize();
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
    m_ticker.stop();
    // The old player is ended, not asked to quit: also when no new one can
    // start (no row to play), which would leave it playing out of reach.
    abandonLooking();
    m_player->endAll();
    showPlayButton(true);
    m_form.stopBtn->setEnabled(false);
    previewBtnClick();
    m_form.moveEdit->hide();
    showPosition(m_form.TrackBar1->value());
}

void PreviewArea::loadRow(const JobItem &row)
{
    stopBtnClick();
    m_form.TrackBar1->setEnabled(true);
    m_form.previewBtn->setEnabled(true);
    if (!takeRow(row))
        return;
    m_snapshotDir = vidlark::FolderWithSlashOf(row.record().DestinationFile);
    m_form.TrackBar1->setRange(0, m_duration);
    m_form.TrackBar1->setValue(0);
}

void PreviewArea::reset()
{
    m_previewPath.clear();
    m_duration = 0;
    m_form.videoNamelabel->setText(kNoPreview);
    m_form.videoNamelabel->setToolTip(QString());
    m_form.TrackBar1->setValue(0);
    m_form.TrackBar1->setEnabled(false);
    m_form.pretimeLabel->setText(QStringLiteral("00:00:00 / 00:00:00"));
    m_form.previewBtn->setEnabled(false);
    m_form.previewBtn->show();
    m_form.pauseBtn->setEnabled(false);
    m_form.pauseBtn->hide();
    m_form.stopBtn->setEnabled(false);
    if (hasPlayer()) {
        m_player->sendQuitKey();
        m_player->forgetWindow();
        m_ticker.stop();
    }
    abandonLooking();
}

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
    const AppContext &context = m_form.context();
    const vidlark::EncoderTool tool{context.values.ProgramDir, context.values.AccessToken};
    auto *run = new vidlark::ToolProcess(this);
    // Nobody waits for the snapshot; the run cleans up after itself.
    connect(run, &vidlark::ToolProcess::ended, run, &QObject::deleteLater);
    connect(run, &vidlark::ToolProcess::failedToStart, run, &QObject::deleteLater);
    run->start(vidlark::BuildSnapshotCommand(tool, m_previewPath, m_snapshotDir, m_seconds));
}

void PreviewArea::openFolder(const QString &folder, const QString &failureText)
{
    if (!vidlark::NamesExistingFolder(folder)) {
        inform(failureText);
        return;
    }
    if (m_form.context().openUrl)
        m_form.context().openUrl(QUrl::fromLocalFile(folder));
}

void PreviewArea::shotDirButtonClick()
{
    const QList<QTreeWidgetItem *> selected = m_form.listview->selectedItems();
    if (selected.isEmpty()) {
        const QString box = m_form.pathdir->text();
        openFolder(box, box + QStringLiteral(" : is not valid!"));
        return;
    }
    // The first selected row in list order, not in order of selecting.
    const ListJobs &jobs = m_form.jobs();
    for (int row = 0; row < jobs.rowCount(); ++row) {
        if (!jobs.item(row)->isSelected())
            continue;
        m_snapshotDir = vidlark::FolderWithSlashOf(jobs.item(row)->record().DestinationFile);
        openFolder(m_snapshotDir, QStringLiteral("Destination path  ") + m_snapshotDir +
                                      QStringLiteral(" : is not valid!"));
        return;
    }
}
