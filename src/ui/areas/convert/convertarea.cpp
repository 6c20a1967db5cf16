#include "areas/convert/convertarea.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>

#include "convert/convertqueue.h"
#include "convert/encoderjob.h"
#include "desktop/appinfo.h"
#include "desktopshell.h"
#include "areas/destination/destinationarea.h"
#include "model/jobitem.h"
#include "mainwindow/listkeeper.h"
#include "mainwindow/mainfrm.h"
#include "powerservice.h"
#include "areas/preview/previewarea.h"
#include "services/prompter.h"
#include "areas/convert/rundisplay.h"
#include "record/listcolumns.h"
#include "record/timetext.h"
#include "skin/skinbutton.h"
#include "tools/encodertool.h"

namespace {

enum AfterDone { NoAction = 0, BrowseOutput, TurnOff, Hibernate, StandBy };

}  // namespace

ConvertArea::ConvertArea(TForm1 &form)
    : QObject(&form),
      m_form(form),
      m_queue(new vidlark::ConvertQueue(
          form.jobs(),
          vidlark::EncoderTool{form.context().values.ProgramDir, form.context().values.AccessToken},
          this)),
      m_escapeStops(new QShortcut(QKeySequence(Qt::Key_Escape), &form)),
      m_runDisplay(new RunDisplay(form))
{
    connect(form.startButton, &SkinButton::clicked, this, &ConvertArea::startButtonClick);
    connect(form.stopQueueBtn, &SkinButton::clicked, this, &ConvertArea::stopQueueBtnClick);
    // Only while the main window itself is active: Esc in a dialog or the
    // log window keeps its own meaning there.
    m_escapeStops->setContext(Qt::WindowShortcut);
    m_escapeStops->setEnabled(false);
    connect(m_escapeStops, &QShortcut::activated, this, [this] {
        // Esc in a text box (a name being edited, the destination) leaves
        // the edit; it does not stop the queue.
        if (!qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            stopQueueBtnClick();
    });
    // The encoder's text reaches the log in 100 ms batches: a busy encoder
    // then costs one append per tick, not one per line.
    connect(form.Timer1, &QTimer::timeout, this, &ConvertArea::flushLog);
    connect(m_queue, &vidlark::ConvertQueue::encoderText, this,
            [this](const QString &text) { m_pendingLog += text; });
    connect(m_queue, &vidlark::ConvertQueue::rowStarted, this, &ConvertArea::onRowStarted);
    connect(m_queue, &vidlark::ConvertQueue::progressChanged, this,
            [this](int value, const QString &) { onProgress(value); });
    connect(m_queue, &vidlark::ConvertQueue::rowFinished, this,
            [this](int row, bool ok, const QString &reason) {
                m_runDisplay->rowFinished(row, ok);
                if (!ok)
                    m_form.jobs().setFailureReason(row, reason);
                onRowFinished(ok);
            });
    connect(m_queue, &vidlark::ConvertQueue::queueFinished, this, &ConvertArea::onQueueFinished);
    if (vidlark::PowerService *power = form.context().power) {
        connect(power, &vidlark::PowerService::sleepOrShutdownAnnounced, this,
                &ConvertArea::onSleepOrShutdownAnnounced);
    }
    if (vidlark::DesktopShell *desktop = form.context().desktop) {
        connect(desktop, &vidlark::DesktopShell::openFolderRequested, this,
                [this] { m_form.destinationArea().openFolder(); });
    }
}

ConvertArea::~ConvertArea() = default;

bool ConvertArea::isConverting() const
{
    return m_queue->isRunning();
}

int ConvertArea::convertingRow() const
{
    return m_queue->currentRow();
}

void ConvertArea::abort()
{
    m_queue->abort();
}

QString ConvertArea::skinPicture(const QString &name) const
{
    return m_form.context().values.ProgramDir + QStringLiteral("/skin/") + name;
}

void ConvertArea::setListButtonsEnabled(bool enabled)
{
    m_form.delBtn->setEnabled(enabled);
    m_form.mUpBtn->setEnabled(enabled);
    m_form.mDownBtn->setEnabled(enabled);
    m_form.clearBtn->setEnabled(enabled);
}

void ConvertArea::startButtonClick()
{
    if (m_queue->isRunning())
        return;
    m_form.ProgressBar1->setTextVisible(true);
    setListButtonsEnabled(false);
    m_form.progressEdit->hide();
    if (vidlark::PowerService *power = m_form.context().power)
        power->holdSleepShutdownInhibitor();
    // The rows this run visits: those not finished yet.
    QList<vidlark::RunEstimate::PlannedRow> plan;
    for (int i = 0; i < m_form.jobs().rowCount(); ++i) {
        if (m_form.jobs().status(i) != vidlark::statusDone())
            plan.append({i, vidlark::TimeTextToSeconds(m_form.jobs().record(i).ClipLength).value_or(0)});
    }
    m_runRows = int(plan.size());
    m_rowsDone = m_rowsConverted = m_rowSeconds = 0;
    m_userStopped = false;
    showRunProgress(0);
    m_runDisplay->begin(plan);
    m_form.stopQueueBtn->show();
    m_escapeStops->setEnabled(true);
    m_queue->start();
}

void ConvertArea::stopQueueBtnClick()
{
    if (!m_queue->isRunning())
        return;
    m_userStopped = true;
    m_queue->stop();
}

void ConvertArea::showRunProgress(double rowFraction)
{
    vidlark::DesktopShell *desktop = m_form.context().desktop;
    if (!desktop || m_runRows == 0)
        return;
    desktop->showQueueProgress((m_rowsDone + qBound(0.0, rowFraction, 1.0)) / m_runRows,
                               m_runRows - m_rowsDone);
}

void ConvertArea::onRowStarted(int row, int progressMax)
{
    m_rowSeconds = progressMax;
    m_runDisplay->rowStarted(row, progressMax);
    m_form.Timer1->start();
    m_form.startButton->setDisabledPicture(skinPicture(QStringLiteral("start-e.bmp")));
    m_form.startButton->setEnabled(false);
    m_form.ProgressBar1->show();
    // A clip length of 0 seconds would turn the bar into a busy indicator.
    m_form.ProgressBar1->setRange(0, qMax(1, progressMax));
    m_form.ProgressBar1->setValue(0);
    m_form.logBtn->show();
}

void ConvertArea::onProgress(int value)
{
    m_form.ProgressBar1->setValue(qBound(0, value, m_form.ProgressBar1->maximum()));
    m_runDisplay->rowProgress(value);
    if (m_rowSeconds > 0)
        showRunProgress(double(value) / m_rowSeconds);
}

void ConvertArea::onRowFinished(bool ok)
{
    ++m_rowsDone;
    if (ok)
        ++m_rowsConverted;
    showRunProgress(0);
    flushLog();
    m_form.startButton->setEnabled(true);
    m_form.Timer1->stop();
    m_form.ProgressBar1->setValue(0);
}

void ConvertArea::flushLog()
{
    if (m_pendingLog.isEmpty())
        return;
    m_form.appendLog(m_pendingLog, true);
    m_pendingLog.clear();
}

void ConvertArea::onQueueFinished(bool aborted)
{
    flushLog();
    m_form.Timer1->stop();
    m_form.stopQueueBtn->hide();
    m_escapeStops->setEnabled(false);
    m_form.ProgressBar1->setValue(0);
    m_form.startButton->setDisabledPicture(skinPicture(QStringLiteral("start-a.bmp")));
    m_form.startButton->setEnabled(m_form.jobs().rowCount() > 0);
    setListButtonsEnabled(true);
    m_form.progressEdit->show();
    m_form.ProgressBar1->setTextVisible(false);
    m_runDisplay->end(m_userStopped);
    if (vidlark::PowerService *power = m_form.context().power)
        power->releaseInhibitor();
    if (vidlark::DesktopShell *desktop = m_form.context().desktop)
        desktop->clearQueueProgress();
    // Closing the program ends the run too; then nothing more must happen.
    if (!aborted) {
        announceRunEnd();
        runAfterDoneAction();
    }
    emit queueDone();
}

void ConvertArea::announceRunEnd()
{
    // A user looking at the window sees the list; one who went elsewhere
    // gets word. A row that could not even be started was not converted.
    vidlark::DesktopShell *desktop = m_form.context().desktop;
    if (!desktop || m_form.isActiveWindow() || m_runRows == 0)
        return;
    desktop->announceQueueEnd(m_rowsConverted, m_runRows - m_rowsConverted);
}

void ConvertArea::runAfterDoneAction()
{
    vidlark::PowerService *power = m_form.context().power;
    Prompter *prompter = m_form.context().prompter;
    switch (m_form.afterDoneBox->currentIndex()) {
        case BrowseOutput:
            m_form.destinationArea().openFolder();
            break;
        case TurnOff:
            m_form.close();
            if (power)
                power->powerOff();
            break;
        case Hibernate:
            m_form.close();
            if ((!power || !power->hibernate()) && prompter)
                prompter->inform(nullptr, QStringLiteral("Can't  Hiberate !"));
            break;
        case StandBy:
            m_form.close();
            if ((!power || !power->suspend()) && prompter)
                prompter->inform(nullptr, QStringLiteral("Can't  StandBy !"));
            break;
        default:
            break;
    }
}

void ConvertArea::onSleepOrShutdownAnnounced()
{
    // The inhibitor keeps the machine up while converting; a sleep that is
    // announced anyway happens when nothing runs, so only the preview stops.
    if (!isConverting())
        m_form.previewArea().stopBtnClick();
}

bool ConvertArea::allowSessionEnd(bool mayInteract)
{
    if (!isConverting()) {
        m_form.previewArea().stopBtnClick();
        m_form.destinationArea().saveHistory();
        m_form.listKeeper().keepForNextStart();
        return true;
    }
    Prompter *prompter = m_form.context().prompter;
    if (mayInteract && prompter) {
        prompter->inform(
            &m_form,
            vidlark::appNameAndVersion() + QStringLiteral(" is running!\r\n\r\nNO Turning off!"),
            QStringLiteral("System Message"));
    }
    return false;
}

void ConvertArea::commitDataRequest(QSessionManager &manager)
{
    // A box may only be shown while the session manager lets us interact.
    const bool mayInteract = isConverting() && manager.allowsInteraction();
    const bool allowed = allowSessionEnd(mayInteract);
    if (mayInteract)
        manager.release();
    if (!allowed)
        manager.cancel();
}
