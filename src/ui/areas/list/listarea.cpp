#include "areas/list/listarea.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <utility>

#include "areas/list/listeditor.h"
#include "desktop/folderexpansion.h"
#include "model/jobitem.h"
#include "model/windowchoices.h"
#include "probe/encodercommands.h"
#include "probe/probedrecord.h"
#include "probe/probequeue.h"
#include "record/listcolumns.h"
#include "record/pathlimits.h"
#include "record/rowpaths.h"
#include "settings/windowsettings.h"
#include "services/appcontext.h"
#include "services/prompter.h"
#include "services/windowplacement.h"
#include "skin/skinbutton.h"

using namespace vidlark;

namespace {

// The local files of a drag, in the order the drag lists them.
struct DroppedFiles {
    QStringList paths;
    QStringList refusals;  // of the names whose bytes are not UTF-8
};

// The local files of a drop. The address carries a name's bytes
// (percent-encoded); one that is not UTF-8 would arrive as another text,
// which may name another file, so it is refused by its bytes.
DroppedFiles LocalFilesOf(const QMimeData *mime) {
    DroppedFiles dropped;
    if (!mime || !mime->hasUrls())
        return dropped;
    for (const QUrl &url : mime->urls()) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (path.isEmpty())
            continue;
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!LosesBytes(bytes))
            dropped.paths << path;
        else
            dropped.refusals << LostBytesReason(path, bytes);
    }
    return dropped;
}

}  // namespace

ListArea::ListArea(const ListControls &controls, ListJobs &jobs, const AppContext &context,
                   WindowChoices &choices, RowGate &gate, QWidget *window)
    : QObject(window),
      m_controls(controls),
      m_jobs(jobs),
      m_context(context),
      m_choices(choices),
      m_window(window),
      m_editor(new ListEditor(controls.listview, controls.listEdit, jobs, context, choices, gate,
                              window, this)),
      m_probes(new ProbeQueue(EncoderTool{context.values.ProgramDir, context.values.AccessToken},
                              this)) {
    // One tool run answers many files: loading FFmpeg's libraries once per
    // file would cost more than the probe itself on a long list.
    m_probes->setProbeSessions(true);
    connect(m_controls.addButton, &SkinButton::clicked, this, &ListArea::addButtonClick);
    // The button's menu offers a whole folder as well.
    m_controls.addButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_controls.addButton, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                QMenu menu(m_window);
                menu.addAction(QStringLiteral("Add files\u2026"), this, &ListArea::addButtonClick);
                menu.addAction(QStringLiteral("Add a folder\u2026"), this,
                               &ListArea::addFolderClick);
                menu.exec(m_controls.addButton->mapToGlobal(at));
            });
    connect(m_controls.mUpBtn, &SkinButton::clicked, this, &ListArea::mUpBtnClick);
    connect(m_controls.mDownBtn, &SkinButton::clicked, this, &ListArea::mDownBtnClick);
    connect(m_controls.delBtn, &SkinButton::clicked, this, &ListArea::delBtnClick);
    connect(m_controls.clearBtn, &SkinButton::clicked, this, &ListArea::clearBtnClick);
    connect(m_editor, &ListEditor::nameStored, this, &ListArea::renameStored);
    connect(m_editor, &ListEditor::editingChanged, this, &ListArea::editingChanged);

    connect(m_probes, &ProbeQueue::reportArrived, this, [this](const QString &report) {
        m_reportLogged = true;
        emit logText(report, false);
    });
    connect(m_probes, &ProbeQueue::accepted, this, &ListArea::appendProbedRow);
    connect(m_probes, &ProbeQueue::rejected, this, &ListArea::onProbeRejected);
    connect(m_probes, &ProbeQueue::failedToStart, this, &ListArea::onProbeFailedToStart);
    connect(m_probes, &ProbeQueue::drained, this, &ListArea::onProbesDrained);

    // Files dropped on the list, on its viewport or on the panel behind it.
    QTreeWidget *list = m_controls.listview;
    m_controls.listPanel->setAcceptDrops(true);
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    m_controls.listPanel->installEventFilter(this);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
}

ListArea::~ListArea() = default;

bool ListArea::isProbing() const {
    return m_probes->isBusy();
}

