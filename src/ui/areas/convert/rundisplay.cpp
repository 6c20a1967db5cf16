#include "areas/convert/rundisplay.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTreeWidget>

#include "mainwindow/mainfrm.h"

namespace {

const QString kTitle = QStringLiteral("Vidlark");

}  // namespace

RunDisplay::RunDisplay(TForm1 &form) : QObject(&form), m_form(form)
{
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &RunDisplay::showProgress);
    QAbstractItemModel *rows = form.listview->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &RunDisplay::clearSummary);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &RunDisplay::clearSummary);
    connect(rows, &QAbstractItemModel::rowsMoved, this, &RunDisplay::clearSummary);
    connect(rows, &QAbstractItemModel::modelReset, this, &RunDisplay::clearSummary);
}

void RunDisplay::begin(const QList<vidlark::RunEstimate::PlannedRow> &plan)
{
    m_estimate.begin(plan);
    m_running = true;
    m_clock.start();
    m_ticker.start();
    showProgress();
}

void RunDisplay::rowStarted(int row, int seconds)
{
    m_estimate.rowStarted(row, seconds);
    showProgress();
}

void RunDisplay::rowProgress(int seconds)
{
    m_estimate.rowProgress(seconds);
}

void RunDisplay::rowFinished(int row, bool converted)
{
    m_estimate.rowFinished(row, converted);
}

void RunDisplay::end(bool stopped)
{
    m_estimate.end(stopped);
    m_running = false;
    m_ticker.stop();
    m_form.setWindowTitle(kTitle);
    m_form.runLabel->setText(
        vidlark::RunSummaryText(m_estimate.converted(), m_estimate.failed(), m_estimate.stopped()));
    m_form.runLabel->show();
}

void RunDisplay::showProgress()
{
    if (!m_running || m_estimate.position() == 0) {
        if (m_running)
            m_form.runLabel->hide();
        return;
    }
    const QString text = vidlark::RunProgressText(m_estimate.position(), m_estimate.total(),
                                                  m_estimate.secondsLeft(m_clock.elapsed()));
    m_form.runLabel->setText(text);
    m_form.runLabel->show();
    m_form.setWindowTitle(text + QStringLiteral(" - ") + kTitle);
}

void RunDisplay::clearSummary()
{
    if (!m_running)
        m_form.runLabel->hide();
}
