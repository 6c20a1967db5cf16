#include "areas/list/listarea.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QUrl>

#include "areas/convert/convertarea.h"
#include "areas/destination/destinationarea.h"
#include "model/jobitem.h"
#include "areas/list/listeditor.h"
#include "mainwindow/mainfrm.h"
#include "areas/preview/previewarea.h"
#include "probe/encodercommands.h"
#include "probe/probedrecord.h"
#include "probe/probequeue.h"
#include "areas/profile/profilearea.h"
#include "services/prompter.h"
#include "record/listcolumns.h"
#include "record/pathlimits.h"
#include "record/rowpaths.h"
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

ListArea::ListArea(TForm1 &form)
    : QObject(&form),
      m_form(form),
      m_editor(new ListEditor(form, this)),
      m_probes(new ProbeQueue(
          EncoderTool{form.context().values.ProgramDir, form.context().values.AccessToken}, this)) {
    // One tool run answers many files: loading FFmpeg's libraries once per
    // file would cost more than the probe itself on a long list.
    m_probes->setProbeSessions(true);
    connect(m_form.addButton, &SkinButton::clicked, this, &ListArea::addButtonClick);
    connect(m_form.mUpBtn, &SkinButton::clicked, this, &ListArea::mUpBtnClick);
    connect(m_form.mDownBtn, &SkinButton::clicked, this, &ListArea::mDownBtnClick);
    connect(m_form.delBtn, &SkinButton::clicked, this, &ListArea::delBtnClick);
    connect(m_form.clearBtn, &SkinButton::clicked, this, &ListArea::clearBtnClick);

    connect(m_probes, &ProbeQueue::reportArrived, this,
            [this](const QString &report) { m_form.appendLog(report, false); });
    connect(m_probes, &ProbeQueue::accepted, this, &ListArea::appendProbedRow);
    connect(m_probes, &ProbeQueue::rejected, this, &ListArea::onProbeRejected);
    connect(m_probes, &ProbeQueue::failedToStart, this, &ListArea::onProbeFailedToStart);
    connect(m_probes, &ProbeQueue::drained, this, &ListArea::onProbesDrained);

    // Files dropped on the list, on its viewport or on the panel behind it.
    m_form.listPanel->setAcceptDrops(true);
    m_form.listview->setAcceptDrops(true);
    m_form.listview->viewport()->setAcceptDrops(true);
    m_form.listPanel->installEventFilter(this);
    m_form.listview->installEventFilter(this);
    m_form.listview->viewport()->installEventFilter(this);
}

ListArea::~ListArea() = default;

bool ListArea::isProbing() const {
    return m_probes->isBusy();
}

void ListArea::addFiles(const QStringList &paths) {
    for (const QString &path : paths) {
        // The profile chosen at the moment of adding goes with the file,
        // whatever the boxes show by the time its probe has ended.
        TStartRecord draft;
        m_form.profileArea().fillNewRecord(draft);
        m_probes->enqueue(path, draft);
    }
}

void ListArea::addButtonClick() {
    const QStringList files = m_form.context().pickSourceFiles(&m_form);
    if (files.isEmpty())
        return;
    m_removeScratchWhenDrained = true;
    addFiles(files);
}

bool ListArea::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return handleDragEvent(event);
        case QEvent::MouseButtonPress:
            if (watched == m_form.listview->viewport())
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
        m_form.context().prompter->informAt(&m_form, refusal, m_form.confirmationTopLeft());
    return true;
}

void ListArea::appendProbedRow(const QString &path, const ProbeReport &report,
                               const TStartRecord &draft) {
    const QFileInfo source(QFileInfo(path).absoluteFilePath());
    TStartRecord record = RecordOfProbedFile(draft, source.absoluteFilePath(), report);

    // The folder is settled first so that the name is made unique in the
    // folder it will really be written to.
    m_form.destinationArea().ensureDestinationFolder();
    const QString destination =
        ComposeDestination(source.fileName(), record.OutputExt, m_form.pathdir->text());
    record.DestinationFile = destination;
    appendRow(record, statusReady());
}