void ListArea::addFiles(const QStringList &given) {
    const bool folders = HasFolder(given);
    const QStringList paths = ExpandFolders(given);
    if (folders || m_folderAdd.total > 0) {
        if (paths.isEmpty() && m_folderAdd.total == 0) {
            emit statusText(QStringLiteral("No video file was found in the folder."), 8000);
            return;
        }
        m_folderAdd.total += paths.size();
        emit statusText(AddingCountText(m_folderAdd.handled, m_folderAdd.total), 600000);
    }
    for (const QString &path : paths) {
        // The profile chosen at the moment of adding goes with the file,
        // whatever the boxes show by the time its probe has ended.
        m_probes->enqueue(path, m_choices.newRowRecord());
    }
}

void ListArea::addButtonClick() {
    const QString settings = WindowSettingsPath(m_context.values.ProfileDir);
    const QStringList files = m_context.pickSourceFiles(m_window, addDialogFolder());
    if (files.isEmpty())
        return;
    SaveAddFolder(settings, QFileInfo(files.first()).absolutePath());
    m_removeScratchWhenDrained = true;
    addFiles(files);
}

QString ListArea::addDialogFolder() const {
    return AddDialogFolder(WindowSettingsPath(m_context.values.ProfileDir),
                           QStandardPaths::writableLocation(QStandardPaths::MoviesLocation),
                           QDir::homePath());
}

void ListArea::addFolderClick() {
    const QString folder = m_context.pickFolder(
        m_window, QStringLiteral("Add the video files of a folder:"), addDialogFolder());
    if (folder.isEmpty())
        return;
    // A name the dialog could not carry would add the files of another folder.
    if (LostBytesOnTheWay(folder)) {
        m_context.prompter->inform(m_window, LostBytesReason(folder));
        return;
    }
    SaveAddFolder(WindowSettingsPath(m_context.values.ProfileDir), folder);
    m_removeScratchWhenDrained = true;
    addFiles({folder});
}

bool ListArea::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return handleDragEvent(event);
        case QEvent::ToolTip:
            if (watched == m_controls.listview->viewport())
                return showCutCellText(static_cast<QHelpEvent *>(event));
            return false;
        case QEvent::MouseButtonPress:
            if (watched == m_controls.listview->viewport())
                listviewMouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
            return false;
        default:
            return false;
    }
}

bool ListArea::handleDragEvent(QEvent *event) {
    auto *drop = static_cast<QDropEvent *>(event);
    const DroppedFiles dropped = LocalFilesOf(drop->mimeData());
    if (dropped.paths.isEmpty() && dropped.refusals.isEmpty()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() != QEvent::Drop)
        return true;
    addFiles(dropped.paths);
    for (const QString &refusal : dropped.refusals)
        m_context.prompter->informAt(m_window, refusal, ConfirmationTopLeft(*m_window));
    return true;
}

void ListArea::appendProbedRow(const QString &path, const ProbeReport &report,
                               const TStartRecord &draft) {
    m_reportLogged = false;
    const QFileInfo source(QFileInfo(path).absoluteFilePath());
    TStartRecord record = RecordOfProbedFile(draft, source.absoluteFilePath(), report);

    // The folder is settled first so that the name is made unique in the
    // folder it will really be written to.
    const QString folder = m_choices.ensuredDestinationFolder();
    record.DestinationFile = ComposeDestination(source.fileName(), record.OutputExt, folder);
    m_jobs.appendRow(record, RowStatus{});
    countFolderFile(true, path);
}

bool ListArea::countFolderFile(bool added, const QString &path) {
    if (m_folderAdd.total == 0)
        return false;
    ++m_folderAdd.handled;
    if (added)
        ++m_folderAdd.added;
    else
        m_folderAdd.refused << QFileInfo(path).absoluteFilePath();
    emit statusText(AddingCountText(m_folderAdd.handled, m_folderAdd.total), 600000);
    return true;
}

void ListArea::onProbeRejected(const QString &path, const ProbeReport &report) {
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    // A file refused before the tool ran (a FIFO, a folder, a device) has
    // no report in the log: its reason goes there instead.
    if (!m_reportLogged && !report.rejection.isEmpty())
        emit logText(ProbeRejectedMessage(fullPath) + QLatin1Char('(') + report.rejection +
                         QStringLiteral(")\n"),
                     false);
    m_reportLogged = false;
    // A file of an added folder is told with the folder's other refusals.
    if (countFolderFile(false, path))
        return;
    // The file itself may be good: only its name could not be carried.
    const QString message =
        LostBytesOnTheWay(fullPath) ? LostBytesReason(fullPath) : ProbeRejectedMessage(fullPath);
    m_context.prompter->informAt(m_window, message, ConfirmationTopLeft(*m_window));
}

void ListArea::onProbeFailedToStart(const QString &path) {
    if (countFolderFile(false, path))
        return;
    m_context.prompter->inform(m_window, ProbeStartFailedMessage(QFileInfo(path).fileName()));
}

void ListArea::onProbesDrained() {
    if (m_removeScratchWhenDrained) {
        m_removeScratchWhenDrained = false;
        QFile::remove(ProbeScratchPath(m_context.values.ProgramDir));
    }
    if (m_folderAdd.total > 0) {
        // One message for all the files of the folders, not one each.
        const FolderAdd done = std::exchange(m_folderAdd, FolderAdd{});
        emit statusText(AddedCountText(done.added, done.total), 8000);
        if (!done.refused.isEmpty()) {
            emit logText(AddRefusalsSummary(done.refused, done.total, int(done.refused.size())),
                         true);
            m_context.prompter->informAt(m_window, AddRefusalsSummary(done.refused, done.total),
                                         ConfirmationTopLeft(*m_window));
        }
    }
    emit probesFinished();
}

bool ListArea::showCutCellText(QHelpEvent *event) {
    QTreeWidget *list = m_controls.listview;
    const QModelIndex index = list->indexAt(event->pos());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = list->visualRect(index);
    // The cell's padding and grid line take a few pixels of its width.
    const int room = cell.width() - 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 6;
    if (!index.isValid() || list->fontMetrics().horizontalAdvance(text) <= room) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, list->viewport(), cell);
    return true;
}

void ListArea::listviewMouseDown(const QPoint &viewportPos) {
    QTreeWidget *list = m_controls.listview;
    auto *row = static_cast<JobItem *>(list->itemAt(viewportPos));
    if (!row) {
        m_editor->close();
        emit emptyPlaceClicked();
        return;
    }
    const int left = list->header()->sectionViewportPosition(ColDestination);
    const int right = left + list->columnWidth(ColDestination);
    if (viewportPos.x() > left && viewportPos.x() < right) {
        m_editor->close();
        m_editor->open(*row);
        return;
    }
    m_editor->close();
    emit rowClicked(*row);
}

void ListArea::closeEditor() {
    m_editor->close();
}

bool ListArea::isRenaming() const {
    return m_editor->isEditing();
}

void ListArea::MoveListItem(JobItem *row, bool upwards, bool focusList) {
    QTreeWidget *list = m_controls.listview;
    if (!row)
        return;
    const int index = list->indexOfTopLevelItem(row);
    if (index < 0 || (upwards && index == 0) ||
        (!upwards && index == list->topLevelItemCount() - 1))
        return;
    m_editor->close();
    list->setUpdatesEnabled(false);
    // The row object itself moves, and with it the record it owns.
    list->takeTopLevelItem(index);
    list->insertTopLevelItem(upwards ? index - 1 : index + 1, row);
    list->clearSelection();
    list->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setUpdatesEnabled(true);
    if (focusList)
        list->setFocus(Qt::OtherFocusReason);
    list->scrollToItem(row);
}

JobItem *ListArea::firstSelectedRow() const {
    const QList<JobItem *> selected = m_jobs.selectedRows();
    return selected.isEmpty() ? nullptr : selected.first();
}

void ListArea::mUpBtnClick() {
    MoveListItem(firstSelectedRow(), true, true);
}

void ListArea::mDownBtnClick() {
    MoveListItem(firstSelectedRow(), false, true);
}

void ListArea::delBtnClick() {
    const QList<QTreeWidgetItem *> going = m_controls.listview->selectedItems();
    m_editor->closeBeforeRemoving(going);
    qDeleteAll(going);
    emit rowsRemoved();
}

void ListArea::clearBtnClick() {
    QList<QTreeWidgetItem *> going;
    for (int i = 0; i < m_jobs.rowCount(); ++i)
        going << m_jobs.item(i);
    m_editor->closeBeforeRemoving(going);
    m_controls.listview->clear();
    emit rowsRemoved();
}