void ListArea::appendRow(const TStartRecord &record, const QString &status) {
    auto *row = new JobItem(record);
    row->setText(ColSource, FileNameOf(record.SourceFile));
    row->setText(ColFileSize, FileSizeText(FileSizeOf(record.SourceFile)));
    row->setText(ColDuration, record.Duration);
    row->setText(ColDestination, FileNameOf(record.DestinationFile));
    row->setText(ColStatus, status);
    for (int column = ColFileSize; column < ColumnCount; ++column)
        row->setTextAlignment(column, Qt::AlignCenter);
    m_form.listview->addTopLevelItem(row);
    updateListVisibility();

    if (!m_form.trimBtn->isEnabled()) {
        m_form.trimBtn->setEnabled(true);
        m_form.CropBtn->setEnabled(true);
        m_form.effectBtn->setEnabled(true);
        m_form.previewBtn->setEnabled(true);
        if (!m_form.convertArea().isConverting())
            m_form.startButton->setEnabled(true);
    }
}

void ListArea::onProbeRejected(const QString &path) {
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    // The file itself may be good: only its name could not be carried.
    const QString message =
        LostBytesOnTheWay(fullPath) ? LostBytesReason(fullPath) : ProbeRejectedMessage(fullPath);
    m_form.context().prompter->informAt(&m_form, message, m_form.confirmationTopLeft());
}

void ListArea::onProbeFailedToStart(const QString &path) {
    m_form.context().prompter->inform(&m_form, ProbeStartFailedMessage(QFileInfo(path).fileName()));
}

void ListArea::onProbesDrained() {
    if (m_removeScratchWhenDrained) {
        m_removeScratchWhenDrained = false;
        QFile::remove(ProbeScratchPath(m_form.context().values.ProgramDir));
    }
    updateListVisibility();
    emit probesFinished();
}

void ListArea::updateListVisibility() {
    m_form.listview->setVisible(m_form.jobs().rowCount() > 0);
}

void ListArea::listviewMouseDown(const QPoint &viewportPos) {
    QTreeWidget *list = m_form.listview;
    auto *row = static_cast<JobItem *>(list->itemAt(viewportPos));
    if (!row) {
        m_editor->close();
        m_form.listEdit->hide();
        if (!m_form.previewArea().hasPlayer())
            m_form.videoNamelabel->setText(QStringLiteral("Preview the source file"));
        return;
    }
    const int left = list->header()->sectionViewportPosition(ColDestination);
    const int right = left + list->columnWidth(ColDestination);
    if (viewportPos.x() > left && viewportPos.x() < right) {
        m_editor->close();
        const QRect bounds = list->visualItemRect(row);
        m_editor->open(*row, QRect(left, bounds.top(), right - left, bounds.height()));
        return;
    }
    m_editor->close();
    loadRow(*row);
}

void ListArea::loadRow(JobItem &row) {
    PreviewArea &preview = m_form.previewArea();
    preview.stopBtnClick();
    preview.loadRow(row);
    m_form.pathdir->setText(FolderWithSlashOf(row.record().DestinationFile));
    m_form.profileArea().showRowProfile(row.record());
    preview.setSnapshotDir(m_form.pathdir->text());
}

void ListArea::MoveListItem(JobItem *row, bool upwards, bool focusList) {
    QTreeWidget *list = m_form.listview;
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
    for (int i = 0; i < m_form.jobs().rowCount(); ++i) {
        if (m_form.jobs().item(i)->isSelected())
            return m_form.jobs().item(i);
    }
    return nullptr;
}

void ListArea::mUpBtnClick() {
    MoveListItem(firstSelectedRow(), true, true);
}

void ListArea::mDownBtnClick() {
    MoveListItem(firstSelectedRow(), false, true);
}

void ListArea::delBtnClick() {
    const QList<QTreeWidgetItem *> going = m_form.listview->selectedItems();
    m_editor->closeBeforeRemoving(going);
    qDeleteAll(going);
    m_form.previewArea().reset();
    afterRowsRemoved();
}

void ListArea::clearBtnClick() {
    QList<QTreeWidgetItem *> going;
    for (int i = 0; i < m_form.jobs().rowCount(); ++i)
        going << m_form.jobs().item(i);
    m_editor->closeBeforeRemoving(going);
    m_form.listview->clear();
    afterRowsRemoved();
    m_form.previewArea().reset();
}

void ListArea::afterRowsRemoved() {
    if (m_form.jobs().rowCount() > 0)
        return;
    m_form.startButton->setEnabled(false);
    m_form.trimBtn->setEnabled(false);
    m_form.CropBtn->setEnabled(false);
    m_form.effectBtn->setEnabled(false);
    updateListVisibility();
}
